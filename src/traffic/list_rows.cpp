/*
 * Turns the flight table into the text lines of the main, alphabetical, time, inbound and
 * transfers lists, each paired with the FlightId of the flight it shows, or an empty id for a
 * fixed line. Row builders join fixed-width columns and a flags column from one FlightRecord. List
 * builders scan slots 0 to 999 in order, keep the listed flights, and then either group them by
 * level band or sort them the list-box way. DueTimeLines reads the time back from lines the time
 * list already holds.
 */
#include "list_rows.h"

#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "numeric_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const QChar ConflictMark(0x00AB); // code 171 of Windows-1252
const QString ColumnGap = QStringLiteral("  ");
const QString NoValue = QStringLiteral("----");
const QString RandomRoute = QStringLiteral("RR");
// The bands run from 410 down to 290 in steps of 10, which makes thirteen bands; a flight's
// floored level must equal one of them exactly.
constexpr int LowestLevel = 290;
constexpr int HighestLevel = 410;
constexpr int LevelStep = 10;

// An inbound flight shows its entry point and time, any other its next point.
const QString &ListedPoint(const FlightRecord &flight)
{
    return flight.IsInbound() ? flight.Wpt1 : flight.Wpt2;
}

const QString &ListedTime(const FlightRecord &flight)
{
    return flight.IsInbound() ? flight.Wpt1Z : flight.Wpt2Z;
}

// A whole-number text with leading zeros to the given digits, the sign ahead of them.
QString NumberText(const QString &text, int digits)
{
    // Text that does not read as a number is padded on the right as it stands. Otherwise the value
    // is rounded half to even and its magnitude zero-padded: "-7.5" rounds to -8, which with 3
    // digits becomes "-008", one character wider than the column.
    double value = 0.0;
    if (!ReadAsNumber(text, &value))
        return text.leftJustified(digits);
    const double whole = RoundHalfEven(value);
    const QString magnitude = QString::number(std::fabs(whole), 'f', 0).rightJustified(digits, QLatin1Char('0'));
    return whole < 0.0 ? QLatin1Char('-') + magnitude : magnitude;
}

QString NumberColumn(const QString &text, const QString &letter, int digits)
{
    // An empty value shows as "----" without the letter, which is as wide as a letter and three
    // digits.
    return text.isEmpty() ? NoValue : letter + NumberText(text, digits);
}

// FL taken down to a whole level; none when FL is empty or not a number.
std::optional<double> WholeLevel(const QString &level)
{
    double value = 0.0;
    if (!ReadAsNumber(level, &value))
        return std::nullopt;
    // Taking the floor puts "350.9" into band 350.
    return std::floor(value);
}

// A level that is not a number counts as no level, like an empty one.
bool LevelOutsideBand(const QString &level)
{
    double value = 0.0;
    return !ReadAsNumber(level, &value) || value < LowestLevel || value > HighestLevel;
}

QChar TrackMark(const FlightRecord &flight, FlagsStyle style)
{
    // Both parts of the main list mark a random route or a level outside 290..410 with "*".
    // Otherwise, and always in the alphabetical list, the mark is the first character of the
    // track, or "." when there is no track.
    if (style != FlagsStyle::Alphabetical && (flight.Track.startsWith(RandomRoute) || LevelOutsideBand(flight.FL)))
        return QLatin1Char('*');
    return flight.Track.isEmpty() ? QLatin1Char('.') : flight.Track.at(0);
}

QString DirectionMark(const FlightRecord &flight, FlagsStyle style)
{
    // Only exactly "W" or "E" shows as itself; any other non-empty direction yields no character,
    // so the flags column is one character shorter.
    if (flight.Direction == QLatin1String("W") || flight.Direction == QLatin1String("E"))
        return flight.Direction;
    if (flight.Direction.isEmpty())
        return style == FlagsStyle::MainPart1 ? QStringLiteral("?") : QStringLiteral(" ");
    return {};
}

QChar TransferMark(const FlightRecord &flight)
{
    // HandoffNone, and any state outside 1..3 such as one read from a file, shows ".".
    switch (flight.HandoffState) {
    case HandoffPending: return QLatin1Char('P');
    case HandoffReceived: return QLatin1Char('r');
    case HandoffSent: return QLatin1Char('s');
    default: return QLatin1Char('.');
    }
}

// WAYPT, ZULU, FLVL and MACH, as the main list and the transfers view share them.
QString PositionColumns(const FlightRecord &flight)
{
    return WaypointColumn(flight) + ColumnGap + ZuluColumn(flight) + ColumnGap + LevelColumn(flight) + ColumnGap + MachColumn(flight);
}

// The level is floored once here, so the thirteen band passes do not parse FL again; the id is the
// one the line will carry.
struct ListedFlight {
    const FlightRecord *flight;
    std::optional<double> level;
    FlightId id;
};

// The pointers point into the table, so the vector must not outlive the table or any change to it.
std::vector<ListedFlight> ListedFlights(const FlightTable &table)
{
    std::vector<ListedFlight> listed;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (IsListed(table[slot]))
            listed.push_back({&table[slot], WholeLevel(table[slot].FL), IdOf(table, slot)});
    }
    return listed;
}

// In the order of the sorted list boxes, so that the box keeps each line's place.
void SortLikeListBox(ListedLines &lines)
{
    // A stable sort keeps lines with equal text in slot order, so each flight keeps the same id
    // whenever its row text matches another flight's.
    const auto less = [](const ListedLine &left, const ListedLine &right) { return ListBoxLess(left.Text, right.Text); };
    if (!std::is_sorted(lines.begin(), lines.end(), less))
        std::stable_sort(lines.begin(), lines.end(), less);
}

// The fixed lines of a list, which show no flight.
ListedLines FixedLines(const QStringList &texts)
{
    ListedLines lines;
    for (const QString &text : texts)
        lines.append({text, {}});
    return lines;
}

bool InLevelBand(const ListedFlight &listed, int level)
{
    // An empty level never equals a band, so a flight without a numeric FL shows only in part 2.
    return listed.level == level && listed.flight->Track != RandomRoute;
}

bool OutsideLevelBands(const ListedFlight &listed)
{
    // Part 2 takes flights with no numeric level, a floored level below 290 or above 410, or a
    // track that upper-cases to "RR".
    return !listed.level || *listed.level < LowestLevel || *listed.level > HighestLevel || listed.flight->Track.toUpper() == RandomRoute;
}

void AddTransferSection(ListedLines &lines, const QString &title, const QString &header, const ListedLines &rows, bool blanksAfter)
{
    // An empty section adds nothing, not even its title. The pair of blank lines separates one
    // section from the next, so the last section passes false.
    if (rows.isEmpty())
        return;
    lines << FixedLines({title, TqlRuleLine, header, TqlDividerLine}) << rows;
    if (blanksAfter)
        lines << FixedLines({ListBlankLine, ListBlankLine});
}

} // namespace

QString FlightColumn(const FlightRecord &flight)
{
    return flight.Callsign.leftJustified(8);
}

QString WaypointColumn(const FlightRecord &flight)
{
    const QString &point = ListedPoint(flight);
    return point.isEmpty() ? QStringLiteral("-----") : point.leftJustified(5);
}

QString ZuluColumn(const FlightRecord &flight)
{
    return NumberColumn(ListedTime(flight), {}, 4);
}

QString LevelColumn(const FlightRecord &flight)
{
    return NumberColumn(flight.FL, QStringLiteral("F"), 3);
}

QString MachColumn(const FlightRecord &flight)
{
    return NumberColumn(flight.Mach, QStringLiteral("M"), 3);
}

QString FlagsColumn(const FlightRecord &flight, FlagsStyle style)
{
    return TrackMark(flight, style) + DirectionMark(flight, style) + (flight.IsInbound() ? QLatin1Char('i') : QLatin1Char('.'))
           + TransferMark(flight) + (flight.ConflictCount != 0 ? ConflictMark : QLatin1Char('.'));
}

QString FllRow(const FlightRecord &flight, FlagsStyle style)
{
    QString row = FlightColumn(flight) + ColumnGap + PositionColumns(flight) + ColumnGap + FlagsColumn(flight, style);
    // Notes are added only when present, so a row without notes ends at the flags column with no
    // trailing gap.
    if (!flight.Notes.isEmpty())
        row += ColumnGap + flight.Notes;
    return row;
}

QString AalRow(const FlightRecord &flight)
{
    return FllRow(flight, FlagsStyle::Alphabetical);
}

QString TimeListRow(const FlightRecord &flight)
{
    // The time column comes first so the sort orders the rows by time: "0905" sorts before "1230".
    if (ListedTime(flight).isEmpty())
        return {};
    QString row = ZuluColumn(flight) + ColumnGap + FlightColumn(flight) + ColumnGap + WaypointColumn(flight);
    // An inbound flight adds its level after the entry point, for example "/350", or "/FL?" when
    // FL is empty.
    if (flight.IsInbound())
        row += QLatin1Char('/') + (flight.FL.isEmpty() ? QStringLiteral("FL?") : NumberText(flight.FL, 3));
    return row;
}

QString InboundRow(const FlightRecord &flight)
{
    // Raw fields with no padding; the row starts with the entry time so the sort orders by it.
    return flight.Wpt1Z + QLatin1Char(' ') + flight.Wpt1 + QStringLiteral(" F") + flight.FL + QLatin1Char(' ') + flight.Callsign;
}

QString TqlRow(const FlightRecord &flight)
{
    return FlightColumn(flight) + QLatin1Char(' ') + PositionColumns(flight) + ColumnGap + flight.HandoffPeer + QLatin1Char(' ') + flight.Notes;
}

QStringList LineTexts(const ListedLines &lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const ListedLine &line : lines)
        texts.append(line.Text);
    return texts;
}

ListedLines MainListLines(const FlightTable &table)
{
    const std::vector<ListedFlight> listed = ListedFlights(table);
    ListedLines lines = FixedLines({ListHeaderLine});
    // One pass per band, highest first, each pass in slot order.
    for (int level = HighestLevel; level >= LowestLevel; level -= LevelStep) {
        const qsizetype before = lines.size();
        for (const ListedFlight &entry : listed) {
            if (InLevelBand(entry, level))
                lines.append({FllRow(*entry.flight, FlagsStyle::MainPart1), entry.id});
        }
        // Only a band that gained rows ends with a separator line.
        if (lines.size() > before)
            lines << FixedLines({LevelSeparatorLine});
    }
    lines << FixedLines({PartDividerLine, ListBlankLine});
    const qsizetype before = lines.size();
    for (const ListedFlight &entry : listed) {
        if (OutsideLevelBands(entry))
            lines.append({FllRow(*entry.flight, FlagsStyle::MainPart2), entry.id});
    }
    // Part 2 gets its closing line only when it has rows.
    if (lines.size() > before)
        lines << FixedLines({ListClosingLine});
    return lines;
}

ListedLines AlphaListLines(const FlightTable &table)
{
    // The header goes through the sort with the rows; because it starts with hyphens, it sorts
    // ahead of any row whose callsign starts with a digit or letter.
    ListedLines lines = FixedLines({ListHeaderLine});
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (IsListed(table[slot]))
            lines.append({AalRow(table[slot]), IdOf(table, slot)});
    }
    SortLikeListBox(lines);
    return lines;
}

ListedLines TimeListLines(const FlightTable &table)
{
    ListedLines lines;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (!IsListed(table[slot]))
            continue;
        const QString row = TimeListRow(table[slot]);
        if (!row.isEmpty())
            lines.append({row, IdOf(table, slot)});
    }
    SortLikeListBox(lines);
    return lines;
}

ListedLines InboundListLines(const FlightTable &table)
{
    ListedLines lines;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (IsListed(table[slot]) && table[slot].IsInbound())
            lines.append({InboundRow(table[slot]), IdOf(table, slot)});
    }
    SortLikeListBox(lines);
    return lines;
}

ListedLines TransfersLines(const FlightTable &table)
{
    int transfers = 0;
    ListedLines pending;
    ListedLines received;
    ListedLines sent;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        const FlightRecord &flight = table[slot];
        if (!flight.InUse())
            continue;
        // The count decides between the single NoTransfersLine and the sections.
        if (flight.HandoffState != HandoffNone)
            ++transfers;
        ListedLines *section = nullptr;
        switch (flight.HandoffState) {
        case HandoffPending: section = &pending; break;
        case HandoffReceived: section = &received; break;
        case HandoffSent: section = &sent; break;
        // A state outside 1..3 gets no row.
        default: continue;
        }
        section->append({TqlRow(flight), IdOf(table, slot)});
    }
    if (transfers == 0)
        return FixedLines({NoTransfersLine});
    ListedLines lines;
    // The sections come in a fixed order of pending, received and sent, each in slot order.
    AddTransferSection(lines, QStringLiteral("PENDING TRANSFERS"), TqlColumnHeaderPending, pending, true);
    AddTransferSection(lines, QStringLiteral("RECEIVED TRANSFERS"), TqlColumnHeaderReceived, received, true);
    AddTransferSection(lines, QStringLiteral("SENT TRANSFERS"), TqlColumnHeaderSent, sent, false);
    return lines;
}

QList<int> DueTimeLines(const QStringList &timeLines, const QDateTime &utc)
{
    // The current time and each line's time are both numeric values of hhmm texts, so "0905" reads
    // as 905.
    const double now = NumericValue(ZuluStamp(utc));
    QList<int> due;
    for (qsizetype index = 0; index < timeLines.size(); ++index) {
        // The time is taken with a blank as separator, because TimeListRow puts the time column
        // first.
        const double time = RoundHalfEven(NumericValue(GetField(timeLines[index], 1, QStringLiteral(" "))));
        // A line is due once the current time reaches its time. With no date, a line reading
        // "2350" is not due again after midnight until 2350.
        if (now >= time)
            due << static_cast<int>(index);
    }
    return due;
}
