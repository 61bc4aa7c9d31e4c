#include "service_reply.h"

#include "codepage.h"
#include "handoff.h"
#include "reply_notes.h"
#include "shown_text.h"

#include <cstring>
#include <optional>

namespace {

constexpr QByteArrayView FieldSeparator("||");

struct CommandName {
    QByteArrayView Prefix; // the name and the separator after it
    ReplyCommandKind Kind;
};

constexpr CommandName Commands[] = {
    {"AUTH||", ReplyCommandKind::Auth},       {"LIST||", ReplyCommandKind::List},
    {"HANDOFF||", ReplyCommandKind::Handoff}, {"VERSION||", ReplyCommandKind::Version},
    {"KILL||", ReplyCommandKind::Kill},
};

// A line with fewer than two fields, or whose first field is no command's
// name (case included), is no command.
std::optional<ReplyCommandKind> CommandOf(QByteArrayView line)
{
    constexpr qsizetype Shortest = 6; // "AUTH||"
    if (line.size() < Shortest || !QByteArrayView("ALHVK").contains(line.front()))
        return std::nullopt; // most lines of a hostile reply, at once
    for (const CommandName &command : Commands) {
        if (line.startsWith(command.Prefix))
            return command.Kind;
    }
    return std::nullopt;
}

// Below 0x20, and 0x7F: what no id or token holds.
bool HoldsControlCharacter(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// At most max characters, a cut one ending in "…".
QString BoxText(QByteArrayView bytes, qsizetype max)
{
    return CutText(ReceivedText(bytes, max + 1), max);
}

// The token, unless too long or holding a control character; the CR of a
// CR LF line end is the line's, not the token's.
ReplyCommand ReadAuth(SeparatedFields &fields)
{
    ReplyCommand auth{ReplyCommandKind::Auth, {}, 0, {}};
    QByteArrayView value = fields.Next();
    if (!fields.More() && value.endsWith('\r'))
        value.chop(1);
    if (value.size() > MaxAuthCharacters || HoldsControlCharacter(value))
        auth.LeftOut = 1;
    else
        auth.Fields.append(FromCodePage(value));
    return auth;
}

// The ids between the first and the last separator, up to the list's entries.
// An id longer than a shown name or holding a control character is no
// controller's: it is left out, and the ids after it move up.
ReplyCommand ReadList(SeparatedFields &fields)
{
    ReplyCommand list{ReplyCommandKind::List, {}, 0, {}};
    while (list.Fields.size() < ListEntries) {
        const QByteArrayView id = fields.Next();
        if (!fields.More())
            break; // the field after the final separator
        if (id.size() > MaxShownNameCharacters || HoldsControlCharacter(id)) {
            ++list.LeftOut;
            if (list.LeftOutNames.size() < MaxReportedNames)
                list.LeftOutNames.append(ShownName(ReceivedText(id, MaxShownNameCharacters + 1)));
            continue;
        }
        list.Fields.append(HeldField(HandoffPeerPosition, FromCodePage(id)));
    }
    return list;
}

ReplyCommand ReadCommand(ReplyCommandKind kind, QByteArrayView line)
{
    if (kind == ReplyCommandKind::Handoff)
        return {kind, HandoffFields(line), 0, {}};
    SeparatedFields fields(line, FieldSeparator);
    fields.Next(); // the command's name
    switch (kind) {
    case ReplyCommandKind::Auth: return ReadAuth(fields);
    case ReplyCommandKind::List: return ReadList(fields);
    default: return {kind, {}, 0, {}};
    }
}

// The LF that ends the line at start, or -1. A reply may be millions of short
// lines: the first bytes are looked at one by one before memchr is called.
qsizetype LineEnd(QByteArrayView body, qsizetype start)
{
    constexpr qsizetype ByHand = 16;
    const qsizetype near = std::min(body.size(), start + ByHand);
    for (qsizetype at = start; at < near; ++at) {
        if (body[at] == '\n')
            return at;
    }
    return near == body.size() ? -1 : body.indexOf('\n', near);
}

// The first piece of a text, up to its first LF, or all of it.
QByteArrayView FirstPiece(QByteArrayView body)
{
    const qsizetype end = body.indexOf('\n');
    return end < 0 ? body : body.first(end);
}

// The second field, found in place and cut to what its box shows: a refusal
// of megabytes is neither split nor copied whole.
QString RefusalMessage(QByteArrayView firstPiece)
{
    SeparatedFields fields(firstPiece, FieldSeparator);
    fields.Next();
    return BoxText(fields.More() ? fields.Next() : firstPiece, MaxBoxCharacters);
}

// The reply's lines, each ended by a line break (a CR before it included), up
// to what the box is given.
QString ShownText(QByteArrayView body)
{
    QString shown;
    for (qsizetype start = 0; start < body.size() && shown.size() < MaxTextBoxCharacters;) {
        const qsizetype end = body.indexOf('\n', start);
        if (end < 0) {
            shown += BoxText(body.sliced(start), MaxShownLineCharacters);
            break;
        }
        QByteArrayView line = body.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        shown += BoxText(line, MaxShownLineCharacters);
        shown += QLatin1Char('\n');
        start = end + 1;
    }
    return CutText(shown, MaxTextBoxCharacters);
}

qint64 ClockMinutes(const QDateTime &time)
{
    const qint64 seconds = time.toSecsSinceEpoch();
    return seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
}

} // namespace

QString ReplyText(QByteArrayView bytes)
{
    QString text = FromCodePage(bytes);
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString ReceivedText(QByteArrayView bytes, qsizetype limit)
{
    return FromCodePage(bytes.first(std::min(bytes.size(), limit)));
}

SeparatedFields::SeparatedFields(QByteArrayView text, QByteArrayView separator) : m_rest(text), m_separator(separator)
{
}

QByteArrayView SeparatedFields::Next()
{
    const qsizetype end = Find(m_rest, m_separator);
    m_more = end >= 0;
    const QByteArrayView field = m_more ? m_rest.first(end) : m_rest;
    m_rest = m_more ? m_rest.sliced(end + m_separator.size()) : QByteArrayView();
    return field;
}

// Called for every field of every command line: memchr finds the separator's
// first byte far faster than a general search finds the whole separator.
qsizetype SeparatedFields::Find(QByteArrayView text, QByteArrayView separator)
{
    const char *const begin = text.data();
    const qsizetype last = text.size() - separator.size(); // where the separator may start, at most
    for (qsizetype at = 0; at <= last;) {
        const void *hit = std::memchr(begin + at, separator.front(), size_t(last - at + 1));
        if (!hit)
            return -1;
        at = static_cast<const char *>(hit) - begin;
        if (std::memcmp(begin + at, separator.data(), size_t(separator.size())) == 0)
            return at;
        ++at;
    }
    return -1;
}

ServiceReply ReadServiceReply(const QByteArray &body)
{
    ServiceReply reply;
    reply.Body = body;
    reply.Empty = body.isEmpty();
    reply.Text = ShownText(body);
    const QByteArrayView firstPiece = FirstPiece(body);
    // Only the command field: "ERROR" in a handoff's remarks refuses nothing.
    if (SeparatedFields(firstPiece, FieldSeparator).Next().contains("ERROR")) {
        reply.Refused = true;
        reply.Refusal = RefusalMessage(firstPiece);
    }
    return reply;
}

void ForEachReplyCommand(const ServiceReply &reply, const std::function<void(const ReplyCommand &)> &take)
{
    if (reply.Empty || reply.Refused)
        return;
    const QByteArrayView body = reply.Body;
    bool killed = false;
    for (qsizetype start = 0; start < body.size();) {
        const qsizetype end = LineEnd(body, start);
        if (end < 0)
            break; // the piece after the last line break is no line
        const QByteArrayView line = body.sliced(start, end - start);
        start = end + 1;
        const std::optional<ReplyCommandKind> kind = CommandOf(line);
        if (!kind || (killed && *kind != ReplyCommandKind::Handoff))
            continue;
        take(ReadCommand(*kind, line));
        killed = killed || *kind == ReplyCommandKind::Kill;
    }
}

void ApplyListLine(std::array<QString, ListEntries> &atcList, const QStringList &ids)
{
    const qsizetype taken = std::min(ids.size(), ListEntries);
    for (qsizetype i = 0; i < taken; ++i)
        atcList[static_cast<size_t>(i)] = ids.at(i);
}

bool ConnectTimeExceeded(const QDateTime &connectTime, const QDateTime &now)
{
    return ClockMinutes(now) - ClockMinutes(connectTime) > 59;
}
