/*
 * Checks TmiClock, which turns a UTC time into a TMI label, and TickJobsAt, which reports which
 * periodic jobs are due at a given second of the minute. Both tests run table-driven rows, each
 * checked on its own.
 */
#include "main_tick.h"

#include <QtTest>

class TestMainTick : public QObject
{
    Q_OBJECT

private slots:
    void clockText_data();
    void clockText();
    void schedule_data();
    void schedule();
};

void TestMainTick::clockText_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("expected");
    // 2023 is not a leap year, so 19 May is day 31+28+31+30+19 = 139. The label gives that day
    // unpadded, then hours and minutes run together, a colon, the seconds and Z.
    QTest::newRow("139th day") << QDateTime(QDate(2023, 5, 19), QTime(16, 39, 5), Qt::UTC) << "TMI139 1639:05 Z";
    QTest::newRow("1 January") << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0), Qt::UTC) << "TMI1 0000:00 Z";
    QTest::newRow("31 December, leap year") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                            << "TMI366 2359:59 Z";
    QTest::newRow("31 December") << QDateTime(QDate(2023, 12, 31), QTime(9, 5, 0), Qt::UTC) << "TMI365 0905:00 Z";
}

void TestMainTick::clockText()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, expected);
    QCOMPARE(TmiClock(utc), expected);
}

void TestMainTick::schedule_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("inbound");
    QTest::addColumn<bool>("conflicts");
    QTest::addColumn<bool>("timeList");
    QTest::addColumn<bool>("plot");
    // The rows pin single seconds only: 0 runs all four jobs and 59 none, 25 only the time list,
    // and 12 and 48 the conflict probe and plot.
    QTest::newRow("0: every job") << 0 << true << true << true << true;
    QTest::newRow("30: all but the conflict probe") << 30 << true << false << true << true;
    QTest::newRow("12") << 12 << false << true << false << true;
    QTest::newRow("48") << 48 << false << true << false << true;
    QTest::newRow("25") << 25 << false << false << true << false;
    QTest::newRow("59: none") << 59 << false << false << false << false;
}

void TestMainTick::schedule()
{
    QFETCH(int, seconds);
    const TickJobs due = TickJobsAt(seconds);
    QTEST(due.InboundList, "inbound");
    QTEST(due.ConflictProbe, "conflicts");
    QTEST(due.TimeList, "timeList");
    QTEST(due.Plot, "plot");
}

QTEST_APPLESS_MAIN(TestMainTick)
#include "test_main_tick.moc"
