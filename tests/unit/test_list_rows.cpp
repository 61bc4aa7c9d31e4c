/*
 * Tests the list builders. Fixed header and separator lines, single columns, the FLAGS column in
 * each FlagsStyle and whole rows are each checked against exact text. The line lists built from a
 * FlightTable are also covered: main, alphabetical, time, inbound and transfers. Make, Flight and
 * Inbound build records from short "Field=value" text. TableOf copies them into the first slots of
 * a new table. Shape turns each produced line into a name or a callsign, so the expected lists
 * stay short while still checking order, filtering and section layout.
 */
#include "codepage.h"
#include "list_rows.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"

#include <QtTest>
#include <algorithm>
#include <memory>

// Both types are used as QTest data columns, so QFETCH needs them registered as metatypes.
Q_DECLARE_METATYPE(FlightRecord)
Q_DECLARE_METATYPE(FlagsStyle)

namespace {

QString Dashes(int count)
{
    return QString(count, QLatin1Char('-'));
}

// The expected conflict flag is one code-page byte passed through FromCodePage, not a QString
// literal.
QString ConflictMark()
{
    return FromCodePage(QByteArray(1, '\xAB'));
}

// A record from "Field=value|Field=value" over the fields the lists read.
FlightRecord Make(const QString &fields)
{
    // Pointers to members let one lookup assign any text field. The numeric fields (Inbound,
    // HandoffState, ConflictCount) are handled apart below.
    static const QHash<QString, QString FlightRecord::*> texts = {
        {"Callsign", &FlightRecord::Callsign}, {"Wpt1", &FlightRecord::Wpt1}, {"Wpt1Z", &FlightRecord::Wpt1Z},
        {"Wpt2", &FlightRecord::Wpt2},         {"Wpt2Z", &FlightRecord::Wpt2Z}, {"FL", &FlightRecord::FL},
        {"Mach", &FlightRecord::Mach},         {"Direction", &FlightRecord::Direction}, {"Track", &FlightRecord::Track},
        {"Notes", &FlightRecord::Notes},       {"HandoffPeer", &FlightRecord::HandoffPeer},
    };
    FlightRecord flight;
    // Pairs are split on '|', so no value given here can itself contain '|'.
    for (const QString &pair : fields.split('|')) {
        // The key is the text before the first '=' and the value is everything after it, so a
        // value may contain '='.
        const QString key = pair.section('=', 0, 0);
        const QString value = pair.section('=', 1);
        // toShort and toInt give 0 for text that is not a number, which leaves the flag or count
        // unset.
        if (key == "Inbound")
            flight.Inbound = value.toShort();
        else if (key == "HandoffState")
            flight.HandoffState = value.toShort();
        else if (key == "ConflictCount")
            flight.ConflictCount = value.toInt();
        else if (texts.contains(key))
            flight.*texts.value(key) = value;
        else
            qFatal("unknown field %s", qPrintable(key));
    }
    return flight;
}

// A listed flight whose columns have the usual widths.
FlightRecord Flight(const QString &callsign, const QString &level, const QString &track = QStringLiteral("A"), int16_t handoff = HandoffNone)
{
    // Fixed next point, estimate, Mach and direction W, so the flags and columns of every such
    // flight differ only by callsign, level, track and handoff state.
    FlightRecord flight = Make("Wpt2=ERAKA|Wpt2Z=1000|Mach=82|Direction=W");
    flight.Callsign = callsign;
    flight.FL = level;
    flight.Track = track;
    flight.HandoffState = handoff;
    return flight;
}

FlightRecord Inbound(const QString &callsign, const QString &entryTime, const QString &entryPoint, const QString &level)
{
    // Only Inbound and the entry point and time in Wpt1/Wpt1Z are set. Wpt2 and Wpt2Z stay empty,
    // so an inbound flight never shows a next-point estimate.
    FlightRecord flight = Make("Inbound=1");
    flight.Callsign = callsign;
    flight.Wpt1 = entryPoint;
    flight.Wpt1Z = entryTime;
    flight.FL = level;
    return flight;
}

std::unique_ptr<FlightTable> TableOf(const QList<FlightRecord> &flights)
{
    auto table = std::make_unique<FlightTable>();
    // The flights fill slots 0 to n-1 and later slots keep their default records. std::copy does
    // not check the table's size, so the list must not be longer than the table.
    std::copy(flights.begin(), flights.end(), table->begin());
    return table;
}

// Fixed lines by name, titles whole, flight rows by callsign (and, in the
// main list, the FLAGS column at its usual place).
QStringList Shape(const QStringList &lines, bool withFlags)
{
    // Exact texts of the fixed lines and the short names they take in the expected lists.
    const QList<QPair<QString, QString>> fixed = {
        {ListHeaderLine, "HEADER"}, {LevelSeparatorLine, "SEP"}, {PartDividerLine, "DIVIDER"}, {ListBlankLine, "BLANK"},
        {ListClosingLine, "CLOSING"}, {TqlRuleLine, "RULE"}, {TqlColumnHeaderPending, "HEAD-PENDING"},
        {TqlColumnHeaderReceived, "HEAD-RECEIVED"}, {TqlColumnHeaderSent, "HEAD-SENT"}, {TqlDividerLine, "TQL-DIVIDER"},
    };
    QStringList shape;
    // A line that matches no fixed line is either a transfers title ending in " TRANSFERS", which
    // is kept whole ("NO PENDING TRANSFERS" included), or a flight row. A flight row is reduced to
    // its first blank-separated word. With withFlags it also keeps the five characters from index
    // 35, where FLAGS sits in a main-list row: 10 for the callsign, then ERAKA, 0930, F350 and
    // M082 each followed by two blanks.
    for (const QString &line : lines) {
        const auto known = std::find_if(fixed.begin(), fixed.end(), [&line](const auto &entry) { return entry.first == line; });
        if (known != fixed.end())
            shape << known->second;
        else if (line.endsWith(QLatin1String(" TRANSFERS")))
            shape << line;
        else
            shape << GetField(line, 1, QStringLiteral(" ")) + (withFlags ? QLatin1Char(' ') + line.mid(35, 5) : QString());
    }
    return shape;
}

} // namespace

class TestListRows : public QObject
{
    Q_OBJECT

private slots:
    void fixedLines_data();
    void fixedLines();
    void columns_data();
    void columns();
    void flags_data();
    void flags();
    void rows_data();
    void rows();
    void sortLikeListBox_data();
    void sortLikeListBox();
    void mainList_data();
    void mainList();
    void alphaList_data();
    void alphaList();
    void timeListSortedAndFiltered();
    void dueTimeLines_data();
    void dueTimeLines();
    void inboundListSortedAndFiltered();
    void transfers_data();
    void transfers();
    void lastSlotIsNeverListed();
    void fullTableListsEveryFlightInOrder();
};

void TestListRows::fixedLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("composition");
    QTest::addColumn<int>("length");
    // The separator is 10 + 30 + 10 × 3 characters, and the trailing blank added below brings it
    // to 71.
    const QString gap = QStringLiteral("  ");
    QString separator = QStringLiteral("-  -  -   ") + Dashes(30);
    for (int i = 0; i < 10; ++i)
        separator += QStringLiteral("  -");
    const QString tqlColumns = QStringLiteral("FLIGHT   WAYPT  ZULU  FLVL  MACH  ");
    // Widths 9+1, 5, 4, 4, 4, 5 and 27 with two-blank gaps total 69. The dash runs sit over the
    // callsign, WAYPT, ZULU, FLVL, MACH, FLAGS and notes columns of a main-list row.
    QTest::newRow("list header") << ListHeaderLine
                                 << Dashes(9) + ' ' + Dashes(5) + gap + Dashes(4) + gap + Dashes(4) + gap + Dashes(4) + gap + Dashes(5) + gap + Dashes(27)
                                 << 69;
    QTest::newRow("level separator") << LevelSeparatorLine << separator + ' ' << 71;
    // 47 + 1 + 7 + 1 + 13 = 69, the same width as the header and closing lines.
    QTest::newRow("part divider") << PartDividerLine << Dashes(47) + 'V' + Dashes(7) + 'V' + Dashes(13) << 69;
    QTest::newRow("closing") << ListClosingLine << QString(69, '=') << 69;
    QTest::newRow("tql rule") << TqlRuleLine << QString(63, '=') << 63;
    // The shared column titles are 34 characters, and each title plus its padding fills 29 more to
    // make 63. For example "PENDING FROM" is 12 + 17.
    QTest::newRow("tql pending header") << TqlColumnHeaderPending << tqlColumns + "PENDING FROM" + QString(17, ' ') << 63;
    QTest::newRow("tql received header") << TqlColumnHeaderReceived << tqlColumns + "RECEIVED FROM" + QString(16, ' ') << 63;
    QTest::newRow("tql sent header") << TqlColumnHeaderSent << tqlColumns + "SENT TO" + QString(22, ' ') << 63;
    // 7 + 2 + 5 + 2 + 4 + 2 + 4 + 2 + 4 + 2 + 29 = 63, matching the TQL rule and column headers.
    QTest::newRow("tql divider") << TqlDividerLine
                                 << Dashes(7) + gap + Dashes(5) + gap + Dashes(4) + gap + Dashes(4) + gap + Dashes(4) + gap + Dashes(29) << 63;
}

void TestListRows::fixedLines()
{
    QFETCH(QString, line);
    QFETCH(QString, composition);
    QFETCH(int, length);
    QCOMPARE(line, composition);
    // The length is checked on its own, so a trailing-blank mistake fails clearly even where the
    // texts look alike.
    QCOMPARE(line.size(), length);
}

void TestListRows::columns_data()
{
    QTest::addColumn<FlightRecord>("flight");
    QTest::addColumn<QString>("expected"); // FLIGHT|WAYPT|ZULU|FLVL|MACH
    const FlightRecord usual = Make("Callsign=BAW1|Wpt1=DOGAL|Wpt1Z=0900|Wpt2=ERAKA|Wpt2Z=930|FL=350|Mach=82");
    FlightRecord inbound = usual;
    inbound.Inbound = 1;
    // A flight that is not inbound shows its next point and estimate. "930" is padded to "0930",
    // level 350 to "F350" and Mach 82 to "M082".
    QTest::newRow("next point, leading zeros") << usual << "BAW1    |ERAKA|0930|F350|M082";
    // The same record with Inbound set shows the entry point DOGAL and its time instead.
    QTest::newRow("inbound shows the entry point") << inbound << "BAW1    |DOGAL|0900|F350|M082";
    // The callsign pads to 8 and the point to 5. Numbers are zero-padded: 5 → "0005", 35 → "F035",
    // 8 → "M008".
    QTest::newRow("short values padded")
        << Make("Callsign=BAW1|Wpt2=BOBO|Wpt2Z=5|FL=35|Mach=8") << "BAW1    |BOBO |0005|F035|M008";
    // Each empty source shows as a dash run the width of its column.
    QTest::newRow("empty sources") << Make("Callsign=BAW1") << "BAW1    |-----|----|----|----";
    // Halves round to even: 930.5 → 930, 349.5 → 350, 82.5 → 82.
    QTest::newRow("halves to even")
        << Make("Callsign=BAW1|Wpt2=ERAKA|Wpt2Z=930.5|FL=349.5|Mach=82.5") << "BAW1    |ERAKA|0930|F350|M082";
    QTest::newRow("blanks around a number")
        << Make("Callsign=BAW1|Wpt2=ERAKA|Wpt2Z= 930|FL= 350 |Mach=82 ") << "BAW1    |ERAKA|0930|F350|M082";
    // Values wider than the column are kept whole and are not cut to fit.
    QTest::newRow("more digits kept")
        << Make("Callsign=BAW1|Wpt2=ERAKA|Wpt2Z=12345|FL=1234|Mach=1000") << "BAW1    |ERAKA|12345|F1234|M1000";
    // The sign comes before the zero padding (-30 → "-0030", -5 → "F-005"), and -0.4 rounds to
    // zero and shows as "M000".
    QTest::newRow("negative numbers")
        << Make("Callsign=BAW1|Wpt2=ERAKA|Wpt2Z=-30|FL=-5|Mach=-0.4") << "BAW1    |ERAKA|-0030|F-005|M000";
    // Text that does not parse is shown as stored and padded after the prefix: "T" becomes "MT  ",
    // four characters like "M082".
    QTest::newRow("not numbers shown as stored")
        << Make("Callsign=BAW1|Wpt2=ERAKA|Wpt2Z=ab|FL=35O|Mach=T") << "BAW1    |ERAKA|ab  |F35O|MT  ";
    QTest::newRow("long callsign and point kept whole")
        << Make("Callsign=ABCDEFGHIJ|Wpt2=LIMRI2|Wpt2Z=930|FL=350|Mach=82") << "ABCDEFGHIJ|LIMRI2|0930|F350|M082";
}

void TestListRows::columns()
{
    QFETCH(FlightRecord, flight);
    QFETCH(QString, expected);
    // Columns are joined with '|' so the blank padding inside each column stays visible in the
    // comparison.
    const QStringList columns{FlightColumn(flight), WaypointColumn(flight), ZuluColumn(flight), LevelColumn(flight), MachColumn(flight)};
    QCOMPARE(columns.join('|'), expected);
}

void TestListRows::flags_data()
{
    QTest::addColumn<FlightRecord>("flight");
    QTest::addColumn<FlagsStyle>("style");
    QTest::addColumn<QString>("expected");
    const auto part1 = FlagsStyle::MainPart1;
    const auto part2 = FlagsStyle::MainPart2;
    const auto alpha = FlagsStyle::Alphabetical;
    const FlightRecord usual = Flight("X", "350");
    FlightRecord noDirection = usual;
    noDirection.Direction.clear();
    FlightRecord otherDirection = usual;
    otherDirection.Direction = "X";
    FlightRecord inbound = usual;
    inbound.Inbound = 1;
    FlightRecord conflict = usual;
    conflict.ConflictCount = 2;
    FlightRecord rrLow = Flight("X", "280", "RR");
    rrLow.Direction.clear();

    // Five flag characters: track letter or '*' or '.', direction, 'i' for inbound, 'r' for
    // received, and the conflict mark. A dot stands for an unset flag.
    QTest::newRow("track letter in the band") << usual << part1 << "AW...";
    QTest::newRow("level 290 in the band") << Flight("X", "290") << part1 << "AW...";
    QTest::newRow("level 410 in the band") << Flight("X", "410") << part1 << "AW...";
    // 410.5 would round to 410 under half to even, yet it is starred, so the band test uses the
    // stored value before any rounding.
    QTest::newRow("fraction above 410 starred") << Flight("X", "410.5") << part1 << "*W...";
    QTest::newRow("level 280 starred") << Flight("X", "280") << part2 << "*W...";
    QTest::newRow("level 420 starred") << Flight("X", "420") << part2 << "*W...";
    QTest::newRow("no level starred") << Flight("X", "") << part2 << "*W...";
    // A level that is not a number, such as "35O" with a letter O, is starred like one outside the
    // band.
    QTest::newRow("level 35O starred") << Flight("X", "35O") << part2 << "*W...";
    QTest::newRow("level 350X starred") << Flight("X", "350X") << part2 << "*W...";
    QTest::newRow("RR starred") << Flight("X", "350", "RR") << part2 << "*W...";
    QTest::newRow("RRX starred") << Flight("X", "350", "RRX") << part1 << "*W...";
    // Only upper-case RR counts: "rr" keeps its own first letter, while "RR" and "RRX" are
    // starred.
    QTest::newRow("rr keeps its letter") << Flight("X", "350", "rr") << part1 << "rW...";
    QTest::newRow("no track") << Flight("X", "350", "") << part1 << ".W...";
    QTest::newRow("no direction in part 1") << noDirection << part1 << "A?...";
    QTest::newRow("no direction in part 2") << noDirection << part2 << "A ...";
    // The expected text is four characters long, because a direction other than W adds no
    // character at all.
    QTest::newRow("other direction adds nothing") << otherDirection << part1 << "A...";
    QTest::newRow("inbound") << inbound << part1 << "AWi..";
    QTest::newRow("received") << Flight("X", "350", "A", HandoffReceived) << part1 << "AW.r.";
    QTest::newRow("conflict") << conflict << part1 << "AW.." + ConflictMark();
    // In the alphabetical style, RR shows as 'R' even at level 280, and a missing direction is a
    // blank.
    QTest::newRow("alphabetical RR at 280") << rrLow << alpha << "R ...";
    QTest::newRow("alphabetical no track") << Flight("X", "350", "") << alpha << ".W...";
}

void TestListRows::flags()
{
    QFETCH(FlightRecord, flight);
    QFETCH(FlagsStyle, style);
    QFETCH(QString, expected);
    QCOMPARE(FlagsColumn(flight, style), expected);
}

void TestListRows::rows_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<FlightRecord>("flight");
    QTest::addColumn<QString>("expected");
    const FlightRecord usual = Make("Callsign=BAW1|Wpt1=DOGAL|Wpt1Z=0900|Wpt2=ERAKA|Wpt2Z=930|FL=350|Mach=82|Direction=W|Track=A|HandoffPeer=EGGX");
    FlightRecord noted = usual;
    noted.Notes = "CLIMB 370";
    FlightRecord rrLow = usual;
    rrLow.Track = "RR";
    rrLow.FL = "280";
    rrLow.Direction.clear();
    FlightRecord inbound = usual;
    inbound.Inbound = 1;
    FlightRecord inboundNoLevel = Inbound("BAW1", "0930", "ERAKA", "");
    FlightRecord noTime = usual;
    noTime.Wpt2Z.clear();
    FlightRecord inboundNoEntryTime = inbound;
    inboundNoEntryTime.Wpt1Z.clear();
    FlightRecord noPeer = noted;
    noPeer.HandoffPeer.clear();

    // Callsign padded to 10, columns with two-blank gaps, the flags, then two blanks and the notes
    // only when there are notes.
    QTest::newRow("FLL with notes") << "fll" << noted << "BAW1      ERAKA  0930  F350  M082  AW...  CLIMB 370";
    QTest::newRow("FLL without notes") << "fll" << usual << "BAW1      ERAKA  0930  F350  M082  AW...";
    QTest::newRow("AAL RR at 280") << "aal" << rrLow << "BAW1      ERAKA  0930  F280  M082  R ...";
    QTest::newRow("time, next point") << "time" << usual << "0930  BAW1      ERAKA";
    // An inbound time row adds "/level" after the entry point, or "/FL?" when there is no level.
    QTest::newRow("time, inbound with level") << "time" << Inbound("BAW1", "0930", "ERAKA", "350") << "0930  BAW1      ERAKA/350";
    QTest::newRow("time, inbound without level") << "time" << inboundNoLevel << "0930  BAW1      ERAKA/FL?";
    // A flight with no estimate, or an inbound one with no entry time, gives an empty row, and
    // TimeListLines leaves such flights out.
    QTest::newRow("time, no estimate") << "time" << noTime << "";
    QTest::newRow("time, inbound without entry time") << "time" << inboundNoEntryTime << "";
    QTest::newRow("inbound words") << "inbound" << Inbound("BAW1", "0930", "ERAKA", "350") << "0930 ERAKA F350 BAW1";
    // The inbound row joins words with single blanks, so a missing level leaves a bare "F".
    QTest::newRow("inbound without level keeps F") << "inbound" << inboundNoLevel << "0930 ERAKA F BAW1";
    // The TQL callsign pads to 9, not 10. The peer is always followed by a blank, so a row without
    // notes ends in a blank and a row without a peer has three blanks before the notes.
    QTest::newRow("TQL with notes") << "tql" << noted << "BAW1     ERAKA  0930  F350  M082  EGGX CLIMB 370";
    QTest::newRow("TQL without notes") << "tql" << usual << "BAW1     ERAKA  0930  F350  M082  EGGX ";
    QTest::newRow("TQL without peer") << "tql" << noPeer << "BAW1     ERAKA  0930  F350  M082   CLIMB 370";
    QTest::newRow("TQL inbound") << "tql" << inbound << "BAW1     DOGAL  0900  F350  M082  EGGX ";
}

void TestListRows::rows()
{
    QFETCH(QString, form);
    QFETCH(FlightRecord, flight);
    QFETCH(QString, expected);
    QString row;
    if (form == "fll")
        row = FllRow(flight, FlagsStyle::MainPart1);
    else if (form == "aal")
        row = AalRow(flight);
    else if (form == "time")
        row = TimeListRow(flight);
    else if (form == "inbound")
        row = InboundRow(flight);
    else
        row = TqlRow(flight);
    QCOMPARE(row, expected);
}

void TestListRows::sortLikeListBox_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    // Blank sorts before hyphen, hyphen before digits, and digits before letters.
    QTest::newRow("blank, hyphen, digit, letter") << QStringList{"b", "A", "1", "-", " "} << QStringList{" ", "-", "1", "A", "b"};
    QTest::newRow("case ignored") << QStringList{"abd", "ABC", "Abe"} << QStringList{"ABC", "abd", "Abe"};
    // Keys equal apart from case keep their input order, so the sort is stable.
    QTest::newRow("equal keys keep their order") << QStringList{"abc", "ABC", "Abc"} << QStringList{"abc", "ABC", "Abc"};
    QTest::newRow("equal keys keep their order, reversed") << QStringList{"ABC", "abc"} << QStringList{"ABC", "abc"};
    // With case ignored, "baw1    " and "BAW12   " differ first at the blank against '2', and the
    // blank sorts lower.
    QTest::newRow("padded shorter callsign first") << QStringList{"BAW12   ", "baw1    "} << QStringList{"baw1    ", "BAW12   "};
}

void TestListRows::sortLikeListBox()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    SortLikeListBox(lines);
    QCOMPARE(lines, expected);
}

void TestListRows::mainList_data()
{
    QTest::addColumn<QList<FlightRecord>>("flights");
    QTest::addColumn<QStringList>("expected");
    // Even with no flights the main list has its header, divider and blank line. The closing line
    // appears only when the second part has rows.
    QTest::newRow("empty table") << QList<FlightRecord>{} << QStringList{"HEADER", "DIVIDER", "BLANK"};
    // Part 1 runs from high level to low, with a separator after each level's group. The band
    // includes both 290 and 410.
    QTest::newRow("band edges in part 1") << QList<FlightRecord>{Flight("B290", "290"), Flight("A410", "410")}
                                          << QStringList{"HEADER", "A410 AW...", "SEP", "B290 AW...", "SEP", "DIVIDER", "BLANK"};
    // Flights outside the band are starred and listed after the divider and blank line, in slot
    // order, then closed by the closing line.
    QTest::newRow("outside the band in part 2")
        << QList<FlightRecord>{Flight("C420", "420"), Flight("C280", "280")}
        << QStringList{"HEADER", "DIVIDER", "BLANK", "C420 *W...", "C280 *W...", "CLOSING"};
    // Level 305 is inside the band and not starred, yet it is listed in neither part.
    QTest::newRow("between levels nowhere") << QList<FlightRecord>{Flight("D305", "305")} << QStringList{"HEADER", "DIVIDER", "BLANK"};
    QTest::newRow("no level in part 2") << QList<FlightRecord>{Flight("NOLVL", "")}
                                        << QStringList{"HEADER", "DIVIDER", "BLANK", "NOLVL *W...", "CLOSING"};
    // Flights at one level keep slot order (G2 before G1), and the empty level between 350 and 330
    // adds no separator.
    QTest::newRow("levels with a gap, slot order inside a level")
        << QList<FlightRecord>{Flight("E330", "330"), Flight("G2", "350"), Flight("G1", "350")}
        << QStringList{"HEADER", "G2 AW...", "G1 AW...", "SEP", "E330 AW...", "SEP", "DIVIDER", "BLANK"};
    // RR goes only to part 2 and RRX only to part 1, while the lower-case rr flight is listed in
    // both parts.
    QTest::newRow("random routes")
        << QList<FlightRecord>{Flight("RR1", "350", "RR"), Flight("RRX1", "350", "RRX"), Flight("LOW1", "350", "rr")}
        << QStringList{"HEADER", "RRX1 *W...", "LOW1 rW...", "SEP", "DIVIDER", "BLANK", "RR1 *W...", "LOW1 rW...", "CLOSING"};
    // Only the received flight is listed. Pending and sent handoffs are left out of the main list.
    QTest::newRow("pending and sent not listed")
        << QList<FlightRecord>{Flight("P1", "350", "A", HandoffPending), Flight("S1", "350", "A", HandoffSent),
                               Flight("R1", "350", "A", HandoffReceived)}
        << QStringList{"HEADER", "R1 AW.r.", "SEP", "DIVIDER", "BLANK"};
    // Levels that are not numbers, or only blanks, join the out-of-band flights in part 2 in slot
    // order, and the in-band flights are still listed.
    QTest::newRow("level not a number goes on to the rest")
        << QList<FlightRecord>{Flight("H410", "410"), Flight("BAD", "35O"), Flight("K290", "290"), Flight("BLANKS", "  "), Flight("L280", "280")}
        << QStringList{"HEADER", "H410 AW...", "SEP", "K290 AW...", "SEP", "DIVIDER", "BLANK", "BAD *W...", "BLANKS *W...", "L280 *W...", "CLOSING"};
}

void TestListRows::mainList()
{
    QFETCH(QList<FlightRecord>, flights);
    QFETCH(QStringList, expected);
    // The table returned by TableOf is a temporary that lives until the end of this full
    // expression, which covers every use of it here.
    QCOMPARE(Shape(LineTexts(MainListLines(*TableOf(flights))), true), expected);
}

void TestListRows::alphaList_data()
{
    QTest::addColumn<QList<FlightRecord>>("flights");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty table") << QList<FlightRecord>{} << QStringList{"HEADER"};
    QTest::newRow("callsign order") << QList<FlightRecord>{Flight("DAL2", "350"), Flight("BAW1", "350")}
                                    << QStringList{"HEADER", "BAW1", "DAL2"};
    // The header is sorted in with the rows. " SP" starts with a blank, which sorts before the
    // header's leading '-', so it lands above the header. The pending flight is left out.
    QTest::newRow("case ignored, shorter first, header below a blank")
        << QList<FlightRecord>{Flight("BAW12", "350"), Flight("baw1", "350"), Flight("aal9", "350"), Flight("9XY", "350"),
                               Flight("P1", "350", "A", HandoffPending), Flight(" SP", "350")}
        << QStringList{"SP", "HEADER", "9XY", "aal9", "baw1", "BAW12"};
}

void TestListRows::alphaList()
{
    QFETCH(QList<FlightRecord>, flights);
    QFETCH(QStringList, expected);
    QCOMPARE(Shape(LineTexts(AlphaListLines(*TableOf(flights))), false), expected);
}

void TestListRows::timeListSortedAndFiltered()
{
    FlightRecord noTime = Flight("NOTIME", "350");
    noTime.Wpt2Z.clear();
    FlightRecord late = Flight("T1201", "350");
    late.Wpt2Z = "1201";
    FlightRecord early = Flight("t1130", "350");
    early.Wpt2Z = "1130";
    FlightRecord pending = Flight("PEND", "350", "A", HandoffPending);
    pending.Wpt2Z = "0800";
    // The list leaves out the flight with no estimate and the pending one. It sorts by line text
    // with case ignored, and the inbound flight is placed by its entry time.
    const auto table = TableOf({late, noTime, Inbound("INB", "0930", "ERAKA", "350"), pending, early});
    const QStringList expected{"0930  INB       ERAKA/350", "1130  t1130     ERAKA", "1201  T1201     ERAKA"};
    QCOMPARE(LineTexts(TimeListLines(*table)), expected);
    // An empty table gives no lines at all, not even a header.
    QVERIFY(LineTexts(TimeListLines(*TableOf({}))).isEmpty());
}

void TestListRows::dueTimeLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QList<int>>("expected");
    const QStringList noon{"1130  A         ERAKA", "1200  B         ERAKA", "1201  C         ERAKA"};
    const QStringList midnight{"0005  A         ERAKA", "2350  B         ERAKA"};
    // A line is due when its time in minutes is at or before now; at 12:00:59, 1200 is due and
    // 1201 is not.
    QTest::newRow("at 1200") << noon << QTime(12, 0, 59) << QList<int>{0, 1};
    QTest::newRow("before every line") << noon << QTime(11, 29) << QList<int>{};
    // Only the time of day is compared, so 2350 is not due just after midnight, while 0005 is due
    // at 2350.
    QTest::newRow("no date: 2350 not due at 0010") << midnight << QTime(0, 10) << QList<int>{0};
    QTest::newRow("no date: 0005 due at 2350") << midnight << QTime(23, 50) << QList<int>{0, 1};
    // The leading number is rounded half to even: 1200.5 → 1200 is due at 1200, and 1201.5 → 1202
    // is not.
    QTest::newRow("half to even") << QStringList{"1200.5x  A", "1201.5x  B"} << QTime(12, 0) << QList<int>{0};
    QTest::newRow("no number is always due") << QStringList{"ab    A"} << QTime(0, 0) << QList<int>{0};
}

void TestListRows::dueTimeLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QTime, now);
    QFETCH(QList<int>, expected);
    // The date passed in is fixed, and the rows above show that only the time of day affects the
    // result.
    QCOMPARE(DueTimeLines(lines, PlainDateTime(QDate(2026, 3, 1), now)), expected);
}

void TestListRows::inboundListSortedAndFiltered()
{
    FlightRecord pending = Inbound("PEND", "0800", "ERAKA", "350");
    pending.HandoffState = HandoffPending;
    // Only inbound flights that are not pending are listed, in order of entry time.
    const auto table = TableOf({Inbound("BBB", "1000", "ERAKA", "350"), Flight("OWN", "350"), pending, Inbound("AAA", "0930", "DOGAL", "370")});
    const QStringList expected{"0930 DOGAL F370 AAA", "1000 ERAKA F350 BBB"};
    QCOMPARE(LineTexts(InboundListLines(*table)), expected);
}

void TestListRows::transfers_data()
{
    QTest::addColumn<QList<FlightRecord>>("flights");
    QTest::addColumn<QStringList>("expected");
    // Each section is a title, the rule, its column header, the divider and then its rows in slot
    // order.
    const QStringList pendingHead{"PENDING TRANSFERS", "RULE", "HEAD-PENDING", "TQL-DIVIDER"};
    const QStringList receivedHead{"RECEIVED TRANSFERS", "RULE", "HEAD-RECEIVED", "TQL-DIVIDER"};
    const QStringList sentHead{"SENT TRANSFERS", "RULE", "HEAD-SENT", "TQL-DIVIDER"};
    const QStringList blanks{"BLANK", "BLANK"};
    // With no handoffs, the only line is the no-transfers line.
    QTest::newRow("empty table") << QList<FlightRecord>{} << QStringList{"NO PENDING TRANSFERS"};
    QTest::newRow("own flights only") << QList<FlightRecord>{Flight("OWN", "350")} << QStringList{"NO PENDING TRANSFERS"};
    // Sections come in the order pending, received, sent. Two blank lines follow the pending and
    // received sections but never the sent section.
    QTest::newRow("only sent, no blanks after")
        << QList<FlightRecord>{Flight("S1", "350", "A", HandoffSent), Flight("OWN", "350"), Flight("S2", "350", "A", HandoffSent)}
        << sentHead + QStringList{"S1", "S2"};
    QTest::newRow("pending and sent")
        << QList<FlightRecord>{Flight("S1", "350", "A", HandoffSent), Flight("P1", "350", "A", HandoffPending)}
        << pendingHead + QStringList{"P1"} + blanks + sentHead + QStringList{"S1"};
    QTest::newRow("pending and received, slot order")
        << QList<FlightRecord>{Flight("R2", "350", "A", HandoffReceived), Flight("P1", "350", "A", HandoffPending),
                               Flight("R1", "350", "A", HandoffReceived)}
        << pendingHead + QStringList{"P1"} + blanks + receivedHead + QStringList{"R2", "R1"} + blanks;
    // A handoff state of 4 is none of the three known ones. It still removes the no-transfers
    // line, but no section lists it.
    QTest::newRow("unknown state counted, shown nowhere") << QList<FlightRecord>{Flight("X4", "350", "A", 4)} << QStringList{};
    QTest::newRow("unknown state beside a sent")
        << QList<FlightRecord>{Flight("X4", "350", "A", 4), Flight("S1", "350", "A", HandoffSent)} << sentHead + QStringList{"S1"};
}

void TestListRows::transfers()
{
    QFETCH(QList<FlightRecord>, flights);
    QFETCH(QStringList, expected);
    QCOMPARE(Shape(LineTexts(TransfersLines(*TableOf(flights))), false), expected);
}

void TestListRows::lastSlotIsNeverListed()
{
    const auto owner = TableOf({});
    FlightTable &table = *owner;
    FlightRecord flight = Inbound("LAST", "0930", "ERAKA", "350");
    flight.HandoffState = HandoffReceived;
    // Index UsableSlots is the first slot past the usable ones. A flight there that every list
    // would accept on its own must show up in none of them.
    table[UsableSlots] = flight;
    QCOMPARE(Shape(LineTexts(MainListLines(table)), false), (QStringList{"HEADER", "DIVIDER", "BLANK"}));
    QCOMPARE(LineTexts(AlphaListLines(table)), QStringList{ListHeaderLine});
    QVERIFY(LineTexts(TimeListLines(table)).isEmpty());
    QVERIFY(LineTexts(InboundListLines(table)).isEmpty());
    QCOMPARE(LineTexts(TransfersLines(table)), QStringList{NoTransfersLine});
}

void TestListRows::fullTableListsEveryFlightInOrder()
{
    const auto table = TableOf({});
    for (int slot = 0; slot < UsableSlots; ++slot) {
        // Callsign numbers and times come from the slot by multiplication and remainder, so they
        // need not follow slot order. The sortedness checks then test the sort rather than the
        // order of insertion.
        FlightRecord flight = Flight(QStringLiteral("F%1").arg((slot * 7919) % UsableSlots), "350");
        flight.Wpt2Z = QString::number((slot * 37) % 2400);
        (*table)[slot] = flight;
    }
    const QStringList timeLines = LineTexts(TimeListLines(*table));
    QCOMPARE(timeLines.size(), UsableSlots);
    QVERIFY(std::is_sorted(timeLines.begin(), timeLines.end(), ListBoxLess));
    const QStringList alphaLines = LineTexts(AlphaListLines(*table));
    // The extra line is the header, which ListBoxLess must place in order along with the rows.
    QCOMPARE(alphaLines.size(), UsableSlots + 1);
    QVERIFY(std::is_sorted(alphaLines.begin(), alphaLines.end(), ListBoxLess));
}

QTEST_APPLESS_MAIN(TestListRows)
#include "test_list_rows.moc"
