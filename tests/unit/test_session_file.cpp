/*
 * Checks the session file, lines of 19 "||"-separated values in the code page, and the CSV file in
 * its two reading layouts: the export layout of TAB-separated rows under fixed header lines,
 * matched by callsign, and a by-position layout of TAB-cut pieces of comma columns, where piece n
 * goes to slot n. LoadSessionBytes and ImportCsvBytes give the same FileReading as the SessionLoad
 * and CsvImport readers fed in pieces; the table changes only when Finish is called. FileReading
 * counts lines taken, not taken and not read whole, and names the flights replaced.
 * SaveSessionFiles writes the session file, then the CSV file only if that worked, and can move
 * files to keep aside first.
 */
#include "codepage.h"
#include "file_size_limit.h"
#include "sample_flights.h"
#include "session_file.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Three header lines ended by CR LF; an empty table's CSV file is these plus one more CR LF, and a
// file that opens with them is read in the export layout.
const QByteArray kCsvHeader = "Vardel Oceanic Flight Service Station,,,,,,,,,,\r\n"
                              ",,Reporting,,,,Estimating Next,,Next,               Comments,\r\n"
                              "NAT,Callsign,Present,Z Time,FL,Mach,Waypoint,Z Time,Waypoint,SELCAL,Other Details\r\n";

// Stands for an earlier file's content that a failed or refused save must leave as it is.
const QByteArray kOldBytes = "old file\r\n";

std::unique_ptr<FlightTable> NewTable()
{
    return std::make_unique<FlightTable>();
}

std::unique_ptr<FlightTable> SampleTable()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    return table;
}

// The 19 values of a session line: value 9 is Inbound, value 16 HandoffState.
QStringList SessionValues(const QString &callsign)
{
    // Index 1 is a reporting point, 12 is read back as Selcal, 14 as Eqpt, 15 as Notes and 18 as
    // HandoffTime, as the tests below use them.
    return {callsign, "5020", "1234", "350", "82", "5030", "1310", "5040", "W", "1",
            "RTE", "C", "ABCD", "EGLLCYYZ", "B744", "NOTE", "2", "CZQX", "1300"};
}

// Ends each line with "||\r\n" by default, as the writer does, and passes the text through
// ToCodePage so that non-ASCII characters are single code-page bytes.
QByteArray Line(const QStringList &values, const QString &end = QStringLiteral("||\r\n"))
{
    return ToCodePage(values.join(QStringLiteral("||")) + end);
}

} // namespace

class TestSessionFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedFlightsComeBackInSlotOrder();
    void emptyTableWritesEmptyFiles();
    void sessionLines_data();
    void sessionLines();
    void hugeFieldsComeBackCut_data();
    void hugeFieldsComeBackCut();
    void numericFields_data();
    void numericFields();
    void valuesWithBreaksReadBackInPlace();
    void windows1252Notes();
    void callsignLikeAMarkComesBack();
    void nothingReachesTheHiddenSlot();
    void csvExportRow();
    void csvImportRows();
    void positionRowOverHeldFlight_data();
    void positionRowOverHeldFlight();
    void positionPiecesNotTaken_data();
    void positionPiecesNotTaken();
    void csvWithoutTabImportsNothing();
    void exportedFlightsComeBack();
    void exportRowsGoByCallsign();
    void exportRowsIntoFullTable();
    void csvFileKinds_data();
    void csvFileKinds();
    void readInPieces_data();
    void readInPieces();
    void unfinishedReadingChangesNothing();
    void saveWritesBothFiles();
    void missingFolderFailsAndIsNotCreated();
    void blockedFileFailsAndKeepsOldFiles_data();
    void blockedFileFailsAndKeepsOldFiles();
    void failedWriteKeepsOldSessionFile_data();
    void failedWriteKeepsOldSessionFile();
    void filesToKeepAreMovedAsideFirst_data();
    void filesToKeepAreMovedAsideFirst();
};

void TestSessionFile::initTestCase()
{
    // Runs once before all slots; failedWriteKeepsOldSessionFile relies on it, expecting a write
    // past a FileSizeLimit to fail with the EFBIG message.
    UseProgramFileSizeSignal();
}

void TestSessionFile::savedFlightsComeBackInSlotOrder()
{
    // Flights in slots 3, 7 and 12 are written in slot order, one line each; loading puts line n
    // into slot n, so they come back in slots 0, 1 and 2.
    auto saved = NewTable();
    (*saved)[3] = SampleFlight(QStringLiteral("BAW3"), HandoffPending);
    (*saved)[7] = SampleFlight(QStringLiteral("DLH7"), HandoffReceived);
    (*saved)[12] = SampleFlight(QStringLiteral("AFR12"), HandoffSent);

    auto loaded = NewTable();
    (*loaded)[0].Lat = 51.5;
    (*loaded)[0].ConflictCount = 2;
    // The loaded table's slot 0 is given a position and a conflict count first to show what
    // loading resets and what it leaves.
    QCOMPARE(LoadSessionBytes(*loaded, SessionFileBytes(*saved)).taken, 3);

    QCOMPARE(RecordFields((*loaded)[0]), RecordFields((*saved)[3]));
    QCOMPARE(RecordFields((*loaded)[1]), RecordFields((*saved)[7]));
    QCOMPARE(RecordFields((*loaded)[2]), RecordFields((*saved)[12]));
    QVERIFY(!(*loaded)[3].InUse());
    // Each flight starts clean, its position unknown until the next tick, with a serial of its own.
    QCOMPARE((*loaded)[0].Lat, PositionUnknown);
    // ConflictCount is not reset by loading; only the position is.
    QCOMPARE((*loaded)[0].ConflictCount, 2);
    // Each loaded flight gets a new nonzero serial, distinct from the others, while the free slot
    // 3 keeps serial 0.
    QVERIFY((*loaded)[0].Serial != 0 && (*loaded)[1].Serial != 0 && (*loaded)[0].Serial != (*loaded)[1].Serial);
    QCOMPARE((*loaded)[3].Serial, uint64_t(0));
}

void TestSessionFile::emptyTableWritesEmptyFiles()
{
    auto table = NewTable();
    // An empty table still writes one CR LF, the empty line that follows the last flight line.
    QCOMPARE(SessionFileBytes(*table), QByteArray("\r\n"));
    QCOMPARE(CsvFileBytes(*table), kCsvHeader + "\r\n");
    // A lone empty line is read whole and takes nothing, so slot 0 stays free.
    QVERIFY(LoadSessionBytes(*table, "\r\n").Whole());
    QCOMPARE(LoadSessionBytes(*table, "\r\n").taken, 0);
    QVERIFY(!(*table)[0].InUse());
}

void TestSessionFile::sessionLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("callsigns"); // slots 0 to 3 afterwards
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("notTaken"); // lines holding anything that were not loaded
    QTest::addColumn<int>("notWhole"); // lines loaded, but not as they stand
    QTest::addColumn<bool>("asWritten"); // the flights loaded hold their lines' values

    // Every line is written whole, so its values back in a slot equal SessionValues of its
    // callsign.
    const QByteArray a = Line(SessionValues("A"));
    const QByteArray b = Line(SessionValues("B"));
    const QByteArray withoutLastSeparator = Line(SessionValues("A"), "\r\n");
    const QByteArray eighteenValues = Line(SessionValues("X").mid(0, 18), "\r\n");
    const QByteArray extraValues = Line(SessionValues("A") << "MORE" << "STILL MORE");
    const QByteArray noLineEnd = Line(SessionValues("B"), "||");
    QStringList doubledBar = SessionValues("A");
    doubledBar[15] = QStringLiteral("SEE||FILE"); // a hand-made file
    QStringList longPoint = SessionValues("A");
    longPoint[1] = QStringLiteral("502030");

    const QStringList aInSlot0 = {"A", "OLD1", "OLD2", "OLD3"};
    const QStringList old = {"OLD0", "OLD1", "OLD2", "OLD3"};
    QTest::newRow("19 values, last separator missing") << withoutLastSeparator << aInSlot0 << 1 << 0 << 0 << true;
    QTest::newRow("18 values skipped, numbering kept")
        << eighteenValues + b << QStringList{"OLD0", "B", "OLD2", "OLD3"} << 1 << 1 << 0 << true;
    // Empty lines are not counted as lost yet still advance the numbering: the third line, A, goes
    // to slot 2.
    QTest::newRow("empty lines skipped") << "\r\n\r\n" + a << QStringList{"OLD0", "OLD1", "A", "OLD3"} << 1 << 0 << 0
                                         << true;
    // Non-empty values after the 19th are ignored, but the line counts as not read whole.
    QTest::newRow("text past the 19th value") << extraValues << aInSlot0 << 1 << 0 << 1 << true;
    QTest::newRow("empty values past the 19th") << Line(SessionValues("A") << "" << "") << aInSlot0 << 1 << 0 << 0
                                                << true;
    // A last line with no CR LF is never read and is counted as not taken.
    QTest::newRow("last line without CR LF not read") << a + noLineEnd << aInSlot0 << 1 << 1 << 0 << true;
    // A lone LF does not end a line, so B's values run on past A's 19th value and A's line counts
    // as not whole, while A's own values are intact.
    QTest::newRow("LF alone joins the next record") << QByteArray(a).replace("\r\n", "\n") + b << aInSlot0 << 1 << 0
                                                    << 1 << true;
    // "||" inside the note splits it, so every later value lands one place on.
    QTest::newRow("|| inside a value shifts the rest") << Line(doubledBar) << aInSlot0 << 1 << 0 << 1 << false;
    // A NUL over the first "|" of a separator leaves "W\0|1" as one value, so "RTE" lands at index
    // 9, Inbound.
    QTest::newRow("NUL over a |: the route in Inbound")
        << QByteArray(a).replace("W||1||RTE", QByteArray("W\0|1||RTE", 9)) << aInSlot0 << 1 << 0 << 1 << false;
    // A point longer than its field limit is cut to the limit, so the values differ from those
    // written.
    QTest::newRow("a point past its limit, cut") << Line(longPoint) << aInSlot0 << 1 << 0 << 1 << false;
    // The lines "garbage", " " and "more||" each hold something and are not taken, so notTaken is
    // 3; the closing empty line is not counted, and slots 0 to 3 keep their old flights.
    QTest::newRow("garbage") << QByteArray("garbage\r\n \r\nmore||\r\n\r\n") << old << 0 << 3 << 0 << true;
    QTest::newRow("UTF-8 byte order mark dropped") << "\xEF\xBB\xBF" + a + b << QStringList{"A", "B", "OLD2", "OLD3"} << 2
                                                   << 0 << 0 << true;
    // Two of the three mark bytes are read as code-page text, so they become the first two
    // characters of the callsign.
    QTest::newRow("part of a mark is text") << "\xEF\xBB" + a << QStringList{"\u00ef\u00bbA", "OLD1", "OLD2", "OLD3"} << 1
                                            << 0 << 0 << true;
    // A line with an empty callsign is not taken and leaves its slot's old flight in place.
    QTest::newRow("no callsign: slot kept") << Line(SessionValues("")) + b << QStringList{"OLD0", "B", "OLD2", "OLD3"}
                                            << 1 << 1 << 0 << true;
}

void TestSessionFile::sessionLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, callsigns);
    QFETCH(int, taken);
    QFETCH(int, notTaken);
    QFETCH(int, notWhole);
    QFETCH(bool, asWritten);
    auto table = NewTable();
    // Old callsigns in slots 0 to 3 show which slots a load writes and which it leaves alone.
    for (int slot = 0; slot < 4; ++slot)
        (*table)[slot].Callsign = QStringLiteral("OLD%1").arg(slot);

    const FileReading reading = LoadSessionBytes(*table, bytes);
    QCOMPARE(reading.taken, taken);
    QCOMPARE(reading.notTaken, notTaken);
    QCOMPARE(reading.notWhole, notWhole);
    QStringList found;
    for (int slot = 0; slot < 4; ++slot) {
        found << (*table)[slot].Callsign;
        // Only the slots the load wrote are compared with the full value list; asWritten says
        // whether that line came back exactly as written.
        if (!found.last().startsWith(QStringLiteral("OLD")))
            QCOMPARE(RecordFields((*table)[slot]) == SessionValues(found.last()), asWritten);
    }
    QCOMPARE(found, callsigns);
}

// A huge field is held cut to its limit and the line counted as not read whole,
// in the session file and in both layouts of the CSV file.
void TestSessionFile::hugeFieldsComeBackCut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("session file, 5 MB note") << "session";
    QTest::newRow("export, 20 MB note") << "export";
    QTest::newRow("by position, 20 MB note") << "position";
}

void TestSessionFile::hugeFieldsComeBackCut()
{
    QFETCH(QString, kind);
    auto table = NewTable();
    FileReading reading;
    // Each kind puts one huge note before a normal flight, to check that cutting the first does
    // not lose or shift the second.
    if (kind == QLatin1String("session")) {
        QStringList values = SessionValues(QStringLiteral("BAW1"));
        values[15] = QString(5'000'000, QLatin1Char('N'));
        QStringList second = SessionValues(QStringLiteral("DLH2"));
        second[15] = QStringLiteral("NOTE DLH2");
        reading = LoadSessionBytes(*table, Line(values) + Line(second));
    } else if (kind == QLatin1String("export")) {
        auto saved = NewTable();
        (*saved)[0] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
        (*saved)[0].Notes = QString(20'000'000, QLatin1Char('N'));
        (*saved)[1] = SampleFlight(QStringLiteral("DLH2"), HandoffNone);
        reading = ImportCsvBytes(*table, CsvFileBytes(*saved));
    } else {
        // In the by-position layout pieces 0 to 2 are skipped, so the two rows, pieces 3 and 4, go
        // to slots 3 and 4; the closing TAB keeps DLH2's row from being the last piece, which is
        // never read.
        reading = ImportCsvBytes(*table, "h0\th1\th2\tC,BAW1,,,,,,,,," + QByteArray(20'000'000, 'N')
                                             + "\tC,DLH2,,,,,,,,,NOTE DLH2\t");
    }
    // The first row lands in slot 3 in the by-position layout and in slot 0 in the other two.
    const int first = kind == QLatin1String("position") ? 3 : 0;
    QCOMPARE(reading.taken, 2);
    QCOMPARE(reading.notTaken, 0);
    QCOMPARE(reading.notWhole, 1);
    QCOMPARE((*table)[first].Callsign, QStringLiteral("BAW1"));
    // Notes come back cut to FieldLimit(16) characters, the same limit in all three kinds.
    QCOMPARE((*table)[first].Notes, QString(FieldLimit(16), QLatin1Char('N')));
    QCOMPARE((*table)[first + 1].Notes, QStringLiteral("NOTE DLH2"));
}

void TestSessionFile::numericFields_data()
{
    QTest::addColumn<QString>("inboundText");
    QTest::addColumn<QString>("handoffText");
    QTest::addColumn<int>("inbound");
    QTest::addColumn<int>("handoffState");
    QTest::addColumn<bool>("whole"); // both texts are numbers as a whole, within 16 bits
    // Inbound is value 9 and HandoffState value 16; each is read as a number, rounded to the
    // nearest integer with halves to even and kept to the 16-bit range.
    QTest::newRow("plain values") << "1" << "2" << 1 << 2 << true;
    QTest::newRow("empty texts") << "" << "" << 0 << 0 << false;
    // HandoffState takes the number at the start of its text and marks the line not whole; Inbound
    // instead reads 0 when letters follow, as the "1abc" row shows.
    QTest::newRow("state with letters after it") << "0" << "3abc" << 0 << 3 << false;
    QTest::newRow("state after blanks") << "0" << "  1" << 0 << 1 << true;
    // Letters first give no number, so the state reads 0.
    QTest::newRow("state with letters first") << "0" << "abc3" << 0 << 0 << false;
    QTest::newRow("inbound not a number") << "yes" << "0" << 0 << 0 << false;
    // Inbound reads 0 here, while the state text "3abc" gave 3.
    QTest::newRow("inbound with letters after it") << "1abc" << "0" << 0 << 0 << false;
    QTest::newRow("inbound between blanks") << " 1 " << "0" << 1 << 0 << true;
    // Halves go to the even neighbour: 0.5 to 0, 2.5 to 2, 1.5 to 2, -1.5 to -2.
    QTest::newRow("halves to the even neighbour") << "0.5" << "2.5" << 0 << 2 << true;
    QTest::newRow("odd halves round up") << "1.5" << "3.5x" << 2 << 4 << false;
    QTest::newRow("negative half") << "-0.5" << "-1.5" << 0 << -2 << true;
    QTest::newRow("exponent") << "1e0" << "2e0" << 1 << 2 << true;
    QTest::newRow("16-bit limits") << "32767" << "-32768" << 32767 << -32768 << true;
    // "32767.5" rounds to 32768, one past the 16-bit range, so it reads 0; "99999" is past the
    // range too.
    QTest::newRow("past 16 bits reads 0") << "32767.5" << "99999" << 0 << 0 << false;
    QTest::newRow("huge reads 0") << "1e300" << "-1e300" << 0 << 0 << false;
    QTest::newRow("beyond double reads 0") << "1e999" << "1e999" << 0 << 0 << false;
}

void TestSessionFile::numericFields()
{
    QFETCH(QString, inboundText);
    QFETCH(QString, handoffText);
    QFETCH(int, inbound);
    QFETCH(int, handoffState);
    QFETCH(bool, whole);
    QStringList values = SessionValues(QStringLiteral("BAW1"));
    values[9] = inboundText;
    values[16] = handoffText;
    auto table = NewTable();
    // Only values 9 and 16 differ from SessionValues, so whether the line is whole depends on
    // these two texts alone.
    const FileReading reading = LoadSessionBytes(*table, Line(values));
    QCOMPARE(reading.taken, 1);
    QCOMPARE(reading.notWhole, whole ? 0 : 1);
    QCOMPARE(int((*table)[0].Inbound), inbound);
    QCOMPARE(int((*table)[0].HandoffState), handoffState);
}

void TestSessionFile::valuesWithBreaksReadBackInPlace()
{
    auto table = NewTable();
    FlightRecord flight = SampleFlight(QStringLiteral("BAW1"), HandoffSent);
    // Line breaks, a TAB and runs of bars in a note must not break the line when written.
    flight.Notes = QStringLiteral("CLIMB\r\nLATER||SEE\tFILE|||END");
    flight.Fplan = QStringLiteral("5020\n5030\r5040");
    (*table)[0] = flight;
    (*table)[1] = SampleFlight(QStringLiteral("DLH2"), HandoffNone);
    (*table)[2] = SampleFlight(QStringLiteral("||"), HandoffNone); // a mistyped callsign is still a flight

    auto loaded = NewTable();
    // The writer cleans each value first, so the file reads back whole although the values
    // changed.
    QVERIFY(LoadSessionBytes(*loaded, SessionFileBytes(*table)).Whole());
    // Loading again over a table already loaded gives the same result, three flights taken.
    QCOMPARE(LoadSessionBytes(*loaded, SessionFileBytes(*table)).taken, 3);
    // A callsign made only of separator characters is written as "?", and the flight still comes
    // back.
    QCOMPARE((*loaded)[2].Callsign, QStringLiteral("?"));
    // CR, LF and TAB each become one blank, and runs of bars become one bar; that is the form the
    // loaded flight holds.
    flight.Notes = QStringLiteral("CLIMB  LATER|SEE FILE|END");
    flight.Fplan = QStringLiteral("5020 5030 5040");
    QCOMPARE(RecordFields((*loaded)[0]), RecordFields(flight));
    QCOMPARE(RecordFields((*loaded)[1]), RecordFields((*table)[1]));
}

void TestSessionFile::windows1252Notes()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);
    (*table)[0].Notes = QStringLiteral("\u00abRVSM\u00bb \u20ac");
    // The guillemets and the euro sign are written as one code-page byte each.
    QVERIFY(SessionFileBytes(*table).contains("||\xabRVSM\xbb \x80||"));
    (*table)[0].Selcal = QStringLiteral("A\u0142B\u4e2dC"); // no DOS end-of-file mark comes back as a control
    // Characters the code page lacks are written as "?".
    QVERIFY(SessionFileBytes(*table).contains("||A?B?C||"));

    // A hand-written line in code-page bytes; values 16 to 18 are "0" and two empty texts, then
    // the last separator, so HandoffTime reads empty.
    const QByteArray handWritten = "AFR1||5020||1234||350||82||5030||1310||5040||E||0||RTE||C||ABCD||LFPGKJFK||A388"
                                   "||\xab" "CALL\xbb caf\xe9||0||||||\r\n\r\n";
    auto loaded = NewTable();
    // Without a byte order mark, bytes are read as the code page, so 0xE9 becomes é.
    QCOMPARE(LoadSessionBytes(*loaded, handWritten).taken, 1);
    QCOMPARE((*loaded)[0].Notes, QStringLiteral("\u00ab" "CALL\u00bb caf\u00e9"));
    QCOMPARE((*loaded)[0].Eqpt, QStringLiteral("A388"));
    QCOMPARE((*loaded)[0].HandoffTime, QString());

    // An editor's byte order mark says the text is UTF-8.
    const QByteArray utf8 = "\xEF\xBB\xBF"
                             + QByteArray(handWritten).replace("\xab" "CALL\xbb caf\xe9", "\xc2\xab" "CALL\xc2\xbb caf\xc3\xa9");
    QCOMPARE(LoadSessionBytes(*loaded, utf8).taken, 1);
    QCOMPARE((*loaded)[0].Notes, QStringLiteral("\u00ab" "CALL\u00bb caf\u00e9"));
    // A field is read as within the whole text: a mark that begins it and a sequence cut by its end are characters.
    QCOMPARE(LoadSessionBytes(*loaded, QByteArray(utf8).replace("||ABCD||", "||\xEF\xBB\xBF" "AB\xc3||")).taken, 1);
    // Inside the UTF-8 text, the mark that opens the field and the lone lead byte cut off by "||"
    // each read as "?".
    QCOMPARE((*loaded)[0].Selcal, QStringLiteral("?AB?"));
}

// A first callsign that begins as a byte order mark does still comes back,
// every other field with it: the file goes as UTF-8 behind a mark of its own.
void TestSessionFile::callsignLikeAMarkComesBack()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("\u00ef\u00bb\u00bfX"), HandoffNone);
    (*table)[0].Notes = QStringLiteral("caf\u00e9 \u20ac");
    (*table)[1] = SampleFlight(QStringLiteral("\u00ef\u00bb"), HandoffNone);
    const QByteArray saved = SessionFileBytes(*table);
    // The file opens with the UTF-8 byte order mark and then the callsign's ï in UTF-8; written in
    // the code page, its first bytes would look like a mark and be dropped.
    QVERIFY(saved.startsWith("\xEF\xBB\xBF\xC3\xAF"));

    auto loaded = NewTable();
    QVERIFY(LoadSessionBytes(*loaded, saved).Whole());
    QCOMPARE(RecordFields((*loaded)[0]), RecordFields((*table)[0]));
    QCOMPARE(RecordFields((*loaded)[1]), RecordFields((*table)[1]));
    (*table)[0].Callsign = QStringLiteral("BAW1"); // any other first callsign: the code page as ever
    // With the callsign changed, the file goes back to code-page bytes, é as 0xE9 and the euro as
    // 0x80.
    QVERIFY(SessionFileBytes(*table).contains("||caf\xe9 \x80||"));
}

void TestSessionFile::nothingReachesTheHiddenSlot()
{
    QByteArray session;
    QByteArray csv = "h0\th1\th2";
    // 1002 lines for the session file, and 1002 rows after three header pieces for the CSV file.
    for (int line = 0; line < 1002; ++line) {
        session += Line(SessionValues(QStringLiteral("F%1").arg(line)));
        csv += "\tC," + QByteArray::number(line) + ",,,,,,,,,";
    }
    // A piece after the final TAB is never read and counts as not taken.
    csv += "\tlast";

    auto table = NewTable();
    const FileReading loaded = LoadSessionBytes(*table, session);
    QCOMPARE(loaded.taken, UsableSlots);
    QCOMPARE(loaded.notTaken, 2); // the lines past the table
    QCOMPARE((*table)[UsableSlots - 1].Callsign, QStringLiteral("F999"));
    QVERIFY(!(*table)[UsableSlots].InUse());

    auto imported = NewTable();
    const FileReading taken = ImportCsvBytes(*imported, csv);
    // Row n is piece n + 3, so slots 3 to UsableSlots - 1 take rows 0 to 996: UsableSlots - 3
    // rows.
    QCOMPARE(taken.taken, UsableSlots - 3);
    // Rows 997 to 1001 have no slot and "last" is never read: 5 + 1 = 6.
    QCOMPARE(taken.notTaken, 6); // the rows past the table and the piece after the last TAB
    QCOMPARE((*imported)[UsableSlots - 1].Callsign, QStringLiteral("996"));
    QVERIFY(!(*imported)[UsableSlots].InUse());
}

void TestSessionFile::csvExportRow()
{
    auto table = NewTable();
    (*table)[2] = SampleFlight(QStringLiteral("BAW1"), HandoffSent);
    (*table)[2].Notes = QStringLiteral("SEE\tFILE\r\nNEXT");
    (*table)[5] = SampleFlight(QStringLiteral("DLH2"), HandoffNone);
    (*table)[5].Wpt3.clear();
    // Each export row has 17 TAB-separated fields, free slots are skipped, an empty Wpt3 leaves
    // its column empty, and the note's TAB and line break become blanks; one more CR LF closes the
    // file.
    QCOMPARE(CsvFileBytes(*table),
             kCsvHeader + "C\tBAW1\tABCD\tB744\t\t\t\t5020\t1234\t350\t82\t5030\t1310\t5040\t\t\tSEE FILE  NEXT\r\n"
                          "C\tDLH2\tABCD\tB744\t\t\t\t5020\t1234\t350\t82\t5030\t1310\t\t\t\tNOTE DLH2\r\n"
                          "\r\n");
}

void TestSessionFile::csvImportRows()
{
    auto table = NewTable();
    (*table)[3] = SampleFlight(QStringLiteral(" afr3 "), HandoffReceived);
    (*table)[3].Serial = 7;
    (*table)[5] = SampleFlight(QStringLiteral("DLH5"), HandoffNone);
    // Eleven comma columns with no TAB; these headers do not match kCsvHeader, so the file is read
    // by position.
    const QByteArray header = "A,B,C,D,E,F,G,H,I,J,K"; // pieces 0 to 2 are never read
    // Pieces 3, 4, 5 and 6 go to slots 3, 4, 5 and 6; the twelfth column of piece 3 is ignored,
    // and piece 5's CR LF lies inside its note.
    const QByteArray bytes = header + "\t" + header + "\t" + header + "\t"
                           + "D, afr3 ,6020,0101,310,80,6030,0150,6040,EFGH,NEW \"NOTE\",EXTRA\t"
                           + "too,few\t"
                           + "X,,,,,,,,,,LINE\r\nBREAK\t"
                           + "1,2,3,4,5,6,7,8,9,10,11";

    const FileReading reading = ImportCsvBytes(*table, bytes);
    // Taken are piece 3, which rewrites the flight, and piece 5, whose empty callsign frees slot
    // 5.
    QCOMPARE(reading.taken, 2);
    QCOMPARE(reading.notTaken, 2); // the piece of too few columns, and the last one, never read

    // The row of the flight's own callsign rewrites its 11 fields; the rest stays, the serial is new.
    FlightRecord expected = SampleFlight(QStringLiteral(" afr3 "), HandoffReceived);
    expected.Track = QStringLiteral("D");
    expected.Wpt1 = QStringLiteral("6020");
    expected.Wpt1Z = QStringLiteral("0101");
    expected.FL = QStringLiteral("310");
    expected.Mach = QStringLiteral("80");
    expected.Wpt2 = QStringLiteral("6030");
    expected.Wpt2Z = QStringLiteral("0150");
    expected.Wpt3 = QStringLiteral("6040");
    expected.Selcal = QStringLiteral("EFGH");
    expected.Notes = QStringLiteral("NEW \"NOTE\"");
    QCOMPARE(RecordFields((*table)[3]), RecordFields(expected));
    // Besides the new serial, Track, the points and times, FL, Mach, Selcal and Notes come from
    // the row; quotes are kept as they stand and the callsign matches with its blanks.
    QVERIFY((*table)[3].Serial != 0 && (*table)[3].Serial != 7);
    QVERIFY(!(*table)[4].InUse());

    // An empty callsign column frees the slot whole: nothing of the flight or the row stays.
    QCOMPARE(RecordFields((*table)[5]), RecordFields(FlightRecord()));
    QCOMPARE((*table)[5].Serial, uint64_t(0));
    // The flight freed by the empty callsign is counted and named as replaced.
    QCOMPARE(reading.replaced, 1);
    QCOMPARE(reading.replacedNames, QStringList{QStringLiteral("DLH5")});
    QVERIFY(!(*table)[0].InUse());
    QVERIFY(!(*table)[6].InUse());
}

// A row by position goes into the slot of its number, free or held; a flight of
// another callsign is replaced by a new one, clean, and named, unless it is in
// transfer: then the row is not taken. A free slot's leftovers never reach a
// new flight.
void TestSessionFile::positionRowOverHeldFlight_data()
{
    QTest::addColumn<QString>("held");    // the callsign in slot 3, empty for a free slot
    QTest::addColumn<int>("state");       // its transfer state (a free slot's leftover)
    QTest::addColumn<QString>("row");     // the row's callsign
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("after");   // what slot 3 holds after: "new", "renewed", "kept", "free"
    QTest::addColumn<QString>("replaced"); // the flight named as replaced

    // A free slot is built as a flight with an empty callsign whose transfer state is left over; a
    // row there makes a new flight without that state.
    QTest::newRow("free slot") << "" << int(HandoffNone) << "AFR3" << true << "new" << "";
    QTest::newRow("free slot left sent") << "" << int(HandoffSent) << "KLM8" << true << "new" << "";
    QTest::newRow("own flight, same callsign") << "BAW3" << int(HandoffNone) << "BAW3" << true << "renewed" << "";
    QTest::newRow("pending flight, same callsign") << "BAW3" << int(HandoffPending) << "BAW3" << true << "renewed" << "";
    QTest::newRow("own flight, another callsign") << "BAW3" << int(HandoffNone) << "AFR3" << true << "new" << "BAW3";
    QTest::newRow("accepted flight, another callsign") << "BAW3" << int(HandoffReceived) << "AFR3" << true << "new"
                                                       << "BAW3";
    QTest::newRow("pending flight, another callsign") << "BAW3" << int(HandoffPending) << "AFR3" << false << "kept"
                                                      << "";
    QTest::newRow("sent flight, another callsign") << "BAW3" << int(HandoffSent) << "AFR3" << false << "kept" << "";
    // A state matching no known value is treated as in transfer: the row is not taken.
    QTest::newRow("flight of an unknown state") << "BAW3" << 7 << "AFR3" << false << "kept" << "";
    // An empty callsign frees an own flight and names it; a flight in transfer is kept instead.
    QTest::newRow("own flight, no callsign") << "BAW3" << int(HandoffNone) << "" << true << "free" << "BAW3";
    QTest::newRow("sent flight, no callsign") << "BAW3" << int(HandoffSent) << "" << false << "kept" << "";
    QTest::newRow("free slot left pending, no callsign") << "" << int(HandoffPending) << "" << true << "free" << "";
}

void TestSessionFile::positionRowOverHeldFlight()
{
    QFETCH(QString, held);
    QFETCH(int, state);
    QFETCH(QString, row);
    QFETCH(bool, taken);
    QFETCH(QString, after);
    QFETCH(QString, replaced);
    auto table = NewTable();
    // Serial 0 marks the free slot and 7 a held flight, so a new serial can be told apart from the
    // old one.
    FlightRecord flight = SampleFlight(held, int16_t(state));
    flight.Serial = held.isEmpty() ? 0 : 7;
    (*table)[3] = flight;

    // Pieces 0 to 2 are skipped, so the row, the fourth piece, goes to slot 3; the trailing TAB
    // keeps it from being the last piece.
    const FileReading reading = ImportCsvBytes(*table, "h0\th1\th2\tD," + row.toLatin1() + ",6020,,,,,,,,ROW\t");

    QCOMPARE(reading.taken, taken ? 1 : 0);
    QCOMPARE(reading.notTaken, taken ? 0 : 1);
    QCOMPARE(reading.replaced, replaced.isEmpty() ? 0 : 1);
    QCOMPARE(reading.replacedNames, replaced.isEmpty() ? QStringList() : QStringList{replaced});
    const FlightRecord &now = (*table)[3];
    if (after == QLatin1String("kept")) {
        QCOMPARE(RecordFields(now), RecordFields(flight));
        QCOMPARE(now.Serial, flight.Serial);
        return;
    }
    if (after == QLatin1String("free")) {
        QCOMPARE(RecordFields(now), RecordFields(FlightRecord()));
        QCOMPARE(now.Serial, uint64_t(0));
        return;
    }
    QVERIFY(now.Serial != 0 && now.Serial != flight.Serial);
    QCOMPARE(now.Callsign, row);
    QCOMPARE(now.Wpt1, QStringLiteral("6020"));
    QCOMPARE(now.Notes, QStringLiteral("ROW"));
    const bool renewed = after == QLatin1String("renewed");
    // A renewed flight keeps what the row does not carry (Fplan, transfer state and peer,
    // Inbound), while a new one starts with them reset.
    QCOMPARE(now.Fplan, renewed ? flight.Fplan : QString());
    QCOMPARE(now.HandoffState, renewed ? flight.HandoffState : int16_t(HandoffNone));
    QCOMPARE(now.HandoffPeer, renewed ? flight.HandoffPeer : QString());
    QCOMPARE(now.Inbound, renewed ? flight.Inbound : int16_t(0));
}

// Every piece from the fourth on that the position layout does not take is
// counted, the last one included; pieces of blanks and line breaks hold
// nothing to lose.
void TestSessionFile::positionPiecesNotTaken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("notTaken");
    const QByteArray row = "C,BAW1,,,,,,,,,N";
    // The empty piece after the last TAB holds nothing, so it is not counted.
    QTest::newRow("rows only, empty last piece") << "h0\th1\th2\t" + row + "\t" + row + "\t" << 2 << 0;
    QTest::newRow("first three pieces never counted") << QByteArray("a\tb\tc") << 0 << 0;
    // A piece with fewer than eleven columns is not a row and is counted.
    QTest::newRow("a piece of too few columns") << QByteArray("h0\th1\th2\tC,BAW1\t") << 0 << 1;
    // Four empty columns are still too few, and commas count as content.
    QTest::newRow("a piece of commas") << QByteArray("h0\th1\th2\t,,,\t") << 0 << 1;
    // Pieces of only blanks and line breaks are never counted, not even the last.
    QTest::newRow("blanks and line breaks aside") << QByteArray("h0\th1\th2\t \r\n\t\t\r\n") << 0 << 0;
    QTest::newRow("the last piece, never read") << "h0\th1\th2\t" + row << 0 << 1;
    // Piece 3, "NOTE,A,,,,,,,,," plus "\r\nC", has eleven columns and is taken as callsign A;
    // "DLH2" is too short and the last piece is never read, so notTaken is 2.
    QTest::newRow("a note of ten commas forms a row") << QByteArray("h0\th1\th2\tNOTE,A,,,,,,,,,\r\nC\tDLH2\tDONE\r\n") << 1 << 2;
}

void TestSessionFile::positionPiecesNotTaken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, taken);
    QFETCH(int, notTaken);
    auto table = NewTable();
    const FileReading reading = ImportCsvBytes(*table, bytes);
    QCOMPARE(reading.taken, taken);
    QCOMPARE(reading.notTaken, notTaken);
}

void TestSessionFile::csvWithoutTabImportsNothing()
{
    auto table = NewTable();
    // With no TAB the whole file is piece 0, a skipped header, so nothing is read.
    QCOMPARE(ImportCsvBytes(*table, "A,B,C,D,E,F,G,H,I,J,K\r\nA,B,C,D,E,F,G,H,I,J,K\r\n").taken, 0);
    for (int slot = 0; slot < 4; ++slot)
        QVERIFY((*table)[slot].Track.isEmpty());
}

void TestSessionFile::exportedFlightsComeBack()
{
    auto saved = NewTable();
    (*saved)[3] = SampleFlight(QStringLiteral("BAW3"), HandoffPending);
    (*saved)[7] = SampleFlight(QStringLiteral("DLH7"), HandoffNone);
    (*saved)[7].Notes = QStringLiteral("CLIMB, THEN \"DIRECT\"; \u00e9t\u00e9");
    (*saved)[7].Wpt3.clear();
    (*saved)[12] = SampleFlight(QStringLiteral("AFR12"), HandoffSent);
    (*saved)[12].Eqpt = QStringLiteral("A388");
    // Blanks are data: a note's trailing ones, and a callsign of a blank (a peer's TAB) is a flight.
    (*saved)[13] = SampleFlight(QStringLiteral(" "), HandoffNone);
    (*saved)[13].Notes = QStringLiteral("CLIMB  ");
    (*saved)[14].Callsign = QStringLiteral(" ");

    auto fresh = NewTable();
    const FileReading reading = ImportCsvBytes(*fresh, CsvFileBytes(*saved));

    // Five flights come back in slots 0 to 4 in slot order, including slot 14, which held only a
    // blank callsign.
    QCOMPARE(reading.taken, 5);
    QVERIFY(reading.Whole());
    QCOMPARE(ExportedFields((*fresh)[0]), ExportedFields((*saved)[3]));
    QCOMPARE(ExportedFields((*fresh)[1]), ExportedFields((*saved)[7]));
    QCOMPARE(ExportedFields((*fresh)[2]), ExportedFields((*saved)[12]));
    QCOMPARE(ExportedFields((*fresh)[3]), ExportedFields((*saved)[13]));
    QCOMPARE(ExportedFields((*fresh)[4]), ExportedFields((*saved)[14]));
    QVERIFY(!(*fresh)[5].InUse());
    // Exporting the reloaded table gives the same bytes, so the trailing blanks and the blank
    // callsigns survive.
    QCOMPARE(CsvFileBytes(*fresh), CsvFileBytes(*saved));
    // What the export does not carry stays as a new flight has it.
    QCOMPARE((*fresh)[0].HandoffState, int16_t(HandoffNone));
    QCOMPARE((*fresh)[0].Fplan, QString());
}

// Held flights take their own rows and keep what the file does not carry; a
// new flight takes the lowest free slot and none of what that slot held. Each
// row takes a flight this import has not yet written, so that two rows of one
// callsign come back as two flights.
void TestSessionFile::exportRowsGoByCallsign()
{
    auto saved = NewTable();
    (*saved)[0] = SampleFlight(QStringLiteral("DLH7"), HandoffNone);
    (*saved)[1] = SampleFlight(QStringLiteral("BAW3"), HandoffNone);
    (*saved)[1].Wpt1 = QStringLiteral("5040");
    (*saved)[1].Notes = QStringLiteral("FROM FILE");
    (*saved)[2] = SampleFlight(QStringLiteral("AFR5"), HandoffNone);
    (*saved)[3] = SampleFlight(QStringLiteral("DLH7"), HandoffNone); // the same callsign again
    (*saved)[3].FL = QStringLiteral("370");
    (*saved)[4] = SampleFlight(QStringLiteral("BAW3"), HandoffNone);
    (*saved)[4].Notes = QStringLiteral("SECOND ROW");

    auto table = NewTable();
    const FlightRecord klm = SampleFlight(QStringLiteral("KLM9"), HandoffReceived);
    (*table)[0] = klm;
    (*table)[1].Callsign.clear(); // free, with what a flight that left it held
    (*table)[1].HandoffState = HandoffPending;
    (*table)[1].HandoffPeer = QStringLiteral("EGGX");
    (*table)[1].Fplan = QStringLiteral("OLD ROUTE");
    (*table)[1].Inbound = 1;
    (*table)[1].Lat = 52.5;
    FlightRecord baw = SampleFlight(QStringLiteral("BAW3"), HandoffPending);
    baw.Fplan = QStringLiteral("HELD ROUTE");
    (*table)[2] = baw;
    (*table)[4] = baw; // the same callsign twice: each takes one row, the lower slot first
    (*table)[4].Notes = QStringLiteral("SECOND");

    // Slot 0's callsign has no row and is left unchanged, and slot 1 is free apart from its
    // leftovers.
    const FileReading reading = ImportCsvBytes(*table, CsvFileBytes(*saved));
    QCOMPARE(reading.taken, 5);
    QVERIFY(reading.Whole());

    QCOMPARE(RecordFields((*table)[0]), RecordFields(klm));
    // Fields cleared here are the ones the export does not carry, so a new flight holds them empty
    // or at zero.
    FlightRecord dlh = (*saved)[0];
    dlh.Direction.clear();
    dlh.Inbound = 0;
    dlh.Fplan.clear();
    dlh.OrigDest.clear();
    dlh.HandoffState = HandoffNone;
    dlh.HandoffPeer.clear();
    dlh.HandoffTime.clear();
    // The first DLH7 row has no held flight, so it becomes a new flight in slot 1, the lowest free
    // slot, with none of its leftovers.
    QCOMPARE(RecordFields((*table)[1]), RecordFields(dlh));
    QCOMPARE((*table)[1].Lat, PositionUnknown); // a new flight starts clean, its position waits for the next tick
    QVERIFY((*table)[1].Serial != 0);
    baw.Wpt1 = QStringLiteral("5040");
    baw.Notes = QStringLiteral("FROM FILE");
    QCOMPARE(RecordFields((*table)[2]), RecordFields(baw));
    // AFR5 is new and takes slot 3; slot 4 is held by the second BAW3.
    QCOMPARE(ExportedFields((*table)[3]), ExportedFields((*saved)[2]));
    QCOMPARE(ExportedFields((*table)[4]), ExportedFields((*saved)[4]));
    QCOMPARE((*table)[4].Fplan, QStringLiteral("HELD ROUTE"));
    // The second DLH7 row cannot take slot 1, already written by this import, so it becomes a new
    // flight in slot 5, the lowest free slot left.
    QCOMPARE(ExportedFields((*table)[5]), ExportedFields((*saved)[3]));
    QVERIFY(!(*table)[6].InUse());
}

// With the table full a row is taken only by a held flight of its callsign,
// however that callsign is written: plain, beyond ASCII, or one whose "?" a
// plain callsign also reads as.
void TestSessionFile::exportRowsIntoFullTable()
{
    auto saved = NewTable();
    // Rows 0 to 6; with every usable slot held, only rows whose callsign matches a flight not yet
    // written can be taken.
    const QStringList callsigns = {"NEW1", "F500", "\u20ac1", "?1", "\u20ac1", "NEW2", "F500"};
    for (int row = 0; row < callsigns.size(); ++row) {
        (*saved)[row] = SampleFlight(callsigns[row], HandoffNone);
        (*saved)[row].Notes = QStringLiteral("ROW %1").arg(row);
    }
    auto table = NewTable();
    for (int slot = 0; slot < UsableSlots; ++slot)
        (*table)[slot].Callsign = QStringLiteral("F%1").arg(slot);
    (*table)[7].Callsign = QStringLiteral("?1");
    (*table)[8].Callsign = QStringLiteral("\u20ac1");

    const FileReading reading = ImportCsvBytes(*table, CsvFileBytes(*saved));

    // Taken are F500 (row 1), € 1 (row 2) and ?1 (row 3); NEW1, NEW2, the second € 1 and the
    // second F500 have no slot left.
    QCOMPARE(reading.taken, 3);
    QCOMPARE(reading.notTaken, 4);
    // Each held flight takes its row by callsign, so the notes show which row reached which slot.
    QCOMPARE((*table)[500].Notes, QStringLiteral("ROW 1"));
    QCOMPARE((*table)[8].Notes, QStringLiteral("ROW 2"));
    QCOMPARE((*table)[7].Notes, QStringLiteral("ROW 3"));
    QVERIFY(!(*table)[UsableSlots].InUse());
    QCOMPARE(FindFirstSlot(*table, QStringLiteral("NEW1")), -1);
}

// A file that starts with the export's header lines, however an editor left
// them, is read by callsign only: its rows of 17 fields come back, every other
// row is counted. Any other file is read by position, chunks between TABs,
// where a row's notes holding commas would land in a slot of their own.
void TestSessionFile::csvFileKinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("callsigns"); // slots 0, 1 and 16 afterwards
    QTest::addColumn<int>("notTaken");
    QTest::addColumn<int>("notWhole");

    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("A"), HandoffNone);
    (*table)[0].Notes = QStringLiteral("X,Y,,,,,,,,,");
    (*table)[5] = SampleFlight(QStringLiteral("B"), HandoffNone);
    const QByteArray exported = CsvFileBytes(*table);
    const QStringList byCallsign = {"A", "B", ""};
    const QStringList onlyA = {"A", "", ""};
    const QStringList byPosition = {"", "", "Y"};
    const auto edited = [&](const QByteArray &from, const QByteArray &to) { return QByteArray(exported).replace(from, to); };
    QTest::newRow("as exported") << exported << byCallsign << 0 << 0;
    QTest::newRow("empty lines between rows") << edited("\tX,Y,,,,,,,,,\r\n", "\tX,Y,,,,,,,,,\r\n\r\n\r\n") << byCallsign << 0 << 0;
    // In the export layout a line holding only a blank is counted as not taken, unlike an empty
    // line.
    QTest::newRow("a line of a blank between rows") << edited("\tX,Y,,,,,,,,,\r\n", "\tX,Y,,,,,,,,,\r\n \r\n") << byCallsign
                                                    << 1 << 0;
    QTest::newRow("no row") << CsvFileBytes(*NewTable()) << QStringList{"", "", ""} << 0 << 0;
    // Dropping the two final CR LFs still reads B's row, unlike the session file's last line
    // without CR LF.
    QTest::newRow("last row without a line end") << exported.chopped(4) << byCallsign << 0 << 0;
    QTest::newRow("UTF-8 byte order mark") << "\xEF\xBB\xBF" + exported << byCallsign << 0 << 0;
    QTest::newRow("LF line ends") << edited("\r\n", "\n") << byCallsign << 0 << 0;
    QTest::newRow("CR line ends") << edited("\r\n", "\r") << byCallsign << 0 << 0;
    QTest::newRow("header lines with trailing blanks")
        << edited("Station,,,,,,,,,,\r\n", "Station,,,,,,,,,, \t\r\n").replace("Details\r\n", "Details \r\n")
        << byCallsign << 0 << 0;
    QTest::newRow("a row with a trailing TAB") << edited("NOTE B\r\n", "NOTE B\t\r\n") << byCallsign << 0 << 0;
    // The TAB followed by a blank gives an 18th field, so B's row is refused.
    QTest::newRow("a row with a trailing TAB and blank") << edited("NOTE B\r\n", "NOTE B\t \r\n") << onlyA << 1 << 0;
    QTest::newRow("a row with a trailing blank: part of its note") << edited("NOTE B\r\n", "NOTE B \r\n") << byCallsign
                                                                   << 0 << 0;
    // Removing one TAB merges two fields, and a row of any count but 17 is not taken.
    QTest::newRow("a row of 16 fields") << edited("\tNOTE B", "NOTE B") << onlyA << 1 << 0;
    QTest::newRow("a row of 18 fields") << edited("NOTE B", "NOTE\tB") << onlyA << 1 << 0;
    QTest::newRow("a garbage line") << edited("\r\n\r\n", "\r\ngarbage\r\n\r\n") << byCallsign << 1 << 0;
    // An empty callsign column makes the row not taken, while by position it frees the slot.
    QTest::newRow("a row of no callsign") << edited("\tB\t", "\t\t") << onlyA << 1 << 0;
    // A blank callsign is a flight and is taken as it stands.
    QTest::newRow("a row of a blank callsign") << edited("\tB\t", "\t \t") << QStringList{"A", " ", ""} << 0 << 0;
    // Text where the export writes nothing is taken but marks the row as not read whole.
    QTest::newRow("text in a column the export leaves empty") << edited("\t\t\tNOTE B", "\tX\t\tNOTE B") << byCallsign
                                                                  << 0 << 1;
    // Every piece from the fourth on that holds more than blanks and is no row is counted.
    QTest::newRow("header changed") << edited("Station", "Stations") << byPosition << 19 << 0;
    // Read by position, piece 0 is "C" and piece 16 is A's note with "\r\nC", whose second column,
    // Y, makes it a row for slot 16.
    QTest::newRow("header lines gone") << exported.sliced(exported.indexOf("C\tA")) << byPosition << 19 << 0;
}

void TestSessionFile::csvFileKinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, callsigns);
    QFETCH(int, notTaken);
    QFETCH(int, notWhole);
    auto table = NewTable();
    const FileReading reading = ImportCsvBytes(*table, bytes);
    // Slot 16 is checked for the by-position reading of A's note.
    QCOMPARE((QStringList{(*table)[0].Callsign, (*table)[1].Callsign, (*table)[16].Callsign}), callsigns);
    QCOMPARE(reading.notTaken, notTaken);
    QCOMPARE(reading.notWhole, notWhole);
    // Read by callsign, A's note keeps its commas as one field.
    if (callsigns.first() == QLatin1String("A"))
        QCOMPARE((*table)[0].Notes, QStringLiteral("X,Y,,,,,,,,,"));
}

// Pieces of any size, cutting a separator, a line end or the byte order mark,
// read as the whole bytes do.
void TestSessionFile::readInPieces_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray session;
    // Every seventh line is replaced by an empty line and "|\r|x", junk that shifts the numbering,
    // and 1003 lines run past the table.
    for (int line = 0; line < 1003; ++line)
        session += line % 7 == 3 ? QByteArray("\r\n|\r|x\r\n") : Line(SessionValues(QStringLiteral("F%1").arg(line)));
    auto held = NewTable();
    (*held)[0] = SampleFlight(QStringLiteral("BAW3"), HandoffNone);
    (*held)[0].Notes = QStringLiteral("SEE,,,,,,,,,,  ");
    (*held)[1] = SampleFlight(QStringLiteral(" "), HandoffNone);
    (*held)[2] = SampleFlight(QStringLiteral("DLH4"), HandoffNone);
    const QByteArray exported = CsvFileBytes(*held);
    QByteArray position = "h0\th1\th2";
    // Pieces 3 to 1009: multiples of 5 are blank pieces, the others are rows of callsign P(piece %
    // 9) with a twelfth column, so piece 4 renews the pending P4 while pieces 3 and 6 replace DLH4
    // and AFR6.
    for (int piece = 3; piece < 1010; ++piece)
        position += piece % 5 == 0 ? QByteArray("\t \r\n") : "\tC,P" + QByteArray::number(piece % 9) + ",,,,,,,,,N,X";

    QTest::newRow("session file") << false << session;
    // The first 2000 bytes cut the text in the middle of a line.
    QTest::newRow("session file with a byte order mark") << false << "\xEF\xBB\xBF" + session.first(2000);
    QTest::newRow("export, CR LF") << true << exported;
    QTest::newRow("export, CR, a byte order mark") << true << "\xEF\xBB\xBF" + QByteArray(exported).replace("\r\n", "\r");
    // The file is cut after 120 bytes.
    QTest::newRow("export, header cut short") << true << exported.first(120);
    QTest::newRow("by position, past the table") << true << position;
}

void TestSessionFile::readInPieces()
{
    QFETCH(bool, csv);
    QFETCH(QByteArray, bytes);
    // Each run starts from an equal table with held, pending and own flights, so replacements
    // happen alike.
    const auto heldTable = [] {
        auto table = NewTable();
        (*table)[3] = SampleFlight(QStringLiteral("DLH4"), HandoffNone);
        (*table)[4] = SampleFlight(QStringLiteral("P4"), HandoffPending);
        (*table)[6] = SampleFlight(QStringLiteral("AFR6"), HandoffNone);
        return table;
    };
    auto whole = heldTable();
    const FileReading expected = csv ? ImportCsvBytes(*whole, bytes) : LoadSessionBytes(*whole, bytes);
    // Piece sizes of 1, 2 and 3 bytes cut through "||", CR LF, TAB and the three mark bytes; 1000
    // cuts the file in few places.
    for (const qsizetype size : {1, 2, 3, 7, 1000}) {
        auto table = heldTable();
        const auto read = [&](auto reader) {
            for (qsizetype at = 0; at < bytes.size(); at += size)
                reader.Feed(QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at)));
            return reader.Finish();
        };
        // The reader is fed its pieces in order, and Finish gives the FileReading and makes the
        // changes to the table.
        const FileReading reading = csv ? read(CsvImport(*table)) : read(SessionLoad(*table));
        QCOMPARE(reading.taken, expected.taken);
        QCOMPARE(reading.notTaken, expected.notTaken);
        QCOMPARE(reading.notWhole, expected.notWhole);
        QCOMPARE(reading.replacedNames, expected.replacedNames);
        // Comparing both file forms checks the whole table, not only the counts.
        QCOMPARE(SessionFileBytes(*table), SessionFileBytes(*whole));
        QCOMPARE(CsvFileBytes(*table), CsvFileBytes(*whole));
    }
}

// A read that fails midway never comes to Finish: the table stays as it was,
// so that nothing of the file is half taken and the whole file is kept.
void TestSessionFile::unfinishedReadingChangesNothing()
{
    auto table = NewTable();
    (*table)[0] = SampleFlight(QStringLiteral("BAW1"), HandoffPending);
    (*table)[1] = SampleFlight(QStringLiteral("DLH2"), HandoffNone);
    const QByteArray before = SessionFileBytes(*table);
    auto other = NewTable();
    (*other)[0] = SampleFlight(QStringLiteral("AFR9"), HandoffNone);
    (*other)[1] = SampleFlight(QStringLiteral("DLH2"), HandoffNone);
    (*other)[1].Notes = QStringLiteral("FROM FILE");
    {
        // Three readers at once on one table, each fed a file that would change it, and none
        // finished.
        SessionLoad load(*table);
        load.Feed(SessionFileBytes(*other));
        CsvImport exported(*table);
        exported.Feed(CsvFileBytes(*other));
        CsvImport byPosition(*table);
        byPosition.Feed("h0\th1\th2\tC,AFR9,,,,,,,,,\tC,KLM1,,,,,,,,,\t");
    }
    // Readers that end without Finish leave every slot as it was.
    QCOMPARE(SessionFileBytes(*table), before);
}

void TestSessionFile::saveWritesBothFiles()
{
    QTemporaryDir dir;
    // A longer old file shows that the new file replaces it whole, with no old bytes left at its
    // end.
    WriteFile(SessionFilePath(dir.path()), "old session, longer than the new one\r\n");
    auto table = NewTable();
    (*table)[4] = SampleFlight(QStringLiteral("BAW1"), HandoffNone);

    const SaveResult result = SaveSessionFiles(*table, dir.path());
    QVERIFY2(result.session.ok, qPrintable(result.session.error));
    QVERIFY2(result.csv.ok, qPrintable(result.csv.error));
    // On success both errors are empty.
    QVERIFY(result.session.error.isEmpty() && result.csv.error.isEmpty());
    QCOMPARE(ReadFile(SessionFilePath(dir.path())), SessionFileBytes(*table));
    QCOMPARE(ReadFile(CsvFilePath(dir.path())), CsvFileBytes(*table));
    // Only the two files remain, so nothing written along the way is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"quor.csv", "quor.dat"}));
    // Called without a folder, the paths are relative to the working directory.
    QCOMPARE(SessionFilePath(), QStringLiteral("resources/quor.dat"));
    QCOMPARE(CsvFilePath(), QStringLiteral("resources/quor.csv"));
}

void TestSessionFile::missingFolderFailsAndIsNotCreated()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("resources"));
    // The folder does not exist, so the session file cannot be opened.
    const SaveResult result = SaveSessionFiles(*SampleTable(), folder);
    QVERIFY(!result.session.ok);
    QVERIFY2(result.session.error.startsWith(SessionFilePath(folder) + QStringLiteral(": "))
                 && result.session.error.size() > SessionFilePath(folder).size() + 2,
             qPrintable(result.session.error));
    // The CSV file is not attempted after the session file fails: ok is false and there is no
    // error.
    QVERIFY(!result.csv.ok && result.csv.error.isEmpty()); // not tried
    // Saving never creates the missing folder.
    QVERIFY(!QDir(folder).exists());
}

void TestSessionFile::blockedFileFailsAndKeepsOldFiles_data()
{
    QTest::addColumn<QString>("blockedName"); // a folder stands where this file should be
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<QByteArray>("otherBytes");
    QTest::addColumn<bool>("sessionSaved");
    QTest::newRow("session file blocked: CSV not rewritten") << "quor.dat" << "quor.csv" << kOldBytes << false;
    QTest::newRow("CSV file blocked: session file saved")
        << "quor.csv" << "quor.dat" << SessionFileBytes(*SampleTable()) << true;
}

void TestSessionFile::blockedFileFailsAndKeepsOldFiles()
{
    QFETCH(QString, blockedName);
    QFETCH(QString, otherName);
    QFETCH(QByteArray, otherBytes);
    QFETCH(bool, sessionSaved);
    QTemporaryDir dir;
    // A folder where the file should be makes writing that file fail.
    QVERIFY(QDir(dir.path()).mkdir(blockedName));
    WriteFile(dir.filePath(otherName), kOldBytes);

    const SaveResult result = SaveSessionFiles(*SampleTable(), dir.path());
    QCOMPARE(result.session.ok, sessionSaved);
    // The failed outcome is the session file's when it failed, or the CSV file's when the session
    // file was saved.
    const FileOutcome &failed = sessionSaved ? result.csv : result.session;
    QVERIFY(!failed.ok);
    const QString prefix = dir.filePath(blockedName) + QStringLiteral(": ");
    QVERIFY2(failed.error.startsWith(prefix) && failed.error.size() > prefix.size(), qPrintable(failed.error));
    // A failed session file means the CSV file is not attempted, so its old bytes stay.
    if (!sessionSaved)
        QVERIFY(!result.csv.ok && result.csv.error.isEmpty());
    QCOMPARE(ReadFile(dir.filePath(otherName)), otherBytes);
    QVERIFY(QFileInfo(dir.filePath(blockedName)).isDir());
    // The blocking folder and the other file are all the folder holds.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

void TestSessionFile::filesToKeepAreMovedAsideFirst_data()
{
    QTest::addColumn<QString>("keptName");
    QTest::addColumn<bool>("moves"); // the move aside succeeds
    QTest::addColumn<bool>("exists");
    QTest::newRow("session file kept") << "quor.dat" << true << true;
    QTest::newRow("CSV file kept") << "quor.csv" << true << true;
    QTest::newRow("session file not moved: not replaced") << "quor.dat" << false << true;
    QTest::newRow("CSV file not moved: not replaced") << "quor.csv" << false << true;
    QTest::newRow("file to keep gone meanwhile") << "quor.dat" << true << false;
}

void TestSessionFile::filesToKeepAreMovedAsideFirst()
{
    QFETCH(QString, keptName);
    QFETCH(bool, moves);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString kept = dir.filePath(keptName);
    if (exists)
        WriteFile(kept, kOldBytes);
    int moved = 0;
    // Counts each call and either moves the file by KeepAside or returns a failure whose error
    // states why.
    const FileKeeper keeper = [&](const QString &path) {
        ++moved;
        KeptAside result;
        result.error = path + QStringLiteral(": Read-only file system");
        return moves ? KeepAside(path) : result;
    };
    const auto table = SampleTable();

    const SaveResult result = SaveSessionFiles(*table, dir.path(), {kept}, keeper);

    // The keeper is called only for a file to keep that exists.
    QCOMPARE(moved, exists ? 1 : 0);
    const WrittenFile &file = keptName == QLatin1String("quor.dat") ? result.session : result.csv;
    QCOMPARE(file.ok, moves);
    // A moved file gets ".unread1" after its name, and keptAs reports that path.
    QCOMPARE(file.keptAs, moves && exists ? kept + QStringLiteral(".unread1") : QString());
    // Reading a missing file gives empty bytes, so a refused move leaves no ".unread1" file.
    QCOMPARE(ReadFile(kept + QStringLiteral(".unread1")), moves && exists ? kOldBytes : QByteArray());
    const QByteArray written = keptName == QLatin1String("quor.dat") ? SessionFileBytes(*table) : CsvFileBytes(*table);
    QCOMPARE(ReadFile(kept), moves ? written : kOldBytes);
    if (!moves) {
        // The error states that the file was to be kept, quotes the keeper's error in parentheses
        // and says it was not replaced.
        QCOMPARE(file.error, kept + QStringLiteral(": to be kept, but not moved aside (") + kept
                                 + QStringLiteral(": Read-only file system), so not replaced"));
        // Nothing half-written is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(keptName), QStringList{keptName});
    }
}

void TestSessionFile::failedWriteKeepsOldSessionFile_data()
{
    QTest::addColumn<bool>("toKeep"); // the old file is one to move aside
    QTest::newRow("old file replaced") << false;
    QTest::newRow("old file to be kept") << true;
}

// A write that fails (a file size limit, as a full disk) leaves the old file
// where it was, moves nothing aside and says why in the system's own words.
void TestSessionFile::failedWriteKeepsOldSessionFile()
{
    QFETCH(bool, toKeep);
    QTemporaryDir dir;
    const QString path = SessionFilePath(dir.path());
    WriteFile(path, kOldBytes);
    const auto table = SampleTable();

    SaveResult result;
    {
        // The limit holds only for this block, equal to the old file's size, less than the new
        // session file needs.
        const FileSizeLimit limit(kOldBytes.size());
        // With toKeep, the old session file is to be moved aside, yet the failed write must leave
        // it in place.
        result = SaveSessionFiles(*table, dir.path(), toKeep ? QStringList{path} : QStringList{});
    }
    QVERIFY(!result.session.ok);
    // The error is the path, ": ", then the system's text for EFBIG.
    QCOMPARE(result.session.error, path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(ReadFile(path), kOldBytes);
    // Only the old session file is left: no ".unread1" file, no partly written file and no CSV
    // file, since it is not attempted.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"quor.dat"});
}

QTEST_APPLESS_MAIN(TestSessionFile)
#include "test_session_file.moc"
