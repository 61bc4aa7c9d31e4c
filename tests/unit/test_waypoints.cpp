/*
 * Tests LookupWaypoint against the waypoints that LoadWaypoints reads once in initTestCase, and
 * the reporting of names it cannot find. A temporary current folder, a zone with default fields
 * and a fixed clock make the time stamps and quor.log predictable. Before each test, init forgets
 * earlier reports, deletes the log and sends history lines into m_history. cleanup detaches that
 * sink.
 */
#include "mod_TimeZulu.h"
#include "mod_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Unidentified names are reported once per run to the log and the history.
class TestWaypoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lookup_data();
    void lookup();
    void unidentifiedNameIsReportedOnce();
    void emptyNameIsNotReported();
    void reportsStopAfterTwoHundredNames();

private:
    QByteArray LogBytes() const;

    // m_dir lives for the whole run, so the current folder stays valid from test to test.
    QTemporaryDir m_dir;
    QString m_previousDir;
    QStringList m_history;
};

void TestWaypoints::initTestCase()
{
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    SetTimeZoneQuery([] { return TimeZoneInformation{}; });
    // 16:39:05 with no zone shift gives the 1639 stamp of the history line.
    SetLocalClock([] { return PlainDateTime(QDate(2026, 5, 19), QTime(16, 39, 5)); });
    LoadWaypoints();
}

void TestWaypoints::init()
{
    // Without this reset, a name reported in one test would go unreported in the next.
    ResetUnidWaypoints();
    QFile::remove(QStringLiteral("quor.log"));
    m_history.clear();
    SetHistorySink([this](const QString &line) { m_history.append(line); });
}

void TestWaypoints::cleanup()
{
    SetHistorySink({});
}

QByteArray TestWaypoints::LogBytes() const
{
    QFile file(QStringLiteral("quor.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestWaypoints::lookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry");
    QTest::newRow("first of two MIBNO") << "MIBNO" << "MIBNO,65.5833,-62.5333";
    QTest::newRow("PIKIL held twice") << "PIKIL" << "PIKIL,56.0000,-15.0000";
    QTest::newRow("SOCA is a table name, not a code") << "SOCA" << "SOCA,48.983,-14.717";
    QTest::newRow("LON without a leading digit") << "LON" << "LON,51.4686,-.4514";
    QTest::newRow("last entry") << "KESIX" << "KESIX,56.95,-14";
    // Four-character names and slash codes are answered without a table entry. ABCD gives AB and
    // -CD, so the characters are split without being checked for digits.
    QTest::newRow("four-digit code") << "5020" << "5020,50,-20";
    QTest::newRow("code with slash") << "50/20" << "50/20,50,-20";
    QTest::newRow("any four characters") << "ABCD" << "ABCD,AB,-CD";
    QTest::newRow("five without slash") << "5020 " << "";
    QTest::newRow("lower case is not JFK") << "jfk" << "";
}

void TestWaypoints::lookup()
{
    QFETCH(QString, name);
    QFETCH(QString, entry);
    QCOMPARE(LookupWaypoint(name), entry);
    // A found name reports nothing, and a missing one adds a history line.
    QCOMPARE(m_history.isEmpty(), !entry.isEmpty());
}

void TestWaypoints::unidentifiedNameIsReportedOnce()
{
    QCOMPARE(LookupWaypoint(QStringLiteral("jfk")), QString());
    QCOMPARE(LookupWaypoint(QStringLiteral("jfk")), QString());
    // The second lookup of the same name adds nothing.
    QCOMPARE(m_history, QStringList{QStringLiteral("1639 UNID WPT jfk")});
    QCOMPARE(LogBytes(), QByteArray("Unidentified Waypoint: jfk\r\n"));
}

void TestWaypoints::emptyNameIsNotReported()
{
    QCOMPARE(LookupWaypoint(QString()), QString());
    QVERIFY(m_history.isEmpty());
    QVERIFY(LogBytes().isEmpty());
}

void TestWaypoints::reportsStopAfterTwoHundredNames()
{
    // The zero-padded names UNK000 to UNK199 are distinct, so each one adds a history line.
    for (int i = 0; i < 200; ++i)
        LookupWaypoint(QStringLiteral("UNK%1").arg(i, 3, 10, QLatin1Char('0')));
    QCOMPARE(m_history.size(), 200);
    // Once 200 names are reported, a new one reaches neither the history nor the log, though the
    // lookup still returns empty.
    QCOMPARE(LookupWaypoint(QStringLiteral("LATE1")), QString());
    QCOMPARE(LookupWaypoint(QStringLiteral("LATE1")), QString());
    QCOMPARE(m_history.size(), 200);
    QVERIFY(!LogBytes().contains("LATE1"));
}

QTEST_APPLESS_MAIN(TestWaypoints)
#include "test_waypoints.moc"
