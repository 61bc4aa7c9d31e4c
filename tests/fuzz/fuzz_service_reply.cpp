#include "handoff.h"
#include "reply_notes.h"
#include "search_reply.h"
#include "service_reply.h"
#include "shown_text.h"

#include <algorithm>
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
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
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
// a received handoff stored only in a slot that was free or held the copy
// handed off from here, with every field held within its limit, free of
// control characters and as the held rule gives it again (a save and reload
// changes nothing).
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
        const int free = FirstFreeSlot(*table);
        std::array<int16_t, UsableSlots> states;
        for (int slot = 0; slot < UsableSlots; ++slot)
            states[slot] = (*table)[slot].HandoffState;
        const ReceivedHandoff received = ReceiveHandoff(*table, command.Fields, myIds, QStringLiteral("1200"));
        if (received.Outcome == HandoffIntake::Stored) {
            const FlightRecord &stored = (*table)[received.Slot];
            Check(stored.Callsign == received.Callsign && stored.HandoffState == HandoffPending);
            Check(received.Slot == free || states[received.Slot] == HandoffSent);
            for (int position = 1; position <= RecordOrderFields; ++position) {
                const QString field = RecordField(stored, position);
                Check(field.size() <= FieldLimit(position) && !HoldsControlCharacter(field) &&
                      HeldField(position, field) == field);
            }
        }
        notes.AddReport(QString::number(int(received.Outcome)), ReceivedHandoffLine(received), {received.Callsign});
    });
    Check(notes.HistoryLines().size() == notes.LogLines().size());
    if (FirstFreeSlot(*table) < 0) // room for the next input's handoffs
        table = std::make_unique<FlightTable>();
    AcceptPendingTransfers(*table);
    // Every other accepted flight handed on, so that later inputs may hand it back.
    for (int slot = 0; slot < UsableSlots; slot += 2) {
        if ((*table)[slot].HandoffState == HandoffReceived)
            ConfirmHandoff(*table, {IdOf(*table, slot), (*table)[slot].Callsign, QStringLiteral("GANDER")},
                           QStringLiteral("1201"));
    }

    const SearchReply search = ParseSearchReply(body);
    for (const QString &field : {search.Fplan, search.OrigDest, search.Eqpt, search.Notes, search.FL, search.Location})
        Check(field.size() <= MaxBoxCharacters);
    ShowsLocation(search);
    return 0;
}
