#pragma once
#include "flight_table.h"
#include "list_order.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Line formats and line building of the list views, as plain functions over
// the FlightTable; the window only puts the lines into its list boxes.

// Fixed lines of the main list.
inline const QString ListHeaderLine = QStringLiteral("--------- -----  ----  ----  ----  -----  ---------------------------");
inline const QString LevelSeparatorLine = QStringLiteral("-  -  -   ------------------------------  -  -  -  -  -  -  -  -  -  - ");
inline const QString PartDividerLine = QStringLiteral("-----------------------------------------------V-------V-------------");
inline const QString ListBlankLine = QStringLiteral(" ");
inline const QString ListClosingLine = QStringLiteral("=====================================================================");

// Fixed lines of the transfers view.
inline const QString TqlRuleLine = QStringLiteral("===============================================================");
inline const QString TqlColumnHeaderPending = QStringLiteral("FLIGHT   WAYPT  ZULU  FLVL  MACH  PENDING FROM                 ");
inline const QString TqlColumnHeaderReceived = QStringLiteral("FLIGHT   WAYPT  ZULU  FLVL  MACH  RECEIVED FROM                ");
inline const QString TqlColumnHeaderSent = QStringLiteral("FLIGHT   WAYPT  ZULU  FLVL  MACH  SENT TO                      ");
inline const QString TqlDividerLine = QStringLiteral("-------  -----  ----  ----  ----  -----------------------------");
inline const QString NoTransfersLine = QStringLiteral("NO PENDING TRANSFERS");

// Column forms. A value longer than its column is shown whole; a time, level or
// Mach that is not a number is shown as stored, padded to the column.
QString FlightColumn(const FlightRecord &flight);   // FLIGHT, 8 characters
QString WaypointColumn(const FlightRecord &flight); // WAYPT, 5 characters
QString ZuluColumn(const FlightRecord &flight);     // ZULU, 4 characters
QString LevelColumn(const FlightRecord &flight);    // FLVL, "F" and 3 digits
QString MachColumn(const FlightRecord &flight);     // MACH, "M" and 3 digits

// Where a FLAGS column stands: its track and direction marks differ.
enum class FlagsStyle {
    MainPart1,   // track mark "*" for a random route or a level outside 290..410; "?" for no direction
    MainPart2,   // as part 1, but a blank for no direction
    Alphabetical // track mark always the track's first character; a blank for no direction
};

QString FlagsColumn(const FlightRecord &flight, FlagsStyle style);

QString FllRow(const FlightRecord &flight, FlagsStyle style);
QString AalRow(const FlightRecord &flight);
QString TimeListRow(const FlightRecord &flight); // empty when the flight has no time
QString InboundRow(const FlightRecord &flight);
QString TqlRow(const FlightRecord &flight);

// A line of a list view and the flight it shows (none for a fixed line): a
// choice of the line acts on that flight, never on a callsign read back from
// its text, which a blank may split and another flight may hold as well.
struct ListedLine {
    QString Text;
    FlightId Flight;
};
using ListedLines = QList<ListedLine>;
QStringList LineTexts(const ListedLines &lines);

ListedLines MainListLines(const FlightTable &table);
ListedLines AlphaListLines(const FlightTable &table);   // sorted
ListedLines TimeListLines(const FlightTable &table);    // sorted
ListedLines InboundListLines(const FlightTable &table); // sorted
ListedLines TransfersLines(const FlightTable &table);

// Indexes of the time lines whose time (hhmm, no date) is not later than utc.
QList<int> DueTimeLines(const QStringList &timeLines, const QDateTime &utc);
