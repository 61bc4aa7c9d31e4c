#pragma once
#include "flight_table.h"

#include <QStringList>

// Over 5030 at 1200, F350 M82, estimating 5040 at 1249, then 5050, westbound:
// the worked example of the estimates, written over the slot's route and remarks.
inline void SetEstimateExample(FlightRecord &flight, const QString &callsign, const QString &track,
                               const QString &notes)
{
    flight.Callsign = callsign;
    flight.Wpt1 = QStringLiteral("5030");
    flight.Wpt1Z = QStringLiteral("1200");
    flight.FL = QStringLiteral("350");
    flight.Mach = QStringLiteral("82");
    flight.Wpt2 = QStringLiteral("5040");
    flight.Wpt2Z = QStringLiteral("1249");
    flight.Wpt3 = QStringLiteral("5050");
    flight.Direction = QStringLiteral("W");
    flight.Fplan = QStringLiteral("5030 5040 5050");
    flight.Track = track;
    flight.Selcal = QStringLiteral("ABCD");
    flight.OrigDest = QStringLiteral("EGLLKJFK");
    flight.Eqpt = QStringLiteral("B744");
    flight.Notes = notes;
}

// Stores a flight into a slot as every writer of the table does: as a new
// flight, with a serial of its own.
inline FlightId StoreFlight(FlightTable &table, int slot, const FlightRecord &flight)
{
    const FlightId id = StartNewFlight(table, slot);
    table[slot] = flight;
    table[slot].Serial = id.serial;
    return id;
}

// An inbound flight with every field of a session line filled, in the transfer state given.
inline FlightRecord SampleFlight(const QString &callsign, int16_t handoffState)
{
    FlightRecord flight;
    flight.Callsign = callsign;
    flight.Wpt1 = QStringLiteral("5020");
    flight.Wpt1Z = QStringLiteral("1234");
    flight.Wpt2 = QStringLiteral("5030");
    flight.Wpt2Z = QStringLiteral("1310");
    flight.Wpt3 = QStringLiteral("5040");
    flight.FL = QStringLiteral("350");
    flight.Mach = QStringLiteral("82");
    flight.Direction = QStringLiteral("W");
    flight.Inbound = 1;
    flight.Fplan = QStringLiteral("5020 5030 5040 CYYT");
    flight.Track = QStringLiteral("C");
    flight.Selcal = QStringLiteral("ABCD");
    flight.OrigDest = QStringLiteral("EGLLCYYZ");
    flight.Eqpt = QStringLiteral("B744");
    flight.Notes = QStringLiteral("NOTE ") + callsign;
    flight.HandoffState = handoffState;
    flight.HandoffPeer = QStringLiteral("CZQX");
    flight.HandoffTime = QStringLiteral("1300");
    return flight;
}

// The 19 fields of a flight in the transfer order, as texts.
inline QStringList RecordFields(const FlightRecord &flight)
{
    QStringList fields;
    for (int position = 1; position <= RecordOrderFields; ++position)
        fields << RecordField(flight, position);
    return fields;
}

// The fields the CSV export carries, in its column order.
inline QStringList ExportedFields(const FlightRecord &flight)
{
    return {flight.Track, flight.Callsign, flight.Selcal, flight.Eqpt, flight.Wpt1,  flight.Wpt1Z,
            flight.FL,    flight.Mach,     flight.Wpt2,   flight.Wpt2Z, flight.Wpt3, flight.Notes};
}
