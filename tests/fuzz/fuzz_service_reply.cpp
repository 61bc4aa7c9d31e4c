#include "handoff.h"
#include "reply_notes.h"
#include "search_reply.h"
#include "service_reply.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Any reply of the web service: no crash, no command but HANDOFF read past a
// KILL, and a received handoff stored only in a slot that was free or held the
// copy handed off from here, with every field held within its limit, free of
// control characters and as the held rule gives it again (a save and reload
// changes nothing).
namespace {

bool HasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ServiceReply reply = ReadServiceReply(body);
    static std::array<QString, 101> atcList;
    static auto table = std::make_unique<FlightTable>();
    for (qsizetype i = 0; i < reply.Commands.size(); ++i) {
        const ReplyCommand &command = reply.Commands.at(i);
        if (command.Kind == ReplyCommandKind::Kill && i != reply.Commands.size() - 1)
            std::abort();
        if (command.Kind == ReplyCommandKind::List)
            ApplyListLine(atcList, command.Fields);
    }
    static const QSet<QString> myIds{QStringLiteral("VARDEL")};
    ReplyNotes notes;
    for (const QString &line : HandoffLines(reply)) {
        if (!line.startsWith(QLatin1String("HANDOFF||")))
            std::abort();
        const int free = FirstFreeSlot(*table);
        std::array<int16_t, UsableSlots> states;
        for (int slot = 0; slot < UsableSlots; ++slot)
            states[slot] = (*table)[slot].HandoffState;
        const ReceivedHandoff received = ReceiveHandoff(*table, line, myIds, QStringLiteral("1200"));
        if (received.Outcome == HandoffIntake::Stored) {
            const FlightRecord &stored = (*table)[received.Slot];
            if (stored.Callsign != received.Callsign || stored.HandoffState != HandoffPending)
                std::abort();
            if (received.Slot != free && states[received.Slot] != HandoffSent)
                std::abort();
            for (int position = 1; position <= RecordOrderFields; ++position) {
                const QString field = RecordField(stored, position);
                if (field.size() > FieldLimit(position) || HasControlCharacter(field) ||
                    HeldField(position, field) != field)
                    std::abort();
            }
        }
        notes.AddReport(ReceivedHandoffLine(received));
    }
    if (notes.HistoryLines().size() != notes.LogLines().size())
        std::abort();
    if (FirstFreeSlot(*table) < 0) // room for the next input's handoffs
        table = std::make_unique<FlightTable>();
    AcceptPendingTransfers(*table);
    // Every other accepted flight handed on, so that later inputs may hand it back.
    for (int slot = 0; slot < UsableSlots; slot += 2) {
        if ((*table)[slot].HandoffState == HandoffReceived)
            ConfirmHandoff(*table, slot, (*table)[slot].Callsign, QStringLiteral("GANDER"), QStringLiteral("1201"));
    }
    const SearchReply search = ParseSearchReply(body);
    ShowsLocation(search);
    return 0;
}
