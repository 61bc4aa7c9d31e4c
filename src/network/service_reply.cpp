#include "service_reply.h"

#include "codepage.h"
#include "handoff.h"
#include "reply_notes.h"
#include "shown_text.h"

#include <cstring>
#include <optional>
#include <vector>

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

// The token of an AUTH line, unless too long or holding a control character;
// the CR of a CR LF line end is the line's, not the token's.
std::optional<QByteArrayView> AuthValue(QByteArrayView line)
{
    SeparatedFields fields(line, FieldSeparator);
    fields.Next(); // the command's name
    QByteArrayView value = fields.Next();
    if (!fields.More() && value.endsWith('\r'))
        value.chop(1);
    if (value.size() > MaxAuthCharacters || HoldsControlCharacter(value))
        return std::nullopt;
    return value;
}

// Each id of a LIST line, the ones between the first and the last separator,
// passed to id(bytes, taken) in order up to the list's entries taken. An id
// longer than a shown name or holding a control character is no controller's:
// it is left out, and the ids after it move up.
template <typename Id> void ForEachListId(QByteArrayView line, Id &&id)
{
    SeparatedFields fields(line, FieldSeparator);
    fields.Next(); // the command's name
    for (qsizetype taken = 0; taken < ListEntries;) {
        const QByteArrayView field = fields.Next();
        if (!fields.More())
            break; // the field after the final separator
        const bool controller = field.size() <= MaxShownNameCharacters && !HoldsControlCharacter(field);
        taken += controller ? 1 : 0;
        id(field, controller);
    }
}

// The AUTH and LIST lines of a reply, each of which replaces what the ones
// before it gave: gathered as they are read, and made commands once.
class ReplacingLines
{
public:
    void Auth(QByteArrayView line)
    {
        m_auth = true;
        if (const std::optional<QByteArrayView> value = AuthValue(line))
            m_token = value;
        else
            ++m_authLeftOut;
    }

    // A line's ids overwrite the list from entry 0: an earlier line that
    // gives no more ids than a later one leaves nothing that shows.
    void List(QByteArrayView line)
    {
        m_list = true;
        qsizetype taken = 0;
        ForEachListId(line, [&](QByteArrayView id, bool controller) {
            if (controller) {
                ++taken;
                return;
            }
            ++m_listLeftOut;
            if (m_leftOutNames.size() < MaxReportedNames)
                m_leftOutNames.append(ShownName(ReceivedText(id, MaxShownNameCharacters + 1)));
        });
        while (!m_lists.empty() && m_lists.back().Taken <= taken)
            m_lists.pop_back();
        if (taken > 0)
            m_lists.push_back({line, taken});
    }

    // The AUTH and the LIST command of the lines gathered, each when a line
    // of its kind came; then nothing is gathered any more.
    void PassOn(const std::function<void(const ReplyCommand &)> &take)
    {
        if (m_auth)
            take({ReplyCommandKind::Auth, m_token ? QStringList{FromCodePage(*m_token)} : QStringList{}, m_authLeftOut,
                  {}, {}});
        if (m_list)
            take({ReplyCommandKind::List, ListIds(), m_listLeftOut, m_leftOutNames, {}});
        *this = {};
    }

private:
    // The latest line kept gives the entries from 0; each earlier one gives
    // more ids, and only those past the ones given already are made text.
    QStringList ListIds() const
    {
        QStringList ids;
        for (auto list = m_lists.rbegin(); list != m_lists.rend(); ++list) {
            qsizetype entry = 0;
            ForEachListId(list->Line, [&](QByteArrayView id, bool controller) {
                if (controller && entry++ == ids.size())
                    ids.append(HeldField(HandoffPeerPosition, FromCodePage(id)));
            });
        }
        return ids;
    }

    struct ListLine {
        QByteArrayView Line;
        qsizetype Taken; // its ids taken
    };

    bool m_auth = false;
    std::optional<QByteArrayView> m_token; // the last value taken
    qsizetype m_authLeftOut = 0;
    bool m_list = false;
    // The LIST lines whose ids may still show, oldest first, each giving more
    // ids than every later one: at most ListEntries of them.
    std::vector<ListLine> m_lists;
    qsizetype m_listLeftOut = 0;
    QStringList m_leftOutNames; // the first few ids left out, as names are shown
};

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

void ForEachReplyCommand(const ServiceReply &reply, const std::function<void(const ReplyCommand &)> &take,
                         CommandsTaken taken)
{
    if (reply.Empty || reply.Refused)
        return;
    const QByteArrayView body = reply.Body;
    bool handoffsOnly = taken == CommandsTaken::HandoffsOnly; // as after a KILL
    ReplacingLines replacing;
    for (qsizetype start = 0; start < body.size();) {
        const qsizetype end = LineEnd(body, start);
        if (end < 0)
            break; // the piece after the last line break is no line
        const QByteArrayView line = body.sliced(start, end - start);
        start = end + 1;
        const std::optional<ReplyCommandKind> kind = CommandOf(line);
        if (!kind || (handoffsOnly && *kind != ReplyCommandKind::Handoff))
            continue;
        switch (*kind) {
        case ReplyCommandKind::Auth: replacing.Auth(line); break;
        case ReplyCommandKind::List: replacing.List(line); break;
        case ReplyCommandKind::Handoff: take({*kind, {}, 0, {}, line}); break;
        case ReplyCommandKind::Version: take({*kind, {}, 0, {}, {}}); break;
        case ReplyCommandKind::Kill:
            replacing.PassOn(take);
            take({*kind, {}, 0, {}, {}});
            handoffsOnly = true;
            break;
        }
    }
    replacing.PassOn(take);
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
