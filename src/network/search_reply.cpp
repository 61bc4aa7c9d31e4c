#include "search_reply.h"

#include "numeric_text.h"
#include "service_reply.h"
#include "service_request.h"

#include <QLocale>
#include <QStringList>

namespace {

// The type out of a prefix/type/suffix text. With three parts a prefix of
// exactly 4 characters is taken for the type itself (no prefix was given).
QString EquipmentType(const QString &field)
{
    const QStringList parts = field.split(QLatin1Char('/'));
    switch (parts.size()) {
    case 2:
        return parts[0];
    case 3:
        return parts[0].size() == 4 ? parts[0] : parts[1];
    case 4:
        return parts[1];
    default:
        return field;
    }
}

QString LevelFromAltitude(const QString &field)
{
    return QString::number(NumericValue(field) / 100.0, 'f', QLocale::FloatingPointShortest);
}

QString WithoutBlanksAround(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    return WithoutTrailingBlanks(text.mid(start));
}

} // namespace

SearchReply ParseSearchReply(const QByteArray &body)
{
    const QStringList fields = ReplyText(body).split(QStringLiteral("::"));
    SearchReply reply;
    if (fields.size() < 10)
        return reply;
    reply.Found = true;
    reply.Fplan = fields[8];
    reply.OrigDest = fields[6];
    reply.Eqpt = EquipmentType(fields[3]);
    reply.Notes = fields[7];
    reply.FL = LevelFromAltitude(fields[5]);
    reply.Location = WithoutBlanksAround(fields[9]);
    return reply;
}

bool ShowsLocation(const SearchReply &reply)
{
    return reply.Location != QStringLiteral("\r\n");
}
