/*
 * Tests the conflict checks over a FlightTable of numbered slots. The clearance counts add one per
 * matching rule to both flights of a pair. The probe projects en-route flights at one level minute
 * by minute and alerts when a pair first comes under 50 NM. Waypoints are loaded once and each
 * test starts from an empty table made by init. Most probe tests go through ProbeBoth, which runs
 * the fast and the reference probe on equal copies and requires the same lines and counts; random
 * tables check the counts against an independent pairwise scoring and the two probe forms against
 * each other.
 */
#include "conflict_probe.h"
#include "flight_table.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "numeric_text.h"

#include <QtTest>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// One degree of latitude taken as 60 NM, used to place flights a given distance apart along a
// meridian.
constexpr double NmPerDegree = 60.0;

QDateTime Utc(int hour, int minute)
{
    return PlainDateTime(QDate(2026, 5, 19), QTime(hour, minute));
}

std::vector<int32_t> Counts(const FlightTable &table)
{
    // Takes every record the table iterates over, so comparisons also catch changes to slots from
    // UsableSlots on.
    std::vector<int32_t> counts;
    for (const FlightRecord &flight : table)
        counts.push_back(flight.ConflictCount);
    return counts;
}

// A clearance written "inbound,wpt1,wpt1z,wpt2,wpt2z,fl".
void SetClearance(FlightRecord &flight, const QString &callsign, const QString &clearance)
{
    // Needs at least six comma-separated fields; any Inbound field other than "1" means not
    // inbound, and empty fields leave a point, estimate or level empty.
    const QStringList fields = clearance.split(QLatin1Char(','));
    flight.Callsign = callsign;
    flight.Inbound = fields[0] == QLatin1String("1") ? 1 : 0;
    flight.Wpt1 = fields[1];
    flight.Wpt1Z = fields[2];
    flight.Wpt2 = fields[3];
    flight.Wpt2Z = fields[4];
    flight.FL = fields[5];
}

// An en-route flight at its present position, as the probe sees it.
void SetPosition(FlightRecord &flight, const QString &callsign, const QString &fl, const QString &mach, double lat, double lon, double course)
{
    flight.Callsign = callsign;
    flight.FL = fl;
    flight.Mach = mach;
    flight.Lat = lat;
    flight.Lon = lon;
    flight.Course = course;
}

// The clearance counts taken pair by pair, as the rules are written.
int MinuteOfDay(const QString &time)
{
    // Reads "HHMM" as minutes after midnight from its first and last two characters: "1239" gives
    // 12 × 60 + 39 = 759.
    return 60 * static_cast<int>(std::floor(NumericValue(time.left(2)))) + static_cast<int>(std::floor(NumericValue(time.right(2))));
}

bool WithinTenMinutes(const QString &a, const QString &b)
{
    double value = 0.0;
    // Both strings must read as numbers, so "1239Z" or an empty estimate never matches; the parsed
    // value is discarded. The difference is not wrapped, so 2355 and 0002 are 1433 minutes apart.
    return ReadAsNumber(a, &value) && ReadAsNumber(b, &value) && std::abs(MinuteOfDay(a) - MinuteOfDay(b)) < 10;
}

int PairScore(const FlightRecord &a, const FlightRecord &b)
{
    if (!a.InUse() || !b.InUse())
        return 0;
    int score = 0;
    // First rule: both inbound, the same non-empty first point, the same level, and first-point
    // estimates under ten minutes apart.
    if (a.Inbound == 1 && b.Inbound == 1 && !a.Wpt1.isEmpty() && a.Wpt1 == b.Wpt1 && a.FL == b.FL && WithinTenMinutes(a.Wpt1Z, b.Wpt1Z))
        ++score;
    // The two segment rules need all four points and equal levels; two empty levels compare equal,
    // as the reciprocal row with no levels expects.
    if (a.Wpt1.isEmpty() || a.Wpt2.isEmpty() || b.Wpt1.isEmpty() || b.Wpt2.isEmpty() || a.FL != b.FL)
        return score;
    if (a.Wpt1 == b.Wpt1 && a.Wpt2 == b.Wpt2 && WithinTenMinutes(a.Wpt2Z, b.Wpt2Z))
        ++score;
    // Reciprocal segments count whatever the estimates; a point flown to itself meets both this
    // and the same-segment rule, scoring 2.
    if (b.Wpt1 == a.Wpt2 && b.Wpt2 == a.Wpt1)
        ++score;
    return score;
}

std::vector<int32_t> PairwiseCounts(const FlightTable &table)
{
    std::vector<int32_t> counts = Counts(table);
    // Only the usable slots are zeroed and scored; later slots keep whatever the table holds.
    std::fill(counts.begin(), counts.begin() + UsableSlots, 0);
    for (int i = 0; i < UsableSlots; ++i) {
        for (int j = i + 1; j < UsableSlots; ++j) {
            // Each unordered pair is scored once and its score is added to both flights.
            const int score = PairScore(table[i], table[j]);
            counts[i] += score;
            counts[j] += score;
        }
    }
    return counts;
}

template <typename T>
const T &Pick(std::mt19937 &random, const std::vector<T> &values)
{
    // An empty values would make the range 0 to the largest size_t; every caller here passes at
    // least one element.
    return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
}

std::unique_ptr<FlightTable> RandomClearances(unsigned seed)
{
    std::mt19937 random(seed);
    const std::vector<QString> points = {"", "ERAKA", "6020", "5020"};
    // Estimates include some that are not numbers, a pair across midnight, and gaps under, at and
    // past ten minutes.
    const std::vector<QString> times = {"", "1230", "1235", "1239", "1240", "1249", "1239Z", "2355", "0002", " 1231", "12.5"};
    const std::vector<QString> levels = {"", "350", "370"};
    auto table = std::make_unique<FlightTable>();
    for (int slot = 0; slot < 400; ++slot) {
        // Slots 4, 13, 22 and so on stay free, so the scans meet unused records between used ones.
        if (slot % 9 == 4)
            continue; // free slots between
        SetClearance((*table)[slot], QStringLiteral("C%1").arg(slot),
                     QStringList{Pick(random, std::vector<QString>{"0", "1"}), Pick(random, points), Pick(random, times),
                                 Pick(random, points), Pick(random, times), Pick(random, levels)}
                         .join(QLatin1Char(',')));
    }
    return table;
}

// Dense traffic at three levels, with the odd flights: absurd, reversed or
// zero speeds, speeds past a quarter of the globe in two hours, points near
// the pole, unknown positions, the 0N 0E of unresolved points.
std::unique_ptr<FlightTable> RandomTraffic(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<QString> levels = {"350", "370", "390"};
    auto table = std::make_unique<FlightTable>();
    for (int slot = 0; slot < 240; ++slot) {
        if (unit(random) < 0.1)
            continue;
        FlightRecord &flight = (*table)[slot];
        // Mach 70 to 89, positions 50–56N and 30–20W, any course; the check above leaves about one
        // slot in ten free.
        SetPosition(flight, QStringLiteral("R%1").arg(slot), Pick(random, levels), QString::number(70 + static_cast<int>(unit(random) * 20)),
                    50.0 + 6.0 * unit(random), -30.0 + 10.0 * unit(random), 360.0 * unit(random));
        flight.Inbound = unit(random) < 0.1 ? 1 : 0;
        // About a fifth of flights get one odd value, each from its own band of odd, such as 0.03
        // to 0.06 for Mach 600. The near-pole branch draws one more number, which shifts every
        // later draw for that seed.
        const double odd = unit(random);
        if (odd < 0.03)
            flight.Mach = QStringLiteral("1E308");
        else if (odd < 0.06)
            flight.Mach = QStringLiteral("600");
        else if (odd < 0.09)
            flight.Lat = 88.0 + unit(random);
        else if (odd < 0.11)
            flight.Lat = flight.Lon = flight.Course = 0.0;
        else if (odd < 0.13)
            flight.Lat = PositionUnknown;
        else if (odd < 0.15)
            flight.Mach = QStringLiteral("-80");
        else if (odd < 0.17)
            flight.Mach = QStringLiteral("0");
        else if (odd < 0.19)
            flight.Course = -1.0;
    }
    return table;
}

} // namespace

// Conflicts between flights at one level: the counts of the clearances and the
// alerts of the probe, whose fast form must decide exactly as the plain one.
class TestConflictProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void clearanceCounts_data();
    void clearanceCounts();
    void clearanceCountsMatchPairwiseCount_data();
    void clearanceCountsMatchPairwiseCount();
    void countsStartFromZeroAtEachRun();
    void firstMinuteUnder50Nm_data();
    void firstMinuteUnder50Nm();
    void notProjected_data();
    void notProjected();
    void alertTimeWrapsPastMidnight();
    void unresolvedFlightsAtZeroAreAlertedAtOnce();
    void linesComeInPairOrder();
    void pairDecidedAsTheReference_data();
    void pairDecidedAsTheReference();
    void fastProbeMatchesReference_data();
    void fastProbeMatchesReference();

private:
    void SetMeridianPair(double gapNm);
    QStringList ProbeBoth(const QDateTime &now);

    std::unique_ptr<FlightTable> m_table;
};

void TestConflictProbe::initTestCase()
{
    LoadWaypoints();
}

void TestConflictProbe::init()
{
    m_table = std::make_unique<FlightTable>();
}

// Slot 2 heads north along 20W at Mach 90, slot 5 gapNm ahead at Mach 80, both
// at FL370: they close by 0.96 NM a minute.
void TestConflictProbe::SetMeridianPair(double gapNm)
{
    // Mach counts hundredths: at FL370, 90 is 0.90 × 576 = 518.4 kt or 8.64 NM a minute, against
    // 7.68 for 80, giving the 0.96 closure.
    SetPosition((*m_table)[2], QStringLiteral("BEHIND"), QStringLiteral("370"), QStringLiteral("90"), 50.0, -20.0, 0.0);
    SetPosition((*m_table)[5], QStringLiteral("AHEAD"), QStringLiteral("370"), QStringLiteral("80"), 50.0 + gapNm / NmPerDegree, -20.0, 0.0);
}

// Runs the fast probe on the table and the reference on a copy; they must agree.
QStringList TestConflictProbe::ProbeBoth(const QDateTime &now)
{
    // The copy gives the reference its own records, so its counts can be compared with the fast
    // run's.
    auto reference = std::make_unique<FlightTable>(*m_table);
    const QStringList expected = ProbeConflictAlertsReference(*reference, now);
    const QStringList lines = ProbeConflictAlerts(*m_table, now);
    // QCOMPARE returns from its function on failure, which needs a void function; the lambda gives
    // it one inside this helper that returns a QStringList.
    [&] {
        QCOMPARE(lines, expected);
        QCOMPARE(Counts(*m_table), Counts(*reference));
    }();
    return lines;
}

void TestConflictProbe::clearanceCounts_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("count");
    QTest::newRow("inbound 1230 and 1239") << "1,ERAKA,1230,,,350" << "1,ERAKA,1239,,,350" << 1;
    QTest::newRow("inbound 1230 and 1240") << "1,ERAKA,1230,,,350" << "1,ERAKA,1240,,,350" << 0;
    QTest::newRow("inbound 1239Z is no number") << "1,ERAKA,1230,,,350" << "1,ERAKA,1239Z,,,350" << 0;
    QTest::newRow("inbound 2355 and 0002, no wrap") << "1,ERAKA,2355,,,350" << "1,ERAKA,0002,,,350" << 0;
    QTest::newRow("inbound at two levels") << "1,ERAKA,1230,,,350" << "1,ERAKA,1230,,,370" << 0;
    QTest::newRow("one of them not inbound") << "1,ERAKA,1230,,,350" << "0,ERAKA,1230,,,350" << 0;
    QTest::newRow("inbound at two points") << "1,ERAKA,1230,,,350" << "1,6020,1230,,,350" << 0;
    QTest::newRow("same segment 1000 and 1009") << "0,ERAKA,,6020,1000,350" << "0,ERAKA,,6020,1009,350" << 1;
    QTest::newRow("same segment 1000 and 1010") << "0,ERAKA,,6020,1000,350" << "0,ERAKA,,6020,1010,350" << 0;
    QTest::newRow("same segment, no estimate") << "0,ERAKA,,6020,1000,350" << "0,ERAKA,,6020,,350" << 0;
    QTest::newRow("same segment, inbound too") << "1,ERAKA,1230,6020,1000,350" << "1,ERAKA,1230,6020,1005,350" << 2;
    QTest::newRow("reciprocal, whatever the times") << "0,ERAKA,,6020,0100,350" << "0,6020,,ERAKA,2300,350" << 1;
    QTest::newRow("reciprocal at two levels") << "0,ERAKA,,6020,,350" << "0,6020,,ERAKA,,370" << 0;
    QTest::newRow("reciprocal, two empty levels") << "0,ERAKA,,6020,,," << "0,6020,,ERAKA,,," << 1;
    QTest::newRow("a point to itself: both tests") << "0,ERAKA,,ERAKA,1000,350" << "0,ERAKA,,ERAKA,1005,350" << 2;
    QTest::newRow("a point to itself, times apart") << "0,ERAKA,,ERAKA,1000,350" << "0,ERAKA,,ERAKA,1100,350" << 1;
}

void TestConflictProbe::clearanceCounts()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, count);
    SetClearance((*m_table)[3], QStringLiteral("FIRST"), first);
    SetClearance((*m_table)[8], QStringLiteral("SECOND"), second);
    // ALONE is at FL390, a level no other row uses, so its count must stay zero in every row.
    SetClearance((*m_table)[9], QStringLiteral("ALONE"), QStringLiteral("1,5020,1230,6020,1000,390"));
    // Clearances alone give no probe lines here, so the counts come only from the clearance rules.
    QVERIFY(CheckEstimateConflicts(*m_table, Utc(12, 0)).isEmpty());
    QCOMPARE((*m_table)[3].ConflictCount, count);
    QCOMPARE((*m_table)[8].ConflictCount, count);
    QCOMPARE((*m_table)[9].ConflictCount, 0);
}

void TestConflictProbe::clearanceCountsMatchPairwiseCount_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed : {11u, 12u, 13u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestConflictProbe::clearanceCountsMatchPairwiseCount()
{
    QFETCH(unsigned, seed);
    m_table = RandomClearances(seed);
    const std::vector<int32_t> expected = PairwiseCounts(*m_table);
    // The returned lines are ignored; the table is compared against the pairwise scoring taken
    // before the run.
    CheckEstimateConflicts(*m_table, Utc(12, 0));
    QCOMPARE(Counts(*m_table), expected);
}

void TestConflictProbe::countsStartFromZeroAtEachRun()
{
    SetClearance((*m_table)[3], QStringLiteral("FIRST"), QStringLiteral("0,ERAKA,,6020,,350"));
    SetClearance((*m_table)[4], QStringLiteral("SECOND"), QStringLiteral("0,6020,,ERAKA,,350"));
    (*m_table)[UsableSlots].ConflictCount = 5; // no scan visits it
    CheckEstimateConflicts(*m_table, Utc(12, 0));
    QCOMPARE((*m_table)[3].ConflictCount, 1);
    ClearFlightSlot(*m_table, 4);
    QCOMPARE((*m_table)[4].ConflictCount, 1); // kept until the next run
    CheckEstimateConflicts(*m_table, Utc(12, 0));
    // The run resets counts before scoring, so slot 3 loses its pair and freed slot 4 drops to
    // zero.
    QCOMPARE((*m_table)[3].ConflictCount, 0);
    QCOMPARE((*m_table)[4].ConflictCount, 0);
    QCOMPARE((*m_table)[UsableSlots].ConflictCount, 5);
}

void TestConflictProbe::firstMinuteUnder50Nm_data()
{
    QTest::addColumn<double>("gapNm");
    QTest::addColumn<QString>("alertTime"); // empty: no alert
    // At 0.96 NM a minute, 60 NM is 50.4 at minute 10 and 49.44 at minute 11; 164.7 reaches 49.5
    // at minute 120, the last checked, while 165.7 is still 50.5 there.
    QTest::newRow("60 NM: 49.44 at minute 11") << 60.0 << "1211";
    // Already under 50 NM at 1200, the alert still reads 1201, the first minute the probe
    // projects.
    QTest::newRow("closer than 50 now: minute 1") << 45.0 << "1201";
    QTest::newRow("under 50 at the last minute") << 164.7 << "1400";
    QTest::newRow("one minute too late") << 165.7 << "";
}

void TestConflictProbe::firstMinuteUnder50Nm()
{
    QFETCH(double, gapNm);
    QFETCH(QString, alertTime);
    SetMeridianPair(gapNm);
    const QStringList lines = ProbeBoth(Utc(12, 0));
    const QStringList expected = alertTime.isEmpty() ? QStringList() : QStringList{"1200 CA/" + alertTime + " F370 BEHIND AHEAD"};
    QCOMPARE(lines, expected);
    QCOMPARE((*m_table)[2].ConflictCount, expected.size());
    QCOMPARE((*m_table)[5].ConflictCount, expected.size());
}

void TestConflictProbe::notProjected_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("another level") << "FL" << "350";
    QTest::newRow("inbound") << "Inbound" << "1";
    // For Lat, Lon and Course the value column is only a label; the test sets PositionUnknown.
    QTest::newRow("latitude unknown") << "Lat" << "999";
    QTest::newRow("longitude unknown") << "Lon" << "999";
    QTest::newRow("course unknown") << "Course" << "999";
    QTest::newRow("no Mach") << "Mach" << "";
    QTest::newRow("speed not a finite number") << "Mach" << "1E308";
    QTest::newRow("free slot") << "Callsign" << "";
}

void TestConflictProbe::notProjected()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    // Forty-five NM apart, this pair alerts at 1201 unless the changed field takes AHEAD out of
    // the probe.
    SetMeridianPair(45.0);
    FlightRecord &ahead = (*m_table)[5];
    if (field == QLatin1String("FL"))
        ahead.FL = value;
    else if (field == QLatin1String("Inbound"))
        ahead.Inbound = 1;
    else if (field == QLatin1String("Lat"))
        ahead.Lat = PositionUnknown;
    else if (field == QLatin1String("Lon"))
        ahead.Lon = PositionUnknown;
    else if (field == QLatin1String("Course"))
        ahead.Course = PositionUnknown;
    else if (field == QLatin1String("Mach"))
        ahead.Mach = value;
    else
        ahead.Callsign = value;
    QCOMPARE(ProbeBoth(Utc(12, 0)), QStringList());
    QCOMPARE((*m_table)[2].ConflictCount, 0);
}

void TestConflictProbe::alertTimeWrapsPastMidnight()
{
    SetMeridianPair(54.3); // under 50 NM at minute 5
    SetClearance((*m_table)[2], QStringLiteral("BEHIND"), QStringLiteral("0,ERAKA,,6020,,370"));
    SetClearance((*m_table)[5], QStringLiteral("AHEAD"), QStringLiteral("0,6020,,ERAKA,,370"));
    // 54.3 − 5 × 0.96 = 49.5 NM at minute 5, and 2358 plus five minutes reads 0003.
    QCOMPARE(CheckEstimateConflicts(*m_table, Utc(23, 58)), QStringList{"2358 CA/0003 F370 BEHIND AHEAD"});
    QCOMPARE((*m_table)[2].ConflictCount, 2); // the reciprocal segment and the probe
    QCOMPARE((*m_table)[5].ConflictCount, 2);
}

void TestConflictProbe::unresolvedFlightsAtZeroAreAlertedAtOnce()
{
    SetPosition((*m_table)[0], QStringLiteral("ONE"), QStringLiteral("350"), QStringLiteral("82"), 0.0, 0.0, 0.0);
    SetPosition((*m_table)[1], QStringLiteral("TWO"), QStringLiteral("350"), QStringLiteral("82"), 0.0, 0.0, 0.0);
    // Both at 0N 0E with equal course and speed stay 0 NM apart, so the first projected minute
    // alerts.
    QCOMPARE(ProbeBoth(Utc(12, 0)), QStringList{"1200 CA/1201 F350 ONE TWO"});
}

void TestConflictProbe::linesComeInPairOrder()
{
    for (int slot : {0, 5, 6})
        SetPosition((*m_table)[slot], QStringLiteral("L%1").arg(slot), QStringLiteral("350"), QStringLiteral("82"), 55.0, -30.0, 90.0);
    for (int slot : {1, 2})
        SetPosition((*m_table)[slot], QStringLiteral("H%1").arg(slot), QStringLiteral("390"), QStringLiteral("82"), 55.0, -30.0, 90.0);
    // Lines follow the first slot and then the second across all levels, not grouped by level:
    // pair (1, 2) at FL390 falls between (0, 6) and (5, 6).
    const QStringList expected = {"1200 CA/1201 F350 L0 L5", "1200 CA/1201 F350 L0 L6", "1200 CA/1201 F390 H1 H2",
                                  "1200 CA/1201 F350 L5 L6"};
    QCOMPARE(ProbeBoth(Utc(12, 0)), expected);
    QCOMPARE((*m_table)[0].ConflictCount, 2);
    QCOMPARE((*m_table)[1].ConflictCount, 1);
}

struct Probed {
    double Lat;
    double Lon;
    double Course;
    QString Mach;
};
// Q_DECLARE_METATYPE lets QTest::addColumn and QFETCH carry Probed values.
Q_DECLARE_METATYPE(Probed)

// Pairs where a fast form could go wrong: the circle of a flight is not where
// the formulas put it, or the pair closes only through the curving of its paths.
void TestConflictProbe::pairDecidedAsTheReference_data()
{
    QTest::addColumn<Probed>("first");
    QTest::addColumn<Probed>("second");
    // Any other negative value, as in the -2 row, checks only that the fast and reference forms
    // agree.
    QTest::addColumn<int>("minute"); // -1: some alert, 0: none
    // Mach 3.99 at 576 kt is 2298.24 NM in an hour; divided by 60 it is also degrees of longitude
    // along the equator.
    const double fastRun = 60.0 * 399.0 / 100.0 * 576.0 / 60.0; // Mach 399 at FL370 for an hour
    // The second flight starts where going back fastRun NM from 1N 0E on course 090 puts it,
    // heading for 1N 0E, while the first starts fastRun NM west of 0N 0E heading east.
    const double sideLat = DestinationLat(1.0, 0.0, -fastRun, 90.0);
    const double sideLon = DestinationLon(1.0, 0.0, -fastRun, 90.0);
    QTest::newRow("fast, side by side 60 NM apart at the middle minute")
        << Probed{0.0, -fastRun / 60.0, 90.0, "399"} << Probed{sideLat, sideLon, TrueCourse(sideLat, sideLon, 1.0, 0.0), "399"} << 1;
    QTest::newRow("over the pole along a meridian") << Probed{80.0, -20.0, 0.0, "82"} << Probed{84.0, -20.0, 0.0, "82"} << -1;
    // The second flight waits at Mach 0 on the point the first reaches after 100 minutes at Mach
    // 399 on course 060, so the pair must meet.
    const double pastLat = DestinationLat(75.0, -20.0, 100.0 * fastRun / 60.0, 60.0);
    const double pastLon = DestinationLon(75.0, -20.0, 100.0 * fastRun / 60.0, 60.0);
    QTest::newRow("past 90 degrees of longitude") << Probed{75.0, -20.0, 60.0, "399"} << Probed{pastLat, pastLon, 0.0, "0"} << -1;
    QTest::newRow("in trail at 50 NM, one speed") << Probed{50.0, -20.0, 0.0, "82"} << Probed{50.0 + 50.0 / NmPerDegree, -20.0, 0.0, "82"} << -2;
    // One speed keeps the gap at 51 NM, never under 50, so neither form may alert.
    QTest::newRow("in trail at 51 NM, one speed") << Probed{50.0, -20.0, 0.0, "82"} << Probed{50.0 + 51.0 / NmPerDegree, -20.0, 0.0, "82"} << 0;
}

void TestConflictProbe::pairDecidedAsTheReference()
{
    QFETCH(Probed, first);
    QFETCH(Probed, second);
    QFETCH(int, minute);
    SetPosition((*m_table)[0], QStringLiteral("ONE"), QStringLiteral("370"), first.Mach, first.Lat, first.Lon, first.Course);
    SetPosition((*m_table)[1], QStringLiteral("TWO"), QStringLiteral("370"), second.Mach, second.Lat, second.Lon, second.Course);
    const QStringList lines = ProbeBoth(Utc(12, 0));
    if (minute == 0)
        QCOMPARE(lines, QStringList());
    else if (minute == -1)
        QCOMPARE(lines.size(), 1);
    else if (minute > 0)
        QCOMPARE(lines, QStringList{QStringLiteral("1200 CA/%1 F370 ONE TWO").arg(ZuluStamp(Utc(12, minute)))});
}

void TestConflictProbe::fastProbeMatchesReference_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed : {1u, 2u, 3u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestConflictProbe::fastProbeMatchesReference()
{
    QFETCH(unsigned, seed);
    m_table = RandomTraffic(seed);
    const QStringList lines = ProbeBoth(Utc(12, 0));
    // More than 100 alerts shows the random traffic drives many alerting pairs, not just agreement
    // on an empty list.
    QVERIFY2(lines.size() > 100, qPrintable(QString::number(lines.size())));
}

QTEST_APPLESS_MAIN(TestConflictProbe)
#include "test_conflict_probe.moc"
