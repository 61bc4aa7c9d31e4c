#include "console_bounds.h"

#include "async_download.h"
#include "flight_table.h"
#include "handoff.h"

namespace {

const QString Separator = QStringLiteral("||");
constexpr qsizetype HandoffFieldCount = 21;

// Fields 1 to 16 of the record order at their limits, each with the separator after it.
qsizetype LongestRecordCharacters()
{
    qsizetype characters = 0;
    for (int position = 1; position <= 16; ++position)
        characters += FieldLimit(position) + Separator.size();
    return characters;
}

} // namespace

bool AcceptableId(const QString &id)
{
    return !id.isEmpty() && id.size() <= MaxIdCharacters && !id.contains(Separator) &&
           !id.contains(QLatin1Char('\r')) && !id.contains(QLatin1Char('\n')) && !id.startsWith(QLatin1Char('|')) &&
           !id.endsWith(QLatin1Char('|'));
}

qsizetype MaxHandoffCharacters()
{
    // "HANDOFF", sender and target, each with its separator; the record; the
    // peer and the separator that ends the message.
    return QStringLiteral("HANDOFF").size() + 2 * (MaxIdCharacters + Separator.size()) + Separator.size() +
           LongestRecordCharacters() + FieldLimit(HandoffPeerPosition) + Separator.size();
}

QStringList HandoffFieldsOf(const QString &message)
{
    if (message.size() > MaxHandoffCharacters() || message.contains(QLatin1Char('\n')) ||
        message.contains(QLatin1Char('\r')))
        return {};
    QStringList fields = message.split(Separator);
    if (fields.size() < HandoffFieldCount || fields.first() != QLatin1String("HANDOFF") ||
        !AcceptableId(fields.at(1)) || !AcceptableId(fields.at(2)))
        return {};
    return fields;
}

qint64 LargestRequestBytes()
{
    constexpr int PercentEncodedByte = 3;
    // Name, password and authorisation come from line boxes of at most 32,767
    // characters; with the request line's other words and the headers they fit
    // in the MiB added.
    constexpr qint64 OtherPieces = 1024 * 1024;
    return PercentEncodedByte * qint64(UsableSlots) * LongestRecordCharacters() + OtherPieces;
}

qsizetype ReplyBudgetBytes()
{
    return AsyncMaxBodyBytes / 16;
}
