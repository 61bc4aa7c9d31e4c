#include "entry_logic.h"

#include "codepage.h"
#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "numeric_text.h"
#include "shown_text.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(const QString &entry1, const QString &entry2)
{
    const WaypointPosition from = EntryPosition(entry1);
    const WaypointPosition to = EntryPosition(entry2);
    return GreatCircleDistance(from.Lat, from.Lon, to.Lat, to.Lon);
}

// Whole minutes of a flight time, or -1 when it would leave the day.
int FlightMinutes(double distance, double knots)
{
    const double minutes = std::round(distance * 60.0 / knots);
    if (!(std::abs(minutes) < MaxFlightMinutes))
        return -1;
    return static_cast<int>(minutes);
}

// "hhnn" of a time of day given in minutes from midnight, wrapping both ways.
QString TimeOfDayStamp(int minutes)
{
    // Any day serves: only the time of day is shown.
    return ZuluStamp(PlainDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(60LL * minutes));
}

// A box's text in upper case, held at a position of the record order as every
// writer of the table holds it: cut to its limit after upper-casing.
QString HeldUpper(int position, const QString &text)
{
    return HeldField(position, CodePageUpper(text));
}

// Blanks only, as typed into a box; other white space stays.
QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void FillEstimate(FlightRecord &slot)
{
    if (slot.Wpt2Z.isEmpty())
        slot.Wpt2Z = NextPointEstimate(slot.Wpt1Z, slot.Wpt1, slot.Wpt2, slot.FL, slot.Mach);
}

// The fields that both OK buttons take from their boxes even when empty.
void StoreAlwaysFields(FlightRecord &slot, const EntryBoxes &boxes)
{
    slot.OrigDest = HeldUpper(14, boxes.OrigDest);
    slot.Eqpt = HeldUpper(15, boxes.EQPT);
    slot.Selcal = HeldUpper(13, boxes.SELCAL);
    slot.Track = HeldUpper(12, boxes.Track);
    slot.Inbound = boxes.Inbound ? 1 : 0;
    slot.Fplan = HeldUpper(11, boxes.Fplan);
    slot.Notes = HeldField(16, boxes.Notes);
}

// A report box of the first group: "/" empties the field, an empty box keeps it.
void ReportField(QString &field, const QString &boxText, const QString &formed)
{
    if (boxText == QStringLiteral("/"))
        field.clear();
    else if (!boxText.isEmpty())
        field = formed;
}

// Fields held up to a thousand characters show as names in a history line.
QString EstimateTail(const FlightRecord &flight)
{
    return QStringLiteral(" / EST ") + ShownName(flight.Wpt2) + QStringLiteral(" AT ") + ShownName(flight.Wpt2Z) +
           QStringLiteral(" /NEXT ") + ShownName(flight.Wpt3);
}

// A draw scaled and rounded onto 0 .. highest; a source outside [0, 1) is held there.
int ScaledDraw(double scaled, int highest)
{
    if (!(scaled > 0.0))
        return 0;
    return static_cast<int>(std::min(scaled, static_cast<double>(highest)));
}

} // namespace

QString NextPointEstimate(const QString &T, const QString &P1, const QString &P2, const QString &FL, const QString &Mach)
{
    if (T.isEmpty() || P1.isEmpty() || P2.isEmpty() || FL.isEmpty() || Mach.isEmpty())
        return {};
    const QString entry1 = LookupWaypoint(P1);
    if (entry1.isEmpty())
        return {};
    const QString entry2 = LookupWaypoint(P2);
    if (entry2.isEmpty())
        return {};
    const double knots = TrueAirspeed(NumericValue(Mach), NumericValue(FL));
    if (knots == 0.0 || !std::isfinite(knots))
        return {};
    const int flight = FlightMinutes(Distance(entry1, entry2), knots);
    if (flight < 0)
        return {};
    // Two characters each: at most 99, so the sum stays small.
    const double hours = std::round(NumericValue(T.left(2)));
    const double minutes = std::round(NumericValue(T.right(2)));
    return TimeOfDayStamp(static_cast<int>(hours * 60.0 + minutes) + flight);
}

QString ConvertMachEntry(const QString &machText, const QString &storedFL)
{
    if (!machText.startsWith(QLatin1Char('T')))
        return machText;
    const double knots = NumericValue(machText.mid(1));
    if (storedFL.isEmpty() || !(knots > 0.0))
        return machText;
    const double machOne = TrueAirspeed(100.0, NumericValue(storedFL));
    return QString::number(std::floor(knots / machOne * 100.0), 'f', 0);
}

QString EnteredCallsign(const QString &typed)
{
    return HeldCallsign(CodePageUpper(typed));
}

void StoreNewClearance(FlightRecord &slot, EntryBoxes &boxes)
{
    slot.Callsign = EnteredCallsign(boxes.Flightnum);
    slot.Wpt1 = HeldUpper(2, boxes.WPT1);
    slot.Wpt1Z = HeldField(3, boxes.WPT1Z);
    slot.FL = HeldField(4, boxes.FL);
    boxes.Mach = ConvertMachEntry(boxes.Mach, slot.FL);
    slot.Mach = HeldField(5, boxes.Mach);
    slot.Wpt2 = HeldUpper(6, boxes.WPT2);
    slot.Wpt2Z = HeldField(7, boxes.WPT2Z);
    FillEstimate(slot);
    slot.Wpt3 = HeldField(8, boxes.WPT3);
    StoreAlwaysFields(slot, boxes);
    slot.Direction = boxes.West ? QStringLiteral("W") : QStringLiteral("E");
}

QString NewClearanceLine(const FlightRecord &flight, const QString &zuluStamp)
{
    const QString head = zuluStamp + QStringLiteral(" NEW/ ") + flight.Callsign + QStringLiteral(" ") + flight.Wpt1 +
                         QStringLiteral(" @ ") + flight.Wpt1Z;
    if (flight.IsInbound())
        return head + QStringLiteral(" ") + flight.FL + QStringLiteral(" ") + flight.Mach + QStringLiteral(" INBOUND");
    return head + QStringLiteral(" F") + flight.FL + QStringLiteral(" M") + flight.Mach + EstimateTail(flight);
}

void ApplyPositionReport(FlightRecord &slot, const EntryBoxes &boxes)
{
    ReportField(slot.Wpt1, boxes.WPT1, HeldUpper(2, boxes.WPT1));
    ReportField(slot.Wpt1Z, boxes.WPT1Z, HeldField(3, boxes.WPT1Z));
    ReportField(slot.Wpt2, boxes.WPT2, HeldUpper(6, boxes.WPT2));
    ReportField(slot.Wpt2Z, boxes.WPT2Z, HeldField(7, boxes.WPT2Z));
    ReportField(slot.Wpt3, boxes.WPT3, HeldField(8, boxes.WPT3));
    ReportField(slot.FL, boxes.FL, HeldField(4, TrimBlanks(boxes.FL).left(3)));
    ReportField(slot.Mach, boxes.Mach, HeldField(5, TrimBlanks(boxes.Mach)));
    StoreAlwaysFields(slot, boxes);
    FillEstimate(slot);
}

QString PositionReportLine(const FlightRecord &flight, const QString &zuluStamp)
{
    return zuluStamp + QStringLiteral(" OPR/ ") + ShownName(flight.Callsign) + QStringLiteral(" ") + flight.Wpt1 +
           QStringLiteral(" AT ") + flight.Wpt1Z + QStringLiteral(" F") + ShownName(flight.FL) +
           QStringLiteral(" M") + ShownName(flight.Mach) + EstimateTail(flight);
}

QString DeletionLine(const QString &callsign, const QString &zuluStamp)
{
    return zuluStamp + QStringLiteral(" DEL/ ") + ShownName(callsign);
}

QString HandoffRecord(const FlightRecord &flight)
{
    return JoinedFields(flight, 1, 16) + WritableField(flight.HandoffPeer) + QStringLiteral("||");
}

SimEntry RandomTestFlight(const RandomSource &random, const QDateTime &utcNow)
{
    // Drawn one by one: the order of the draws is part of the behaviour.
    const int prefix = 1 + ScaledDraw(std::floor(random() * 12.0), 11);
    const int number = ScaledDraw(std::round(random() * 999.0), 999);
    const int track = ScaledDraw(std::floor(random() * SimTrackCount), SimTrackCount - 1);
    const int firstWord = 3 + ScaledDraw(std::floor(random() * 3.0), 2);
    const int mach = 72 + ScaledDraw(std::floor(random() * 16.0), 15);
    const int level = 10 * (29 + ScaledDraw(std::floor(random() * 12.0), 11));

    const QString line = QString::fromLatin1(SimTrackLines[track]);
    const QString blank = QStringLiteral(" ");
    SimEntry entry;
    entry.Flightnum = GetField(QString::fromLatin1(SimAirlinePrefixes), static_cast<int16_t>(prefix), blank) +
                      QString::number(number);
    entry.Fplan = line.mid(2);
    entry.Mach = QString::number(mach);
    entry.FL = QString::number(level);
    entry.WPT1 = GetField(line, static_cast<int16_t>(firstWord + 1), blank);
    entry.WPT1Z = ZuluStamp(utcNow);
    entry.WPT2 = GetField(line, static_cast<int16_t>(firstWord + 2), blank);
    entry.WPT3 = GetField(line, static_cast<int16_t>(firstWord + 3), blank);
    entry.Track = line.left(1);
    entry.West = track < SimWestboundTracks;
    // One speed factor at every level, unlike the estimate of a stored flight.
    const double knots = mach * 576.0 / 100.0;
    const double distance = Distance(LookupWaypoint(entry.WPT1), LookupWaypoint(entry.WPT2));
    entry.WPT2Z = ZuluStamp(utcNow.addSecs(60LL * std::lround(distance * 60.0 / knots)));
    return entry;
}
