#include "handoff.h"

#include "numeric_text.h"
#include "service_reply.h"
#include "shown_text.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace {

const QString FieldSeparator = QStringLiteral("||");
constexpr qsizetype HandoffFieldCount = 21;

constexpr qsizetype FirstRecordField = 3; // field 4, the callsign, is position 1 of the record order

// Fields 4 to 19 of a HANDOFF line as a slot holds them, in the record order.
QStringList HeldRecordFields(const QStringList &fields, bool &cut)
{
    QStringList held;
    for (int position = 1; position <= 16; ++position)
        held.append(HeldField(position, fields.at(FirstRecordField + position - 1), &cut));
    return held;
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
    return QStringLiteral("HANDOFF/") + callsign + QLatin1Char('/') + target;
}

int ConfirmHandoff(FlightTable &table, int slot, const QString &callsign, const QString &target,
                   const QString &zuluStamp)
{
    if (slot < 0 || slot >= UsableSlots || callsign.isEmpty() || table[slot].Callsign != callsign)
        return -1;
    FlightRecord &flight = table[slot];
    flight.HandoffState = HandoffSent;
    flight.HandoffPeer = target;
    flight.HandoffTime = zuluStamp;
    return slot;
}

QStringList HandoffFields(QByteArrayView line)
{
    QStringList fields;
    fields.reserve(HandoffFieldCount);
    SeparatedFields split(line, "||");
    while (split.More() && fields.size() < HandoffFieldCount)
        fields.append(ReceivedText(split.Next(), ReceivedFieldLimit(int(fields.size()) + 1)));
    return fields;
}

qsizetype ReceivedFieldLimit(int field)
{
    const int position = field - int(FirstRecordField);
    const bool recordField = position >= 1 && position <= 16;
    return FieldLimit(recordField ? position : HandoffPeerPosition) + 2;
}

ReceivedHandoff ReceiveHandoff(FlightTable &table, const QStringList &fields, const QSet<QString> &myFacilityIds,
                               const QString &zuluStamp)
{
    ReceivedHandoff received;
    if (fields.size() < HandoffFieldCount)
        return received;
    received.Callsign = HeldField(1, fields.at(FirstRecordField));
    received.Sender = HeldField(HandoffPeerPosition, fields.at(1), &received.FieldsCut);
    received.Target = HeldField(HandoffPeerPosition, fields.at(2));
    // The id as sent: a target cleaned on the way in is not this console's.
    // Checked before the record is held: a reply may carry many thousands.
    if (!myFacilityIds.contains(fields.at(2))) {
        received.Outcome = HandoffIntake::OtherFacility;
        return received;
    }
    const QStringList record = HeldRecordFields(fields, received.FieldsCut);
    // An empty callsign equals every free slot's.
    if (received.Callsign.isEmpty() || FindFirstSlot(table, received.Callsign) >= 0) {
        received.Outcome = HandoffIntake::CallsignHeld;
        return received;
    }
    received.Slot = FirstFreeSlot(table);
    if (received.Slot < 0) {
        received.Outcome = HandoffIntake::TableFull;
        return received;
    }
    received.Outcome = HandoffIntake::Stored;
    FlightRecord &slot = table[received.Slot];
    slot.HandoffState = HandoffPending;
    slot.HandoffPeer = received.Sender;
    slot.HandoffTime = zuluStamp;
    StoreRecordTexts(slot, record, 0);
    slot.Inbound = InboundField(fields.at(12));
    return received;
}

int16_t InboundField(const QString &field)
{
    const double value = RoundHalfEven(NumericValue(field));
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
    case HandoffIntake::Malformed:
    case HandoffIntake::CallsignHeld: break;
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
