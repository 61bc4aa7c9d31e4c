/*
 * Checks UpdatePresentPositions, which gives each flight in a FlightTable a course, a direction
 * and a dead-reckoned latitude and longitude. It works from the flight's two waypoint names, time
 * over, level and Mach fields. init gives each test function a fresh table, Flight fills one slot,
 * and the update then runs at a fixed UTC time from Utc. Expected positions are rebuilt separately
 * from ERAKA's coordinates with DestinationLat and DestinationLon, then compared by great-circle
 * distance. Waypoints load once, after the working directory moves to a temporary folder; the old
 * directory is restored at the end.
 */
#include "flight_table.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "present_positions.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// The slot the single-flight tests write; everyUsableSlotIsComputed picks its own slots.
constexpr int Slot = 7;
constexpr double ErakaLat = 58.0; // ERAKA
constexpr double ErakaLon = -10.0;

// Every time falls on one fixed date, so a row just after midnight compares against a time over
// earlier on that same date, not the previous day.
QDateTime Utc(int hour, int minute, int second = 0)
{
    return PlainDateTime(QDate(2026, 5, 19), QTime(hour, minute, second));
}

} // namespace

// Course, direction and dead-reckoned position of every flight with a resolvable leg.
class TestPresentPositions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void courseAndDirection_data();
    void courseAndDirection();
    void deadReckoning_data();
    void deadReckoning();
    void missingDataLeavesValues_data();
    void missingDataLeavesValues();
    void absurdSpeedKeepsLastGoodPosition_data();
    void absurdSpeedKeepsLastGoodPosition();
    void everyUsableSlotIsComputed();

private:
    FlightRecord &Flight(const QString &wpt1, const QString &wpt2, const QString &wpt1z, const QString &fl, const QString &mach);

    QTemporaryDir m_dir; // unresolvable names are logged to the working directory
    QString m_previousDir;
    std::unique_ptr<FlightTable> m_table;
};

void TestPresentPositions::initTestCase()
{
    m_previousDir = QDir::currentPath();
    // This must happen before LoadWaypoints and every update, because unresolvable names are
    // logged to the current directory; a failure here stops the whole test case.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    LoadWaypoints();
}

void TestPresentPositions::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void TestPresentPositions::init()
{
    // QtTest calls init before every test function and every data row, so each row starts from an
    // empty table and cannot see another row's flight.
    m_table = std::make_unique<FlightTable>();
}

FlightRecord &TestPresentPositions::Flight(const QString &wpt1, const QString &wpt2, const QString &wpt1z, const QString &fl,
                                           const QString &mach)
{
    // Writes into the fixed slot of the current table and returns a reference that the test keeps
    // reading after the update.
    FlightRecord &flight = (*m_table)[Slot];
    flight.Callsign = QStringLiteral("BAW123");
    flight.Wpt1 = wpt1;
    flight.Wpt2 = wpt2;
    flight.Wpt1Z = wpt1z;
    flight.FL = fl;
    flight.Mach = mach;
    return flight;
}

void TestPresentPositions::courseAndDirection_data()
{
    QTest::addColumn<QString>("wpt1");
    QTest::addColumn<QString>("wpt2");
    QTest::addColumn<double>("course");
    QTest::addColumn<QString>("direction");
    // The rows expect W for courses of 180 and above and E below that, including the -1 given when
    // both points are the same.
    QTest::newRow("ERAKA to 6020") << "ERAKA" << "6020" << 295.46 << "W";
    QTest::newRow("6020 to ERAKA") << "6020" << "ERAKA" << 106.88 << "E";
    QTest::newRow("due south, computed just above 180") << "6020" << "5020" << 180.0 << "W";
    QTest::newRow("due north, just below 360") << "5020" << "6020" << 360.0 << "W";
    QTest::newRow("a point to itself: -1") << "ERAKA" << "ERAKA" << -1.0 << "E";
}

void TestPresentPositions::courseAndDirection()
{
    QFETCH(QString, wpt1);
    QFETCH(QString, wpt2);
    QFETCH(double, course);
    QFETCH(QString, direction);
    FlightRecord &flight = Flight(wpt1, wpt2, QString(), QString(), QString());
    flight.HandoffState = HandoffSent; // the transfer state plays no part
    // The direction is seeded with the opposite letter, so the row passes only if the update
    // writes it.
    flight.Direction = direction == QLatin1String("W") ? QStringLiteral("E") : QStringLiteral("W");
    UpdatePresentPositions(*m_table, Utc(12, 0));
    // Course must match within 0.005 degrees; on failure the message prints it to nine places.
    QVERIFY2(std::abs(flight.Course - course) < 0.005, qPrintable(QString::number(flight.Course, 'f', 9)));
    QCOMPARE(flight.Direction, direction);
}

void TestPresentPositions::deadReckoning_data()
{
    QTest::addColumn<QString>("wpt1z");
    QTest::addColumn<QString>("fl");
    QTest::addColumn<QString>("mach");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<double>("distance"); // NM along the course from ERAKA, negative before it
    // 234.524 NM in half an hour is 469.048 NM an hour at level 350 with Mach field 82. The next
    // rows reuse that figure: minus half an hour gives -234.524, and the 59 seconds in the third
    // row change nothing.
    QTest::newRow("M82 F350, half an hour past") << "1230" << "350" << "82" << Utc(13, 0) << 234.524;
    QTest::newRow("half an hour before the time over") << "1230" << "350" << "82" << Utc(12, 0) << -234.524;
    QTest::newRow("seconds ignored") << "1230" << "350" << "82" << Utc(13, 0, 59) << 234.524;
    QTest::newRow("F359 still the square root") << "1200" << "359" << "82" << Utc(13, 0) << 467.001;
    // 472.32 is exactly 576 × 0.82, one hour at 576 kt per Mach at level 360; at level 359 the row
    // above gives 467.001.
    QTest::newRow("F360 takes 576 kt per Mach") << "1200" << "360" << "82" << Utc(13, 0) << 472.32;
    // A level written with a leading F reads as level 0, which gives a different speed from level
    // 350.
    QTest::newRow("F350 written F350 is level 0") << "1200" << "F350" << "82" << Utc(13, 0) << 542.710;
    // The expected 469.048 NM is one hour at level 350, so the row expects 1415Z to be taken as
    // 14:05, an hour before 15:05.
    QTest::newRow("1415Z counts as 14:05") << "1415Z" << "350" << "82" << Utc(15, 5) << 469.048;
    // 5.720098 is about 469.048 / 82, the hourly distance per unit of the Mach field at level 350.
    // On the same date, 23:50 lies 23 h 40 min after 00:10, so the flight is that far short of
    // ERAKA rather than 20 minutes past it.
    QTest::newRow("no wrap at midnight") << "2350" << "350" << "1" << Utc(0, 10) << -23.0 * 5.720098 - 40.0 / 60.0 * 5.720098;
    QTest::newRow("Mach 0 stays at the point") << "1200" << "350" << "0" << Utc(13, 0) << 0.0;
}

void TestPresentPositions::deadReckoning()
{
    QFETCH(QString, wpt1z);
    QFETCH(QString, fl);
    QFETCH(QString, mach);
    QFETCH(QDateTime, now);
    QFETCH(double, distance);
    FlightRecord &flight = Flight(QStringLiteral("ERAKA"), QStringLiteral("6020"), wpt1z, fl, mach);
    UpdatePresentPositions(*m_table, now);
    // The expected point uses the course the update itself computed, so this test checks the
    // distance along the track, not the course.
    const double lat = DestinationLat(ErakaLat, ErakaLon, distance, flight.Course);
    const double lon = DestinationLon(ErakaLat, ErakaLon, distance, flight.Course);
    QVERIFY2(GreatCircleDistance(flight.Lat, flight.Lon, lat, lon) < 0.01,
             qPrintable(QStringLiteral("%1 %2").arg(flight.Lat, 0, 'f', 6).arg(flight.Lon, 0, 'f', 6)));
}

void TestPresentPositions::missingDataLeavesValues_data()
{
    QTest::addColumn<QString>("wpt2");
    QTest::addColumn<QString>("mach");
    QTest::addColumn<QString>("wpt1z");
    QTest::addColumn<QString>("fl");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("coursed"); // course and direction computed
    QTest::newRow("no Mach after a clear") << "6020" << "" << "1230" << "350" << true << true;
    QTest::newRow("no time over") << "6020" << "82" << "" << "350" << true << true;
    QTest::newRow("no level") << "6020" << "82" << "1230" << "" << true << true;
    QTest::newRow("next point unresolvable, never cleared") << "NOWHERE" << "82" << "1230" << "350" << false << false;
    QTest::newRow("no next point") << "" << "82" << "1230" << "350" << true << false;
}

void TestPresentPositions::missingDataLeavesValues()
{
    QFETCH(QString, wpt2);
    QFETCH(QString, mach);
    QFETCH(QString, wpt1z);
    QFETCH(QString, fl);
    QFETCH(bool, cleared);
    QFETCH(bool, coursed);
    if (cleared)
        ClearFlightSlot(*m_table, Slot);
    // Clearing sets latitude and longitude to PositionUnknown, and the rows with no course expect
    // the course to be PositionUnknown too. A slot in a fresh table starts at 0.0 instead, so
    // start is what each field must keep when nothing is computed for it.
    const double start = cleared ? PositionUnknown : 0.0;
    FlightRecord &flight = Flight(QStringLiteral("ERAKA"), wpt2, wpt1z, fl, mach);
    UpdatePresentPositions(*m_table, Utc(13, 0));
    QCOMPARE(flight.Lat, start);
    QCOMPARE(flight.Lon, start);
    // A course that differs from its starting value counts as computed. A missing time, level or
    // Mach still gives a course and a direction, but no position.
    QCOMPARE(flight.Course != start, coursed);
    QCOMPARE(flight.Direction, coursed ? QStringLiteral("W") : QString());
}

void TestPresentPositions::absurdSpeedKeepsLastGoodPosition_data()
{
    QTest::addColumn<QString>("fl");
    QTest::addColumn<QString>("mach");
    QTest::addColumn<QString>("wpt1z");
    QTest::newRow("Mach 1E308") << "350" << "1E308" << "1230";
    // The time over equals the 13:00 update time, so no time has elapsed, yet the row still
    // expects the 12:50 position to be kept.
    QTest::newRow("Mach 1E308 at the time over itself") << "350" << "1E308" << "1300";
    QTest::newRow("level -1E308") << "-1E308" << "82" << "1230";
}

void TestPresentPositions::absurdSpeedKeepsLastGoodPosition()
{
    QFETCH(QString, fl);
    QFETCH(QString, mach);
    QFETCH(QString, wpt1z);
    FlightRecord &flight = Flight(QStringLiteral("ERAKA"), QStringLiteral("6020"), QStringLiteral("1230"), QStringLiteral("350"),
                                  QStringLiteral("82"));
    // A first update at 12:50, twenty minutes past the 12:30 time over, gives the good position
    // that the absurd values at 13:00 must leave unchanged.
    UpdatePresentPositions(*m_table, Utc(12, 50));
    const double lat = flight.Lat;
    const double lon = flight.Lon;
    flight.FL = fl;
    flight.Mach = mach;
    flight.Wpt1Z = wpt1z;
    UpdatePresentPositions(*m_table, Utc(13, 0));
    QCOMPARE(flight.Lat, lat);
    QCOMPARE(flight.Lon, lon);
    // Only the course must stay finite; its value is not checked.
    QVERIFY(std::isfinite(flight.Course));
}

void TestPresentPositions::everyUsableSlotIsComputed()
{
    // Only the waypoints are set, which is enough for a course. Slot UsableSlots exists in the
    // table but lies past the slots the update handles, so its direction must stay empty while the
    // first and last usable slots get W.
    for (int slot : {0, UsableSlots - 1, UsableSlots}) {
        FlightRecord &flight = (*m_table)[slot];
        flight.Callsign = QStringLiteral("F%1").arg(slot);
        flight.Wpt1 = QStringLiteral("ERAKA");
        flight.Wpt2 = QStringLiteral("6020");
    }
    UpdatePresentPositions(*m_table, Utc(13, 0));
    QCOMPARE((*m_table)[0].Direction, QStringLiteral("W"));
    QCOMPARE((*m_table)[UsableSlots - 1].Direction, QStringLiteral("W"));
    QCOMPARE((*m_table)[UsableSlots].Direction, QString());
}

QTEST_APPLESS_MAIN(TestPresentPositions)
#include "test_present_positions.moc"
