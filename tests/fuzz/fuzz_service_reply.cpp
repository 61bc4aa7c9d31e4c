#include "handoff.h"
#include "reply_notes.h"
#include "search_reply.h"
#include "service_reply.h"
#include "shown_text.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

bool HoldsControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Every field a command gives is within its limit.
void CheckCommand(const ReplyCommand &command)
{
    switch (command.Kind) {
    case ReplyCommandKind::Auth:
        Check(command.Fields.size() + command.LeftOut == 1);
        for (const QString &value : command.Fields)
            Check(value.size() <= MaxAuthCharacters && !HoldsControlCharacter(value));
        break;
    case ReplyCommandKind::List:
        Check(command.Fields.size() <= ListEntries);
        for (const QString &id : command.Fields)
            Check(id.size() <= MaxShownNameCharacters && !HoldsControlCharacter(id));
        Check(command.LeftOutNames.size() <= std::min(command.LeftOut, MaxReportedNames));
        for (const QString &name : command.LeftOutNames)
            Check(name.size() <= MaxShownNameCharacters);
        break;
    case ReplyCommandKind::Handoff:
        Check(command.Fields.size() <= 21 && command.Fields.value(0) == QLatin1String("HANDOFF"));
        for (int field = 1; field <= command.Fields.size(); ++field)
            Check(command.Fields.at(field - 1).size() <= ReceivedFieldLimit(field));
        break;
    case ReplyCommandKind::Version:
    case ReplyCommandKind::Kill: Check(command.Fields.isEmpty()); break;
    }
}

} // namespace

// Any reply of the web service: no crash, no command but HANDOFF read past a
// KILL, no field of a command or of the search reply longer than its limit, and
// a received handoff stored only in a slot that was free, with every field held
// within its limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ServiceReply reply = ReadServiceReply(body);
    Check(reply.Text.size() <= MaxTextBoxCharacters && reply.Refusal.size() <= MaxBoxCharacters);
    static std::array<QString, ListEntries> atcList;
    static auto table = std::make_unique<FlightTable>();
    static const QSet<QString> myIds{QStringLiteral("VARDEL")};
    ReplyNotes notes;
    bool killed = false;
    ForEachReplyCommand(reply, [&](const ReplyCommand &command) {
        Check(!killed || command.Kind == ReplyCommandKind::Handoff);
        killed = killed || command.Kind == ReplyCommandKind::Kill;
        CheckCommand(command);
        if (command.Kind == ReplyCommandKind::List)
            ApplyListLine(atcList, command.Fields);
        if (command.Kind != ReplyCommandKind::Handoff)
            return;
        const ReceivedHandoff received = ReceiveHandoff(*table, command.Fields, myIds, QStringLiteral("1200"));
        if (received.Outcome == HandoffIntake::Stored) {
            const FlightRecord &stored = (*table)[received.Slot];
            Check(stored.Callsign == received.Callsign);
            for (int position = 1; position <= RecordOrderFields; ++position)
                Check(RecordField(stored, position).size() <= FieldLimit(position));
        }
        notes.AddReport(QString::number(int(received.Outcome)), ReceivedHandoffLine(received), {received.Callsign});
    });
    Check(notes.HistoryLines().size() == notes.LogLines().size());
    if (FirstFreeSlot(*table) < 0) // room for the next input's handoffs
        table = std::make_unique<FlightTable>();
    AcceptPendingTransfers(*table);

    const SearchReply search = ParseSearchReply(body);
    for (const QString &field : {search.Fplan, search.OrigDest, search.Eqpt, search.Notes, search.FL, search.Location})
        Check(field.size() <= MaxBoxCharacters);
    ShowsLocation(search);
    return 0;
}
