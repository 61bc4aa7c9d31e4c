#include "handoff.h"
#include "reply_notes.h"
#include "search_reply.h"
#include "service_reply.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// Any reply of the web service: no crash, no command but HANDOFF read past a
// KILL, and a received handoff stored only in a slot that was free, with every
// field held within its limit.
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
        const ReceivedHandoff received = ReceiveHandoff(*table, line, myIds, QStringLiteral("1200"));
        if (received.Outcome == HandoffIntake::Stored) {
            const FlightRecord &stored = (*table)[received.Slot];
            if (stored.Callsign != received.Callsign)
                std::abort();
            for (int position = 1; position <= RecordOrderFields; ++position) {
                if (RecordField(stored, position).size() > FieldLimit(position))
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
    const SearchReply search = ParseSearchReply(body);
    ShowsLocation(search);
    return 0;
}
