#include "handoff.h"
#include "reply_notes.h"
#include "search_reply.h"
#include "service_reply.h"
#include "shown_text.h"

#include <QHash>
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
        Check(command.Fields.size() <= 1 && command.Fields.size() + command.LeftOut >= 1);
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
    case ReplyCommandKind::Handoff: {
        const QStringList fields = HandoffFields(command.Line);
        Check(fields.size() <= 21 && fields.value(0) == QLatin1String("HANDOFF"));
        for (int field = 1; field <= fields.size(); ++field)
            Check(fields.at(field - 1).size() <= ReceivedFieldLimit(field));
        break;
    }
    case ReplyCommandKind::Version:
    case ReplyCommandKind::Kill: Check(command.Fields.isEmpty()); break;
    }
}

// A received handoff is stored only in a slot that was free or held the copy
// handed off from here, with every field held within its limit, free of
// control characters and as the held rule gives it again (a save and reload
// changes nothing).
ReceivedHandoff Receive(FlightTable &table, const QStringList &fields)
{
    static const QSet<QString> myIds{QStringLiteral("VARDEL")};
    const int free = FirstFreeSlot(table);
    std::array<int16_t, UsableSlots> states;
    for (int slot = 0; slot < UsableSlots; ++slot)
        states[slot] = table[slot].HandoffState;
    const ReceivedHandoff received = ReceiveHandoff(table, fields, myIds, QStringLiteral("1200"));
    if (received.Outcome == HandoffIntake::Stored) {
        const FlightRecord &stored = table[received.Slot];
        Check(stored.Callsign == received.Callsign && stored.HandoffState == HandoffPending);
        Check(received.Slot == free || states[received.Slot] == HandoffSent);
        for (int position = 1; position <= RecordOrderFields; ++position) {
            const QString field = RecordField(stored, position);
            Check(field.size() <= FieldLimit(position) && !HoldsControlCharacter(field) &&
                  HeldField(position, field) == field);
        }
    }
    return received;
}

// What one reply gave, as the console takes it.
struct Taken {
    QStringList Auth;
    qsizetype AuthLeftOut = 0;
    QStringList List;
    qsizetype ListLeftOut = 0;
    int Versions = 0;
    bool Killed = false;
};

// Reads a reply and takes its handoffs into the table: no command but HANDOFF
// past a KILL, one AUTH and one LIST command at most before it, and a HANDOFF
// line that repeats one of the reply meets what the earlier one met (once
// stored, a line taken already), as the window counts repeats unread.
Taken TakeReply(const QByteArray &body, FlightTable &table, std::array<QString, ListEntries> &atcList)
{
    const ServiceReply reply = ReadServiceReply(body);
    Check(reply.Text.size() <= MaxTextBoxCharacters && reply.Refusal.size() <= MaxBoxCharacters);
    Taken taken;
    int auths = 0;
    int lists = 0;
    QHash<QByteArray, HandoffIntake> earlier;
    ReplyNotes notes;
    ForEachReplyCommand(reply, [&](const ReplyCommand &command) {
        Check(!taken.Killed || command.Kind == ReplyCommandKind::Handoff);
        CheckCommand(command);
        switch (command.Kind) {
        case ReplyCommandKind::Auth:
            Check(++auths == 1);
            taken.Auth = command.Fields;
            taken.AuthLeftOut = command.LeftOut;
            break;
        case ReplyCommandKind::List:
            Check(++lists == 1);
            taken.List = command.Fields;
            taken.ListLeftOut = command.LeftOut;
            ApplyListLine(atcList, command.Fields);
            break;
        case ReplyCommandKind::Version: ++taken.Versions; break;
        case ReplyCommandKind::Kill: taken.Killed = true; break;
        case ReplyCommandKind::Handoff: {
            const ReceivedHandoff received = Receive(table, HandoffFields(command.Line));
            const HandoffIntake outcome = received.Outcome;
            const QByteArray line = command.Line.toByteArray();
            if (const auto first = earlier.constFind(line); first != earlier.constEnd())
                Check(outcome == (*first == HandoffIntake::Stored ? HandoffIntake::Repeat : *first));
            else
                earlier.insert(line, outcome);
            notes.AddReport(QString::number(int(outcome)), ReceivedHandoffLine(received), {received.Callsign});
            break;
        }
        }
    });
    Check(notes.HistoryLines().size() == notes.LogLines().size());
    return taken;
}

} // namespace

// Any reply of the web service: no crash, no field of a command or of the
// search reply longer than its limit, each handoff stored as the table holds
// it (Receive), and the rules of TakeReply. The same reply three times over
// (lines of one kind repeated, when the seed holds one kind) gives the same
// token and list, the values and ids left out counted three times, as are its
// VERSION lines (once when a KILL ends it).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static std::array<QString, ListEntries> atcList;
    static auto table = std::make_unique<FlightTable>();
    const Taken once = TakeReply(body, *table, atcList);
    if (body.endsWith('\n')) {
        const Taken thrice = TakeReply(body.repeated(3), *table, atcList);
        const int times = once.Killed ? 1 : 3;
        Check(thrice.Auth == once.Auth && thrice.AuthLeftOut == once.AuthLeftOut * times);
        Check(thrice.List == once.List && thrice.ListLeftOut == once.ListLeftOut * times);
        Check(thrice.Versions == once.Versions * times && thrice.Killed == once.Killed);
    }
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
