#include "flight_table.h"

#include "mod_DME.h"

void ClearFlightSlot(FlightTable &table, int slot)
{
    FlightRecord &flight = table[slot];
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

int FirstFreeSlot(const FlightTable &table)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (!table[slot].InUse())
            return slot;
    }
    return -1;
}

int FindFirstSlot(const FlightTable &table, const QString &callsign)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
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
    QString *const texts[] = {&flight.Callsign, &flight.Wpt1,     &flight.Wpt1Z, &flight.FL,
                              &flight.Mach,     &flight.Wpt2,     &flight.Wpt2Z, &flight.Wpt3,
                              &flight.Direction, nullptr,         &flight.Fplan, &flight.Track,
                              &flight.Selcal,   &flight.OrigDest, &flight.Eqpt,  &flight.Notes};
    for (qsizetype i = 0; i < qsizetype(std::size(texts)); ++i) {
        if (texts[i])
            *texts[i] = values.at(first + i);
    }
}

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

QString WritableField(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    while (text.contains(QStringLiteral("||")))
        text.replace(QStringLiteral("||"), QStringLiteral("|"));
    if (text.endsWith(QLatin1Char('|'))) // it would join the separator after it
        text.chop(1);
    // A value of separators alone keeps a mark: a callsign written empty would lose its flight.
    if (text.isEmpty() && !value.isEmpty())
        text = QStringLiteral("?");
    return text;
}

QString HeldField(int position, const QString &value, bool *cut)
{
    QString held = WritableField(value);
    if (held.size() > FieldLimit(position)) {
        held.truncate(FieldLimit(position));
        if (cut)
            *cut = true;
    }
    return held;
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
    if (flightLevel < 360.0)
        return mach / 100.0 * 29.06 * SquareRoot(518.7 - 3.75 * flightLevel / 10.0);
    return mach / 100.0 * 576.0;
}
