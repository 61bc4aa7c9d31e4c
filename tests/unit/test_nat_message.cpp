/*
 * Tests the path from the downloaded track message page to chart positions. NatPageTrackLines
 * picks track lines out of the raw page bytes and counts them. ResolveNatTrack splits one line
 * into its letter and waypoints and drops names the lookup cannot place, reporting each through
 * the history sink and the quor.log file in the working folder. NatPageAddress builds the page
 * address from the host setting. The test case fixes the clock, time zone and working folder once,
 * and each row starts with an empty log and history.
 */
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "nat_page.h"
#include "nat_track.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The track message page read into track lines, and a track line read into
// the positions the chart draws.
class TestNatMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void trackLines_data();
    void trackLines();
    void keptLines_data();
    void keptLines();
    void savedPage_data();
    void savedPage();
    void resolveTrack_data();
    void resolveTrack();
    void savedPageTracks_data();
    void savedPageTracks();
    void pageAddress_data();
    void pageAddress();

private:
    QTemporaryDir m_dir; // the lookup logs unresolved names to the working folder
    // Working folder before the test case, restored at cleanup.
    QString m_previousDir;
    // History lines gathered by the sink set in initTestCase, cleared before each row.
    QStringList m_history;
};

namespace {

// Reads the saved page fixture, or returns an empty array if it cannot be opened, which savedPage
// rejects.
QByteArray SavedPage()
{
    QFile file(QStringLiteral(VARDEL_FIXTURES_DIR "/nat_page.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The track lines of the saved page, in page order.
const QStringList SavedPageTrackLines = {
    QStringLiteral("A ERAKA 60/20 61/30 61/40 61/50 VIBDI LOMTA"),
    QStringLiteral("B GOMUP 59/20 60/30 60/40 60/50 PEPKI JANJO"),
    QStringLiteral("C SUNOT 58/20 59/30 59/40 59/50 PRAWN PORGY"),
    QStringLiteral("D BILTO 5720 5830 5840 5750 LOACH FOXXE"),
    QStringLiteral("E ETARI 5530/20 5630/30 5630/40 5530/50 OYSTR STEAM"),
    QStringLiteral("U DOTTY 51/50 52/40 53/30 53/20 MALOT GISTI"),
    QStringLiteral("V CYMON 5030/50 5130/40 5230/30 5230/20 LIMRI XETBO"),
    QStringLiteral("W YQX 50/50 51/40 52/30 52/20 DINIM ELSOX"),
    QStringLiteral("X VIXUN 49/50 50/40 51/30 51/20 SOMAX ATSUR"),
    QStringLiteral("Y NOVEP 48/50 49/40 50/30 50/20 SOMAX KENUK"),
};

// Builds the expected points through the same lookup the code under test uses, so rows check which
// names survive and in what order rather than coordinates.
QList<WaypointPosition> PositionsOf(const QStringList &names)
{
    QList<WaypointPosition> positions;
    for (const QString &name : names)
        positions.append(EntryPosition(LookupWaypoint(name)));
    return positions;
}

// Turns points into "lat/lon" text so a mismatch prints readable values.
QString Describe(const QList<WaypointPosition> &points)
{
    QStringList texts;
    for (const WaypointPosition &p : points)
        texts.append(QStringLiteral("%1/%2").arg(p.Lat).arg(p.Lon));
    return texts.join(QLatin1Char(' '));
}

} // namespace

void TestNatMessage::initTestCase()
{
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Fixed time zone and local clock keep the history lines the same on every machine and date.
    SetTimeZoneQuery([] { return TimeZoneInformation{}; });
    SetLocalClock([] { return PlainDateTime(QDate(2026, 12, 14), QTime(17, 30, 0)); });
    LoadWaypoints();
    // Waypoints are loaded before the sink is set, so only reports made by the rows reach
    // m_history.
    SetHistorySink([this](const QString &line) { m_history.append(line); });
}

void TestNatMessage::cleanupTestCase()
{
    // Hooks are cleared before the folder is restored, so nothing the test case set outlives it.
    SetHistorySink({});
    SetLocalClock({});
    SetTimeZoneQuery({});
    QDir::setCurrent(m_previousDir);
}

void TestNatMessage::init()
{
    // Each row must see only its own log lines, because resolveTrack counts them.
    QFile::remove(QStringLiteral("quor.log"));
    ResetUnidWaypoints();
    m_history.clear();
}

void TestNatMessage::trackLines_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("LF line ends") << QByteArray("A ERAKA 6020\nHEADER\nB GOMUP\n")
                                  << QStringList{"A ERAKA 6020", "B GOMUP"};
    // A line is read only once its line break arrives, so text after the last break is dropped.
    QTest::newRow("unfinished last line is not read") << QByteArray("A ERAKA\nB GOMUP") << QStringList{"A ERAKA"};
    QTest::newRow("no line break at all") << QByteArray("A ERAKA 6020") << QStringList{};
    QTest::newRow("a lone letter") << QByteArray("A\n") << QStringList{"A"};
    // A track line's first word must be exactly one character at the very start: a leading blank
    // or a two-letter word rejects it.
    QTest::newRow("leading blank") << QByteArray(" A ERAKA\n") << QStringList{};
    QTest::newRow("two-letter first word") << QByteArray("AB ERAKA\n") << QStringList{};
    QTest::newRow("empty lines") << QByteArray("\n\nA\n\n") << QStringList{"A"};
    QTest::newRow("blanks kept as they stand") << QByteArray("A  ERAKA   6020 \n") << QStringList{"A  ERAKA   6020 "};
    QTest::newRow("CR LF line ends") << QByteArray("A ERAKA 6020\r\n\r\nHEADER\r\nB GOMUP\r\n")
                                     << QStringList{"A ERAKA 6020", "B GOMUP"};
    QTest::newRow("CR LF without the last break") << QByteArray("A ERAKA\r\nB GOMUP") << QStringList{"A ERAKA"};
    QTest::newRow("a CR inside a line stays") << QByteArray("A ERA\rKA\n") << QStringList{"A ERA\rKA"};
    // Bytes are read one character each, so 0xC9 gives a one-letter first word, while the two
    // UTF-8 bytes of the same letter give two characters and the line is rejected.
    QTest::newRow("Windows-1252 letter") << QByteArray("\xC9 ERAKA\n") << QStringList{QString::fromUtf8("\u00C9 ERAKA")};
    QTest::newRow("UTF-8 letter is two characters") << QByteArray("\xC3\x89 ERAKA\n") << QStringList{};
    QTest::newRow("empty body") << QByteArray() << QStringList{};
}

void TestNatMessage::trackLines()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    const NatPageLines lines = NatPageTrackLines(page);
    QCOMPARE(lines.Kept, expected);
    // With no limit passed, the count equals the number of kept lines for pages this small.
    QCOMPARE(lines.Count, expected.size());
}

// A page of millions of track lines keeps the first ones and counts the rest.
void TestNatMessage::keptLines_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("keep");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("count");
    QTest::newRow("103 lines, 101 kept") << QByteArray("A ERAKA\n").repeated(103) << 101
                                         << QStringList(101, QStringLiteral("A ERAKA")) << 103;
    // Only the "A" lines are counted: the "xx" lines are not track lines, so a million pairs give
    // a count of 1'000'000 and two kept.
    QTest::newRow("a million lone letters") << QByteArray("A\r\nxx\n").repeated(1'000'000) << 2
                                            << QStringList{"A", "A"} << 1'000'000;
    QTest::newRow("nothing kept, all counted") << QByteArray("B\nC\n") << 0 << QStringList{} << 2;
}

void TestNatMessage::keptLines()
{
    QFETCH(QByteArray, page);
    QFETCH(int, keep);
    QFETCH(QStringList, kept);
    QFETCH(int, count);
    const NatPageLines lines = NatPageTrackLines(page, keep);
    QCOMPARE(lines.Kept, kept);
    QCOMPARE(lines.Count, count);
}

void TestNatMessage::savedPage_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF, as published") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
}

void TestNatMessage::savedPage()
{
    QFETCH(QByteArray, lineEnd);
    QByteArray page = SavedPage();
    QVERIFY(!page.isEmpty());
    // Every LF becomes CR LF, and the lines read must not change.
    page.replace("\n", lineEnd);
    QCOMPARE(NatPageTrackLines(page).Kept, SavedPageTrackLines);
}

void TestNatMessage::resolveTrack_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QStringList>("resolved");
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("fixes and both code forms") << "A ERAKA 60/20 6130 MOATT" << "A"
                                               << QStringList{"ERAKA", "60/20", "6130", "MOATT"} << QStringList{};
    // An unresolved point is left out of the track, the later points still follow, and the name is
    // reported once.
    QTest::newRow("unresolved point in the middle left out")
        << "B GOMUP 5530/20 6030" << "B" << QStringList{"GOMUP", "6030"} << QStringList{"5530/20"};
    QTest::newRow("a lone letter") << "C" << "C" << QStringList{} << QStringList{};
    QTest::newRow("runs of blanks count as one") << "D  6020   6030 " << "D" << QStringList{"6020", "6030"}
                                                 << QStringList{};
    QStringList points;
    // Builds 25 points "6001" to "6025", more than one line may hold.
    for (int lon = 1; lon <= 25; ++lon)
        points.append(QStringLiteral("60%1").arg(lon, 2, 10, QLatin1Char('0')));
    // The letter counts as one word, so only NatTrackWords - 1 points are read.
    QTest::newRow("words after the twentieth not read")
        << QStringLiteral("E ") + points.join(QLatin1Char(' ')) << "E" << points.mid(0, NatTrackWords - 1)
        << QStringList{};
    // The word one past the last is the raw piece at that place, so a run of
    // blanks before the last point reads that point a second time.
    QTest::newRow("run of blanks before the last word") << "G  6020" << "G" << QStringList{"6020", "6020"}
                                                        << QStringList{};
    // The letter plus 32768 more words is too many, so even the letter comes back empty.
    QTest::newRow("more than 32767 words: none read")
        << QStringLiteral("H 6020 ") + QStringLiteral("X ").repeated(32767) << "" << QStringList{} << QStringList{};
    // A long name is reported as its first 63 characters followed by an ellipsis.
    QTest::newRow("a 1 MiB name is reported cut")
        << QStringLiteral("J 6020 ") + QString(1024 * 1024, QLatin1Char('Q')) << "J" << QStringList{"6020"}
        << QStringList{QString(63, QLatin1Char('Q')) + QChar(0x2026)};
    // CR, LF, NUL and DEL do not split words. Each is shown as "?" in the report, and the word
    // stays one unresolved name.
    QTest::newRow("control characters reported as ?")
        << QStringLiteral("K AB\r\nC") + QChar(0) + QStringLiteral("D\x7f 6020") << "K" << QStringList{"6020"}
        << QStringList{"AB??C?D?"};
}

void TestNatMessage::resolveTrack()
{
    QFETCH(QString, line);
    QFETCH(QString, letter);
    QFETCH(QStringList, resolved);
    QFETCH(QStringList, reported);
    const NatTrack track = ResolveNatTrack(line);
    QCOMPARE(track.Letter, letter);
    QCOMPARE(Describe(track.Points), Describe(PositionsOf(resolved)));
    // One history line per unresolved name, in order, each ending with " UNID WPT " and the name
    // as reported.
    QCOMPARE(m_history.size(), reported.size());
    for (int i = 0; i < reported.size(); ++i)
        QVERIFY2(m_history.at(i).endsWith(QStringLiteral(" UNID WPT ") + reported.at(i)), qPrintable(m_history.at(i)));
    // The log holds one line per report, each as the history shows the name.
    QFile log(QStringLiteral("quor.log"));
    QStringList logged;
    if (log.open(QIODevice::ReadOnly))
        logged = QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(logged.size(), reported.size());
}

void TestNatMessage::savedPageTracks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("resolved");
    const QStringList named = {"ERAKA", "60/20", "61/30", "61/40", "61/50", "VIBDI", "LOMTA"};
    QTest::newRow("A: fixes and 60/20 points") << 0 << named;
    QTest::newRow("B: unknown fix at the end left out")
        << 1 << QStringList{"GOMUP", "59/20", "60/30", "60/40", "60/50", "PEPKI"};
    QTest::newRow("D: 5720 points") << 3 << QStringList{"BILTO", "5720", "5830", "5840", "5750", "LOACH", "FOXXE"};
    // The "5530/20" half-degree form does not resolve, so all four ocean points drop out and only
    // the fixes remain.
    QTest::newRow("E: 5530/20 points left out") << 4 << QStringList{"ETARI", "OYSTR", "STEAM"};
    QTest::newRow("V: 5030/50 points left out") << 6 << QStringList{"CYMON", "LIMRI", "XETBO"};
    // The entry point YQX, three letters long, resolves like a five-letter fix.
    QTest::newRow("W: three-letter aid") << 7 << QStringList{"YQX", "50/50", "51/40", "52/30", "52/20", "DINIM", "ELSOX"};
}

void TestNatMessage::savedPageTracks()
{
    QFETCH(int, index);
    QFETCH(QStringList, resolved);
    // Uses the line as the saved page gave it, so this also depends on savedPage reading it that
    // way.
    const NatTrack track = ResolveNatTrack(SavedPageTrackLines.at(index));
    QCOMPARE(Describe(track.Points), Describe(PositionsOf(resolved)));
}

void TestNatMessage::pageAddress_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("address");
    QTest::newRow("a host") << "localhost" << "https://localhost/common/nat.html";
    QTest::newRow("a whole https URL") << "https://127.0.0.1/nat.html" << "https://127.0.0.1/nat.html";
    // A whole http or https address is used as given, whatever the case of its scheme.
    QTest::newRow("a local test server") << "HTTP://127.0.0.1:8080/nat.html" << "HTTP://127.0.0.1:8080/nat.html";
    // Any other scheme is not recognised and is treated as host text, wrapped like a bare host.
    QTest::newRow("another scheme is a host") << "file:///etc/passwd" << "https://file:///etc/passwd/common/nat.html";
    // Clears the variable before LoadSettings, so the row checks the built-in default and not a
    // value from the test's environment.
    qunsetenv("VARDEL_NAT_HOST");
    QTest::newRow("default: the public page") << LoadSettings().NatPageHost << "https://notams.aim.faa.gov/nat.html";
}

void TestNatMessage::pageAddress()
{
    QFETCH(QString, setting);
    QFETCH(QString, address);
    QCOMPARE(NatPageAddress(setting), address);
}

QTEST_APPLESS_MAIN(TestNatMessage)
#include "test_nat_message.moc"
