/*
 * Builds and reads the HANDOFF lines consoles exchange and moves flights through the handoff
 * states. HandoffFields splits an incoming line, and ReceiveHandoff stores it as a pending flight
 * in a FlightTable slot. ReceivedHandoffLine and ReceivedHandoffCutLine turn the result into
 * history lines. HeldSlots indexes the table's callsigns once per reply, and ReceiveHandoff keeps
 * that index current as it fills slots.
 */
#include "handoff.h"

#include "numeric_text.h"
#include "service_reply.h"
#include "shown_text.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString FieldSeparator = QStringLiteral("||");
// A line with fewer fields is Malformed, and HandoffFields never splits out more than this many.
constexpr qsizetype HandoffFieldCount = 21;

constexpr qsizetype FirstRecordField = 3; // field 4, the callsign, is position 1 of the record order

// Fields 4 to 19 of a HANDOFF line as a slot holds them, in the record order.
QStringList HeldRecordFields(const QStringList &fields, bool &cut)
{
    // Fields 4 to 19 (indexes 3 to 18) become positions 1 to 16. Every call shares the one cut
    // flag, which ends up as ReceivedHandoff::FieldsCut.
    QStringList held;
    for (int position = 1; position <= 16; ++position)
        held.append(HeldField(position, fields.at(FirstRecordField + position - 1), &cut));
    return held;
}

// True while a send of the slot's flight to the sender waits for its answer.
bool SentToAndUnanswered(const FlightTable &table, int slot, const QString &sender, const PendingSends &unanswered)
{
    for (const QList<PendingSend> &sends : unanswered) {
        for (const PendingSend &sent : sends) {
            // Holds rejects a send whose slot was since deleted or reused. The target is compared
            // as a slot would hold it, the same way Sender was held.
            if (sent.Flight.slot == slot && Holds(table, sent.Flight) &&
                HeldField(HandoffPeerPosition, sent.Target) == sender)
                return true;
        }
    }
    return false;
}

// Where a received callsign goes by the copies held of it: every copy handed
// off from here (or sent to this sender, unanswered) gives the lowest one's
// slot; a copy taken from this sender already makes the line a repeat; a copy
// in any other state refuses it.
HandoffIntake HeldCopies(const FlightTable &table, const QList<int> &copies, const QString &sender,
                         const PendingSends &unanswered, int &handedOffSlot)
{
    handedOffSlot = -1;
    bool heldOtherwise = false;
    for (const int slot : copies) {
        const FlightRecord &flight = table[slot];
        if (flight.HandoffState == HandoffSent || SentToAndUnanswered(table, slot, sender, unanswered)) {
            // Holding lists slots lowest first, so the first handed-off copy met is the lowest.
            if (handedOffSlot < 0)
                handedOffSlot = slot;
            continue;
        }
        const bool taken = flight.HandoffState == HandoffPending || flight.HandoffState == HandoffReceived;
        // This returns at once, even when an earlier copy was held in another state, so Repeat
        // wins over CallsignHeld.
        if (taken && flight.HandoffPeer == sender)
            return HandoffIntake::Repeat;
        heldOtherwise = true;
    }
    return heldOtherwise ? HandoffIntake::CallsignHeld : HandoffIntake::Stored;
}

} // namespace

QString HandoffMessage(const QString &sender, const QString &target, const QString &handoffRecord)
{
    return QStringLiteral("HANDOFF||") + WritableField(sender) + FieldSeparator + WritableField(target) +
           FieldSeparator + handoffRecord;
}

QString HandoffRecordCallsign(const QString &handoffRecord)
{
    return handoffRecord.section(FieldSeparator, 0, 0);
}

QString HandoffSentLine(const QString &callsign, const QString &target)
{
    return QStringLiteral("HANDOFF/") + ShownName(callsign) + QLatin1Char('/') + ShownName(target);
}

bool ConfirmHandoff(FlightTable &table, const PendingSend &sent, const QString &zuluStamp)
{
    if (!Holds(table, sent.Flight))
        return false;
    FlightRecord &flight = table[sent.Flight.slot];
    flight.HandoffState = HandoffSent;
    flight.HandoffPeer = sent.Target;
    flight.HandoffTime = zuluStamp;
    return true;
}

QStringList HandoffFields(QByteArrayView line)
{
    QStringList fields;
    fields.reserve(HandoffFieldCount);
    SeparatedFields split(line, "||");
    // Each limit is looked up by the field's number from 1, which is the count taken so far plus
    // one.
    while (split.More() && fields.size() < HandoffFieldCount)
        fields.append(ReceivedText(split.Next(), ReceivedFieldLimit(int(fields.size()) + 1)));
    return fields;
}

qsizetype ReceivedFieldLimit(int field)
{
    // For example, field 13 is position 10. Fields 1 to 3 and field 20 onward use the facility-id
    // limit instead.
    const int position = field - int(FirstRecordField);
    const bool recordField = position >= 1 && position <= 16;
    return FieldLimit(recordField ? position : HandoffPeerPosition) + 2;
}

HeldSlots::HeldSlots(const FlightTable &table) : m_table(table), m_firstFree(FirstFreeSlot(table))
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse())
            m_slots[table[slot].Callsign].append(slot);
    }
}

void HeldSlots::Filled(int slot)
{
    QList<int> &copies = m_slots[m_table[slot].Callsign];
    copies.insert(std::lower_bound(copies.begin(), copies.end(), slot), slot);
    // The index only moves forward, because every slot below it is already in use. Past the last
    // usable slot it becomes -1, meaning the table is full.
    while (m_firstFree >= 0 && m_table[m_firstFree].InUse())
        m_firstFree = m_firstFree + 1 < UsableSlots ? m_firstFree + 1 : -1;
}

ReceivedHandoff ReceiveHandoff(FlightTable &table, const QStringList &fields, const QSet<QString> &myFacilityIds,
                               const QString &zuluStamp, const PendingSends &unanswered)
{
    // This builds a fresh index, which costs a full pass over the table for each line.
    HeldSlots held(table);
    return ReceiveHandoff(table, fields, myFacilityIds, zuluStamp, held, unanswered);
}

ReceivedHandoff ReceiveHandoff(FlightTable &table, const QStringList &fields, const QSet<QString> &myFacilityIds,
                               const QString &zuluStamp, HeldSlots &held, const PendingSends &unanswered)
{
    ReceivedHandoff received;
    if (fields.size() < HandoffFieldCount)
        return received;
    received.Callsign = HeldField(1, fields.at(FirstRecordField));
    // Only the sender's cut counts toward FieldsCut. The target is checked raw below, and the
    // callsign is held again with the record.
    received.Sender = HeldField(HandoffPeerPosition, fields.at(1), &received.FieldsCut);
    received.Target = HeldField(HandoffPeerPosition, fields.at(2));
    // The id as sent: a target cleaned on the way in is not this console's.
    // Checked before the record is held: a reply may carry many thousands.
    if (!myFacilityIds.contains(fields.at(2))) {
        received.Outcome = HandoffIntake::OtherFacility;
        return received;
    }
    // No callsign to hold it by: an empty one would equal every free slot's.
    if (received.Callsign.isEmpty())
        return received;
    int handedOffSlot = -1;
    received.Outcome = HeldCopies(table, held.Holding(received.Callsign), received.Sender, unanswered, handedOffSlot);
    if (received.Outcome != HandoffIntake::Stored)
        return received;
    received.Slot = handedOffSlot >= 0 ? handedOffSlot : held.FirstFree();
    if (received.Slot < 0) {
        received.Outcome = HandoffIntake::TableFull;
        return received;
    }
    // The record is held only after every refusal, so lines that will not be stored cost no
    // holding work.
    const QStringList record = HeldRecordFields(fields, received.FieldsCut);
    // A flight handed back is another flight than the copy it replaces.
    StartNewFlight(table, received.Slot);
    FlightRecord &slot = table[received.Slot];
    slot.HandoffState = HandoffPending;
    slot.HandoffPeer = received.Sender;
    slot.HandoffTime = zuluStamp;
    // Filled reads the callsign from the slot, so the texts must be stored before it is called.
    StoreRecordTexts(slot, record, 0);
    slot.Inbound = InboundField(fields.at(12));
    // A reused handed-off slot is already indexed under this callsign. Only a newly filled slot
    // must be added, which also moves FirstFree on.
    if (handedOffSlot < 0)
        held.Filled(received.Slot);
    return received;
}

int16_t InboundField(const QString &field)
{
    const double value = RoundHalfEven(NumericValue(field));
    // The negated test makes a NaN give 0 as well. For example, 2.5 gives 2, 3.5 gives 4 and 40000
    // gives 0.
    if (!(value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max()))
        return 0;
    return static_cast<int16_t>(value);
}

QString ReceivedHandoffLine(const ReceivedHandoff &received)
{
    const QString callsign = ShownName(received.Callsign);
    const QString sender = ShownName(received.Sender);
    const QString unable = QStringLiteral("UNABLE HANDOFF ") + callsign + QStringLiteral(" FROM ") + sender +
                           QStringLiteral(": ");
    switch (received.Outcome) {
    case HandoffIntake::Stored: return callsign + QStringLiteral(" received from ") + sender;
    case HandoffIntake::OtherFacility: return unable + QStringLiteral("ADDRESSED TO ") + ShownName(received.Target);
    case HandoffIntake::TableFull: return unable + QStringLiteral("FLIGHT TABLE FULL");
    case HandoffIntake::CallsignHeld: return unable + QStringLiteral("callsign held");
    // These outcomes add no history line, and the empty string tells the caller so.
    case HandoffIntake::Malformed:
    case HandoffIntake::Repeat: break;
    }
    return {};
}

QString ReceivedHandoffCutLine(const ReceivedHandoff &received)
{
    if (received.Outcome != HandoffIntake::Stored || !received.FieldsCut)
        return {};
    return QStringLiteral("MESG/ ") + ShownName(received.Callsign) + QStringLiteral(" received from ") +
           ShownName(received.Sender) + QStringLiteral(" with fields cut to what the flight table holds");
}

void AcceptPendingTransfers(FlightTable &table)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse() && table[slot].HandoffState == HandoffPending)
            table[slot].HandoffState = HandoffReceived;
    }
}
