#pragma once
#include "shown_text.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The console's store of traffic: 1001 slots, of which 0 to 999 are used.

constexpr int FlightSlots = 1001;
constexpr int UsableSlots = 1000; // scans visit 0 .. UsableSlots - 1
constexpr double PositionUnknown = 999.0;
constexpr int16_t TagNotPlaced = -1;
constexpr int32_t NoSelectedTag = -1;

enum HandoffStateValue : int16_t {
    HandoffNone = 0,     // own flight
    HandoffPending = 1,  // received, not yet accepted
    HandoffReceived = 2, // received and accepted
    HandoffSent = 3,     // handed off, confirmed
};

struct FlightRecord {
    QString Callsign;
    QString Wpt1;
    QString Wpt1Z;
    QString Wpt2;
    QString Wpt2Z;
    QString Wpt3;
    QString FL;
    QString Mach;
    QString Direction;
    int16_t Inbound = 0;
    QString Fplan;
    QString Track;
    QString Selcal;
    QString OrigDest;
    QString Eqpt;
    QString Notes;
    int16_t HandoffState = HandoffNone;
    QString HandoffPeer;
    QString HandoffTime;
    int32_t ConflictCount = 0;
    double Lat = 0.0;
    double Lon = 0.0;
    double Course = 0.0;
    int16_t PlotX = 0;
    int16_t PlotY = 0;
    int16_t TagLeft = 0;
    int16_t TagTop = 0;
    // Which flight the slot holds: a number no other flight of this run takes,
    // 0 while the slot is free. Never saved or sent.
    uint64_t Serial = 0;

    bool InUse() const { return !Callsign.isEmpty(); }
    bool IsInbound() const { return Inbound == 1; } // other values, from a file, count as not inbound
};

using FlightTable = std::array<FlightRecord, FlightSlots>;

// One flight, whatever its callsign: its slot and the serial the slot took when
// the flight was stored. Whatever lands later (a panel's OK, a send's answer, a
// row's click) carries the id it was made on and acts only while the slot still
// holds that flight.
struct FlightId {
    int slot = -1;
    uint64_t serial = 0;
    bool operator==(const FlightId &) const = default;
};

// The flight a slot holds now; an id that holds nothing for a free slot.
FlightId IdOf(const FlightTable &table, int slot);
// True while the slot of the id still holds that very flight.
bool Holds(const FlightTable &table, const FlightId &id);

// Frees a slot: every field emptied (ConflictCount is kept) and its serial
// gone, so no id made before resolves to it; the window parks the label.
void ClearFlightSlot(FlightTable &table, int slot);
// Makes a slot ready for a new flight (typed, loaded, imported, received):
// cleared whole as above, then given a serial of its own. Every writer that
// stores a flight calls it before writing the fields.
FlightId StartNewFlight(FlightTable &table, int slot);
// Gives the flight a slot holds a serial of its own, its fields kept: for a
// flight rewritten from outside (an import row over the same callsign), so that
// nothing made on what it held before lands on what it holds now.
FlightId RenewFlight(FlightTable &table, int slot);

// The lowest slot in 0..999 with an empty callsign, or -1 when the table is full.
int FirstFreeSlot(const FlightTable &table);

// First and last slot in 0..999 whose callsign equals the text exactly, or -1.
int FindFirstSlot(const FlightTable &table, const QString &callsign);
int FindLastSlot(const FlightTable &table, const QString &callsign);

// Listed in the main, alphabetical, time and inbound lists and the chart.
bool IsListed(const FlightRecord &flight);

// The 19 fields of a slot in the shared transfer order, as texts.
constexpr int RecordOrderFields = 19;
QString RecordField(const FlightRecord &flight, int position); // position 1..19
// The text fields of positions 1 to 16, all but Inbound, from values[first],
// values[first + 1], ...; every reader of a record sets Inbound by its own rule.
void StoreRecordTexts(FlightRecord &flight, const QStringList &values, qsizetype first);

// The longest text a slot holds at a position of the record order: what the
// entry panel stores of a point, its time, the origin and destination and the
// equipment, and for every other field a line that a box or list shows at once.
// A field read from outside never grows beyond it, so that no view of the
// flight has to lay out a huge text.
constexpr qsizetype MaxHeldFieldCharacters = MaxBoxCharacters;
qsizetype FieldLimit(int position); // position 1..19

// A field value as every written record carries it (session file, handoff
// record, upload): line breaks and TABs become blanks, every other control
// character and every character the code page lacks becomes "?", a run of "|"
// becomes one "|" and a trailing "|" goes, so that the record always reads back
// whole and as it was written; a value of separators alone becomes "?".
QString WritableField(QStringView value);

// The one rule for what a slot holds, applied by every writer of the table (new
// clearance, position report, received handoff, session load, CSV import): the
// value cleaned as WritableField cleans it, cut to the position's FieldLimit and
// cleaned again, so that what is held is what a save and reload gives and the
// rule applied twice changes nothing. Reads no further into a huge value than
// it needs. *cut, when given, becomes true where the limit cut the value and is
// left alone otherwise.
QString HeldField(int position, QStringView value, bool *cut = nullptr);

// A callsign as a slot holds it: every comparison of callsigns compares these.
QString HeldCallsign(QStringView callsign);

// Fields first..last of the record order, each cleaned by WritableField and
// followed by "||": the shape of every record the console writes.
QString JoinedFields(const FlightRecord &flight, int first, int last);

// The "numeric value of a text" of FL and Mach turned into knots.
double TrueAirspeed(double mach, double flightLevel);
