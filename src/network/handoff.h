#pragma once
#include "flight_table.h"
#include "pending_by_url.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Handoffs between consoles: the message sent, the line received, acceptance.

// "HANDOFF||" sender "||" target "||" and the flight's handoff record; the two
// ids pass the separator-safe field writer like the record's own fields.
QString HandoffMessage(const QString &sender, const QString &target, const QString &handoffRecord);

// The callsign of a handoff record: its first field.
QString HandoffRecordCallsign(const QString &handoffRecord);

// The HANDOFF/ history line of a handoff sent, its names as a history line shows names.
QString HandoffSentLine(const QString &callsign, const QString &target);

// A handoff sent and not yet answered: the flight sent, its callsign as sent,
// and the target.
struct PendingSend {
    FlightId Flight;
    QString Callsign;
    QString Target;
    bool RepeatTold = false; // a second send of the flight was refused and said so
};
// By request URL, so that an answer finds the send it answers; oldest first:
// two sends of one record have one URL and are answered in the order sent.
using PendingSends = PendingByUrl<PendingSend>;

// A sent handoff the service has taken: the flight sent becomes handed off to
// the target, whatever its state, while its slot still holds that very flight.
// False when it does not (deleted, handed back, replaced) and nothing is marked.
bool ConfirmHandoff(FlightTable &table, const PendingSend &sent, const QString &zuluStamp);

// What became of a HANDOFF line.
enum class HandoffIntake {
    Stored,        // pending acceptance, in a free slot or in the slot of the copy handed off from here
    Malformed,     // fewer than 21 fields, or no callsign
    Repeat,        // held pending or accepted from the same sender: a line taken already
    CallsignHeld,  // held in another state
    OtherFacility, // field 3 names none of the ids this console sends
    TableFull,     // no free slot
};

// The three names of a HANDOFF line come as the slot would hold them
// (HeldField), so that no report carries a huge or multi-line text.
struct ReceivedHandoff {
    HandoffIntake Outcome = HandoffIntake::Malformed;
    int Slot = -1; // when stored
    QString Callsign;
    QString Sender;
    QString Target;
    bool FieldsCut = false; // a field was longer than the flight table holds
};

// Where a facility id is held: a flight's HandoffPeer in the record order.
inline constexpr int HandoffPeerPosition = 18;

// The fields of a HANDOFF line as the console reads them: the first 21, each
// cut at receipt to ReceivedFieldLimit; the fields after them are never split
// out.
QStringList HandoffFields(QByteArrayView line);
// What is kept of field n (from 1): two characters more than a slot holds of
// it, so that the held rule, which drops a trailing "|", still sees it cut.
qsizetype ReceivedFieldLimit(int field);

// Where the table's callsigns stand, for the many HANDOFF lines of one reply:
// read from the table once, then kept current by each ReceiveHandoff given it,
// so that a line costs a look-up rather than passes over the table. Nothing
// else may change the table while it is in use.
class HeldSlots
{
public:
    explicit HeldSlots(const FlightTable &table);
    // The slots holding the callsign, lowest first.
    QList<int> Holding(const QString &callsign) const { return m_slots.value(callsign); }
    int FirstFree() const { return m_firstFree; } // -1 when the table is full
    void Filled(int slot);                        // a free slot now holds its callsign

private:
    const FlightTable &m_table;
    QHash<QString, QList<int>> m_slots;
    int m_firstFree;
};

// Stores a HANDOFF line (its HandoffFields) addressed to one of this console's
// ids (the facility ids its requests have sent) as a new, pending flight. A
// flight this console handed off and now gets back takes the slot of its copy
// (the lowest, when every copy held was handed off from here): a copy counts as
// handed off when it is sent, or when a send of it to the line's sender is not
// yet answered, for the line proves that the service took that send. Any other
// flight takes the first free slot. Its fields are held as HeldField makes
// them, before the callsign is compared with those held.
ReceivedHandoff ReceiveHandoff(FlightTable &table, const QStringList &fields, const QSet<QString> &myFacilityIds,
                               const QString &zuluStamp, HeldSlots &held, const PendingSends &unanswered);
ReceivedHandoff ReceiveHandoff(FlightTable &table, const QStringList &fields, const QSet<QString> &myFacilityIds,
                               const QString &zuluStamp, const PendingSends &unanswered = {});

// The inbound flag of field 13: the number it starts with, halves to even;
// 0 outside the 16-bit range.
int16_t InboundField(const QString &field);

// The history line of a handoff taken, or of one that could not be taken and
// why, its names as a history line shows names; empty for the lines dropped
// without a word.
QString ReceivedHandoffLine(const ReceivedHandoff &received);

// The report that a stored handoff's fields were cut to their limits; empty
// when none was.
QString ReceivedHandoffCutLine(const ReceivedHandoff &received);

// Every pending flight in use becomes accepted.
void AcceptPendingTransfers(FlightTable &table);
