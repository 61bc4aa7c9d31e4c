#include "handoff.h"
#include "search_reply.h"
#include "service_reply.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// Any reply of the web service: no crash, nothing read past a KILL, and a
// received handoff stored only in a slot that was free.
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
        if (command.Kind == ReplyCommandKind::Handoff) {
            const ReceivedHandoff received = ReceiveHandoff(*table, command.Line, QStringLiteral("VARDEL"),
                                                            QStringLiteral("1200"));
            if (received.Outcome == HandoffIntake::Stored && (*table)[received.Slot].Callsign != received.Callsign)
                std::abort();
            ReceivedHandoffLine(received);
        }
    }
    AcceptPendingTransfers(*table);
    const SearchReply search = ParseSearchReply(body);
    ShowsLocation(search);
    return 0;
}
