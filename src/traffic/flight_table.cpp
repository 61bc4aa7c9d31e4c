/*
 * Keeps the flight table's slots and the text of their fields. A slot is cleared and given a fresh
 * serial, so a FlightId (slot plus serial) stops matching once its slot is reused. Callsign
 * searches and the free-slot search scan slots 0 to UsableSlots - 1. RecordField and
 * StoreRecordTexts map record positions 1 to 19 onto the fields. CleanedField prepares text to sit
 * between "||" separators, cut per position by FieldLimit for HeldField and without limit for
 * WritableField.
 */
#include "flight_table.h"

#include "codepage.h"
#include "mod_DME.h"

#include <algorithm>
#include <limits>

void ClearFlightSlot(FlightTable &table, int slot)
{
    FlightRecord &flight = table[slot];
    // ConflictCount outlives the reset, while position, course, plot and tag coordinates get their
    // "unknown" or "not placed" markers instead of the defaults.
    const int32_t conflictCount = flight.ConflictCount;
    flight = FlightRecord();
    flight.ConflictCount = conflictCount;
    flight.Lat = PositionUnknown;
    flight.Lon = PositionUnknown;
    flight.Course = PositionUnknown;
    flight.PlotX = TagNotPlaced;
    flight.PlotY = TagNotPlaced;
    flight.TagLeft = TagNotPlaced;
    flight.TagTop = TagNotPlaced;
}

FlightId IdOf(const FlightTable &table, int slot)
{
    if (slot < 0 || slot >= UsableSlots)
        return {};
    return {slot, table[slot].Serial};
}

bool Holds(const FlightTable &table, const FlightId &id)
{
    // A serial of 0 is never taken as held; RenewFlight's counter starts at 0 and pre-increments,
    // so the first serial it hands out is 1.
    return id.serial != 0 && id.slot >= 0 && id.slot < UsableSlots && table[id.slot].Serial == id.serial;
}

FlightId RenewFlight(FlightTable &table, int slot)
{
    // One counter for the whole program, shared by every table, so serials only grow across tables
    // and slots.
    static uint64_t lastSerial = 0;
    table[slot].Serial = ++lastSerial;
    return {slot, table[slot].Serial};
}

FlightId StartNewFlight(FlightTable &table, int slot)
{
    // Clearing first matters: the reset replaces Serial, and RenewFlight then writes the new one
    // over it.
    ClearFlightSlot(table, slot);
    return RenewFlight(table, slot);
}

int FirstFreeSlot(const FlightTable &table)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        // Lowest free slot first; -1 when every usable slot is in use.
        if (!table[slot].InUse())
            return slot;
    }
    return -1;
}

int FindFirstSlot(const FlightTable &table, const QString &callsign)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        // Exact, case-sensitive comparison, so callers must pass the callsign in its held form.
        if (table[slot].Callsign == callsign)
            return slot;
    }
    return -1;
}

int FindLastSlot(const FlightTable &table, const QString &callsign)
{
    for (int slot = UsableSlots - 1; slot >= 0; --slot) {
        if (table[slot].Callsign == callsign)
            return slot;
    }
    return -1;
}

bool IsListed(const FlightRecord &flight)
{
    return flight.InUse() && (flight.HandoffState == HandoffNone || flight.HandoffState == HandoffReceived);
}

QString RecordField(const FlightRecord &flight, int position)
{
    switch (position) {
    case 1: return flight.Callsign;
    case 2: return flight.Wpt1;
    case 3: return flight.Wpt1Z;
    case 4: return flight.FL;
    case 5: return flight.Mach;
    case 6: return flight.Wpt2;
    case 7: return flight.Wpt2Z;
    case 8: return flight.Wpt3;
    case 9: return flight.Direction;
    case 10: return QString::number(flight.Inbound);
    case 11: return flight.Fplan;
    case 12: return flight.Track;
    case 13: return flight.Selcal;
    case 14: return flight.OrigDest;
    case 15: return flight.Eqpt;
    case 16: return flight.Notes;
    case 17: return QString::number(flight.HandoffState);
    case 18: return flight.HandoffPeer;
    case 19: return flight.HandoffTime;
    default: return {};
    }
}

void StoreRecordTexts(FlightRecord &flight, const QStringList &values, qsizetype first)
{
    // The nullptr at index 9 skips position 10, Inbound, which is not text. values must hold at
    // least first + 16 entries, since at() is read for each of them.
    QString *const texts[] = {&flight.Callsign, &flight.Wpt1,     &flight.Wpt1Z, &flight.FL,
                              &flight.Mach,     &flight.Wpt2,     &flight.Wpt2Z, &flight.Wpt3,
                              &flight.Direction, nullptr,         &flight.Fplan, &flight.Track,
                              &flight.Selcal,   &flight.OrigDest, &flight.Eqpt,  &flight.Notes};
    for (qsizetype i = 0; i < qsizetype(std::size(texts)); ++i) {
        if (texts[i])
            *texts[i] = values.at(first + i);
    }
}

// Example: Wpt1 "NATAB1" held at position 2 becomes "NATAB", with the cut reported.
qsizetype FieldLimit(int position)
{
    switch (position) {
    case 2: // Wpt1
    case 3: // Wpt1Z
        return 5;
    case 14: return 9; // OrigDest
    case 15: return 4; // Eqpt
    default: return MaxHeldFieldCharacters;
    }
}

namespace {

// One character of a field as written: the character itself, a blank for a
// line break or TAB, "?" for any other control character or one the code page
// lacks. A pair of surrogates is one character beyond the code page.
QChar WrittenCharacter(QStringView value, qsizetype &at)
{
    const QChar c = value[at];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
        return QLatin1Char(' ');
    // A valid surrogate pair consumes both units and yields a single "?".
    if (c.isHighSurrogate() && at + 1 < value.size() && value[at + 1].isLowSurrogate())
        ++at;
    if (c.isSurrogate() || IsControlCharacter(c) || !InCodePage(c.unicode()))
        return QLatin1Char('?');
    return c;
}

// The cleaning of WritableField, keeping at most limit characters: one pass
// that stops at the first character past the limit.
QString CleanedField(QStringView value, qsizetype limit, bool *cut)
{
    const QChar separator = QLatin1Char('|');
    QString text;
    text.reserve(std::min(value.size(), limit));
    for (qsizetype at = 0; at < value.size(); ++at) {
        const QChar c = WrittenCharacter(value, at);
        // Runs of "|" collapse to one, so no "||" appears inside a field. With no limit, "A||B"
        // becomes "A|B".
        if (c == separator && text.endsWith(separator))
            continue;
        // With limit 2, "ABC" keeps "AB" and sets *cut at "C". "AB|" also ends as "AB", because
        // the trailing "|" is dropped without setting *cut.
        if (text.size() < limit) {
            text.append(c);
            continue;
        }
        // A "|" at the limit is cut only when more text follows it; a trailing one goes anyway.
        if (c != separator) {
            if (cut)
                *cut = true;
            break;
        }
    }
    if (text.endsWith(separator)) // it would join the separator after it
        text.chop(1);
    // A value of separators alone keeps a mark: a callsign written empty would lose its flight.
    if (text.isEmpty() && !value.isEmpty())
        text = QStringLiteral("?");
    return text;
}

} // namespace

QString WritableField(QStringView value)
{
    // With no limit nothing is cut, so no flag is needed.
    return CleanedField(value, std::numeric_limits<qsizetype>::max(), nullptr);
}

QString HeldField(int position, QStringView value, bool *cut)
{
    return CleanedField(value, FieldLimit(position), cut);
}

QString HeldCallsign(QStringView callsign)
{
    return HeldField(1, callsign);
}

QString JoinedFields(const FlightRecord &flight, int first, int last)
{
    QString record;
    for (int position = first; position <= last; ++position)
        record += WritableField(RecordField(flight, position)) + QStringLiteral("||");
    return record;
}

double TrueAirspeed(double mach, double flightLevel)
{
    // Below FL360 the speed of sound falls with level. Mach 80 at FL350 gives 0.8 × 29.06 ×
    // √387.45 ≈ 457.6 knots. From FL360 up it is a constant 576, so the same Mach at FL390 gives
    // 460.8 knots.
    if (flightLevel < 360.0)
        return mach / 100.0 * 29.06 * SquareRoot(518.7 - 3.75 * flightLevel / 10.0);
    return mach / 100.0 * 576.0;
}
