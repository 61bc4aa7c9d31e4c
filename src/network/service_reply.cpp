#include "service_reply.h"

#include "codepage.h"
#include "shown_text.h"

#include <optional>

namespace {

const QString FieldSeparator = QStringLiteral("||");

std::optional<ReplyCommandKind> CommandNamed(const QString &name)
{
    if (name == QLatin1String("AUTH"))
        return ReplyCommandKind::Auth;
    if (name == QLatin1String("LIST"))
        return ReplyCommandKind::List;
    if (name == QLatin1String("HANDOFF"))
        return ReplyCommandKind::Handoff;
    if (name == QLatin1String("VERSION"))
        return ReplyCommandKind::Version;
    if (name == QLatin1String("KILL"))
        return ReplyCommandKind::Kill;
    return std::nullopt;
}

// The second field, found in place and cut to what its box shows: a refusal
// of megabytes is neither split nor copied whole.
QString RefusalMessage(QStringView firstPiece)
{
    const qsizetype start = firstPiece.indexOf(FieldSeparator);
    if (start < 0)
        return CutText(firstPiece, MaxBoxCharacters);
    const QStringView rest = firstPiece.sliced(start + FieldSeparator.size());
    const qsizetype end = rest.indexOf(FieldSeparator);
    return CutText(end < 0 ? rest : rest.first(end), MaxBoxCharacters);
}

qint64 ClockMinutes(const QDateTime &time)
{
    const qint64 seconds = time.toSecsSinceEpoch();
    return seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
}

} // namespace

// Converted a slice at a time into the text's own room: a reply of megabytes
// is held once as text, not twice.
QString ReplyText(const QByteArray &body)
{
    constexpr qsizetype Slice = 64 * 1024;
    QString text;
    text.reserve(body.size() + body.count('\n'));
    for (qsizetype at = 0; at < body.size(); at += Slice) {
        const QString part = FromCodePage(body.mid(at, Slice));
        qsizetype start = 0;
        for (qsizetype lf = part.indexOf(QLatin1Char('\n')); lf >= 0; lf = part.indexOf(QLatin1Char('\n'), start)) {
            text += QStringView(part).sliced(start, lf - start);
            text += QLatin1String("\r\n");
            start = lf + 1;
        }
        text += QStringView(part).sliced(start);
    }
    return text;
}

QStringList ReplyLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast(); // the piece after the last line break, or the empty text when none follows
    return lines;
}

ServiceReply ReadServiceReply(const QByteArray &body)
{
    ServiceReply reply;
    reply.Text = ReplyText(body);
    reply.Empty = reply.Text.isEmpty();
    if (reply.Empty)
        return reply;
    const QStringView firstPiece = QStringView(reply.Text).left(reply.Text.indexOf(QStringLiteral("\r\n")));
    if (firstPiece.contains(QLatin1String("ERROR"))) {
        reply.Refused = true;
        reply.Refusal = RefusalMessage(firstPiece);
        return reply;
    }
    bool killed = false;
    for (const QString &line : ReplyLines(reply.Text)) {
        if (killed) {
            if (line.startsWith(QLatin1String("HANDOFF||")))
                reply.HandoffsAfterKill.append(line);
            continue;
        }
        const QStringList fields = line.split(FieldSeparator);
        if (fields.size() < 2)
            continue;
        const std::optional<ReplyCommandKind> kind = CommandNamed(fields.first());
        if (!kind)
            continue;
        reply.Commands.append({*kind, line, fields});
        killed = *kind == ReplyCommandKind::Kill;
    }
    return reply;
}

QStringList HandoffLines(const ServiceReply &reply)
{
    QStringList lines;
    for (const ReplyCommand &command : reply.Commands) {
        if (command.Kind == ReplyCommandKind::Handoff)
            lines.append(command.Line);
    }
    return lines + reply.HandoffsAfterKill;
}

void ApplyListLine(std::array<QString, 101> &atcList, const QStringList &fields)
{
    const qsizetype ids = std::min<qsizetype>(fields.size() - 2, static_cast<qsizetype>(atcList.size()));
    for (qsizetype i = 0; i < ids; ++i)
        atcList[static_cast<size_t>(i)] = fields.at(i + 1);
}

bool ConnectTimeExceeded(const QDateTime &connectTime, const QDateTime &now)
{
    return ClockMinutes(now) - ClockMinutes(connectTime) > 59;
}
