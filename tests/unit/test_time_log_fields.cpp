/*
 * Tests the time-zone, clock, log and field helpers. The time zone and the local clock are
 * injected through SetTimeZoneQuery and SetLocalClock, and cleanup resets both after each test so
 * that no fake zone leaks into the next one. utcOffset and zuluStamp use fixed fakes.
 * realTimeZoneMatchesCLibrary sets TZ and checks ZuluTime against the C library's gmtime. The
 * WriteLog tests first make a temporary folder current, because quor.log is written to and read
 * from the working folder.
 */
#include "codepage.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <ctime>

class TestTimeLogFields : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void utcOffset_data();
    void utcOffset();
    void zuluStamp_data();
    void zuluStamp();
    void realTimeZoneMatchesCLibrary_data();
    void realTimeZoneMatchesCLibrary();
    void writeLogAppendsCodePageLines();
    void writeLogGoesOnWhenFileCannotBeOpened();
    void getField_data();
    void getField();
};

void TestTimeLogFields::cleanup()
{
    SetTimeZoneQuery({});
    SetLocalClock({});
}

void TestTimeLogFields::utcOffset_data()
{
    QTest::addColumn<int>("bias");
    QTest::addColumn<int>("daylightBias");
    QTest::addColumn<int>("daylightMonth");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("expectedOffset");
    // Bias is in minutes west of UTC: 300 gives -300 * 60 = -18000 seconds. In daylight,
    // DaylightBias -60 is added, so 240 minutes gives -14400.
    QTest::newRow("UTC-5 standard") << 300 << -60 << 3 << TIME_ZONE_ID_STANDARD << -18000;
    QTest::newRow("UTC-5 daylight") << 300 << -60 << 3 << TIME_ZONE_ID_DAYLIGHT << -14400;
    // DaylightMonth 0 means no daylight rule, so a daylight Result still gets the standard offset.
    QTest::newRow("daylight result, no rule") << 300 << -60 << 0 << TIME_ZONE_ID_DAYLIGHT << -18000;
    // A negative Bias is east of UTC: -60 gives +3600. An unknown Result applies Bias alone.
    QTest::newRow("unknown result ignores daylight") << -60 << -60 << 3 << TIME_ZONE_ID_UNKNOWN << 3600;
}

void TestTimeLogFields::utcOffset()
{
    QFETCH(int, bias);
    QFETCH(int, daylightBias);
    QFETCH(int, daylightMonth);
    QFETCH(int, result);
    QFETCH(int, expectedOffset);
    TimeZoneInformation info;
    info.Bias = bias;
    info.DaylightBias = daylightBias;
    info.StandardBias = 30; // never applied
    info.DaylightMonth = daylightMonth;
    info.Result = result;
    SetTimeZoneQuery([info] { return info; });
    QCOMPARE(GetUtcOffsetSeconds(), expectedOffset);
    const QDateTime local = PlainDateTime(QDate(2026, 6, 1), QTime(22, 30, 15));
    // ZuluTime subtracts the offset: 22:30:15 local at -18000 seconds becomes 03:30:15 the next
    // day.
    QCOMPARE(ZuluTime(local), local.addSecs(-expectedOffset));
}

void TestTimeLogFields::zuluStamp_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stamp");
    // Only hours and minutes go into the stamp, zero-padded to four digits, and seconds are cut
    // rather than rounded: 12:34:59 gives 1234.
    QTest::newRow("seconds dropped") << QTime(12, 34, 59) << "1234";
    QTest::newRow("just past midnight") << QTime(0, 5, 59) << "0005";
    QTest::newRow("last minute") << QTime(23, 59, 0) << "2359";
}

void TestTimeLogFields::zuluStamp()
{
    QFETCH(QTime, time);
    QFETCH(QString, stamp);
    QCOMPARE(ZuluStamp(PlainDateTime(QDate(2026, 1, 1), time)), stamp);
    // The ZuluStamp overload with no argument reads the injected clock. With a zone left at
    // default fields, the test expects no shift, so both calls give the same stamp.
    SetTimeZoneQuery([] { return TimeZoneInformation{}; });
    SetLocalClock([time] { return PlainDateTime(QDate(2026, 1, 1), time); });
    QCOMPARE(ZuluStamp(), stamp);
}

void TestTimeLogFields::realTimeZoneMatchesCLibrary_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("moment");
    // This gives one winter row and one summer row per zone. The St John's offset includes half an
    // hour, which whole-hour arithmetic would miss.
    const qint64 winter = 1797000000; // December
    const qint64 summer = 1783000000; // July
    for (const char *zone : {"America/St_Johns", "Europe/London"}) {
        QTest::newRow((QByteArray(zone) + " winter").constData()) << QByteArray(zone) << winter;
        QTest::newRow((QByteArray(zone) + " summer").constData()) << QByteArray(zone) << summer;
    }
}

void TestTimeLogFields::realTimeZoneMatchesCLibrary()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, moment);
    // TZ is restored before the QCOMPARE, because a failing QCOMPARE returns from the function and
    // would leave the process in the test's zone.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", zone);
    // tzset makes localtime_r see the new TZ. It is called again after TZ is restored.
    tzset();

    const time_t t = static_cast<time_t>(moment);
    struct tm local {};
    struct tm utc {};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    // tm_year counts from 1900 and tm_mon from 0, which is why 1900 and 1 are added.
    const auto plain = [](const struct tm &value) {
        return PlainDateTime(QDate(value.tm_year + 1900, value.tm_mon + 1, value.tm_mday),
                             QTime(value.tm_hour, value.tm_min, value.tm_sec));
    };
    const QDateTime realMoment = QDateTime::fromSecsSinceEpoch(moment);
    // The zone is queried for the real moment so that its choice of standard or daylight time
    // matches the moment the C library converted.
    SetTimeZoneQuery([realMoment] { return QueryTimeZoneInformation(realMoment); });
    const QDateTime zulu = ZuluTime(plain(local));

    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    QCOMPARE(zulu, plain(utc));
}

void TestTimeLogFields::writeLogAppendsCodePageLines()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // The log is written in a single-byte code page: « becomes the single byte 0xAB, each line
    // ends in CR LF, and an empty string still writes an empty line.
    WriteLog(QStringLiteral("1200 NEW/ BAW1 \u00ab"));
    WriteLog(QString());
    WriteLog(QStringLiteral("second"));
    WriteLog(QStringLiteral("A\u0142B\u4e2dC")); // no DOS end-of-file mark for what the code page lacks
    QFile file(QStringLiteral("quor.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // ł and 中 have no byte in the code page, and each becomes a single question mark.
    QCOMPARE(file.readAll(), QByteArray("1200 NEW/ BAW1 \xab\r\n\r\nsecond\r\nA?B?C\r\n"));
    QDir::setCurrent(previous);
}

void TestTimeLogFields::writeLogGoesOnWhenFileCannotBeOpened()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // A folder named quor.log makes the open fail. WriteLog must return, and the folder must
    // remain.
    QVERIFY(QDir().mkdir(QStringLiteral("quor.log"))); // a folder where the log should be
    WriteLog(QStringLiteral("lost line"));
    QVERIFY(QFileInfo(QStringLiteral("quor.log")).isDir());
    QDir::setCurrent(previous);
}

void TestTimeLogFields::getField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("expected");
    // These rows pin the exact results around empty pieces. In a,,b, fields 2 and 3 both give b,
    // and past the last piece the result is empty.
    QTest::newRow("a,,b field 1") << "a,,b" << 1 << "," << "a";
    QTest::newRow("a,,b field 2") << "a,,b" << 2 << "," << "b";
    QTest::newRow("a,,b field 3 is raw piece 3") << "a,,b" << 3 << "," << "b";
    QTest::newRow("a,,b field 4") << "a,,b" << 4 << "," << "";
    QTest::newRow("a,b field 3") << "a,b" << 3 << "," << "";
    // Field numbers start at 1: zero and negative numbers give empty text.
    QTest::newRow("field 0") << "a,b" << 0 << "," << "";
    QTest::newRow("field -1") << "a,b" << -1 << "," << "";
    QTest::newRow("empty text") << "" << 1 << "," << "";
    // A leading empty piece: fields 1 and 2 of ,a both give a.
    QTest::newRow(",a field 1") << ",a" << 1 << "," << "a";
    QTest::newRow(",a field 2") << ",a" << 2 << "," << "a";
    // A line whose first word is empty: words 3 and 4 both give BAW1.
    QTest::newRow("inbound line, empty time, word 4") << " ERAKA F350 BAW1" << 4 << " " << "BAW1";
    QTest::newRow("inbound line, empty time, word 3") << " ERAKA F350 BAW1" << 3 << " " << "BAW1";
    QTest::newRow("double blank") << "BAW1  ERAKA" << 2 << " " << "ERAKA";
    // The delimiter may be several characters long, and the trailing || leaves an empty last
    // piece.
    QTest::newRow("multi-character delimiter") << "A||B||C||" << 3 << "||" << "C";
    QTest::newRow("no delimiter in text") << "ABC" << 1 << "," << "ABC";
}

void TestTimeLogFields::getField()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delimiter);
    QFETCH(QString, expected);
    // GetField takes an int16_t index, and every row's value fits in it.
    QCOMPARE(GetField(text, static_cast<int16_t>(n), delimiter), expected);
}

QTEST_APPLESS_MAIN(TestTimeLogFields)
#include "test_time_log_fields.moc"
