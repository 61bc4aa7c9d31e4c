/*
 * Splits the search script's reply on "::" into its first ten fields and fills the entry panel's
 * values from field 3 and fields 5 to 9. Each value is cut to its box, and Cut records when a box
 * text was longer. A shorter reply leaves Found false and every value empty.
 */
#include "search_reply.h"

#include "numeric_text.h"
#include "service_reply.h"
#include "service_request.h"
#include "shown_text.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

constexpr qsizetype ReadFields = 10;

// A field's LFs are CR LF, as in the reply's text; cut to at most limit.
QString FieldText(QByteArrayView field, qsizetype limit)
{
    // Bytes are cut first so a huge field is never converted whole. The second cut is needed
    // because LF becomes CR LF, which can make the text longer than the limit.
    QString text = ReplyText(field.first(std::min(field.size(), limit)));
    text.truncate(limit);
    return text;
}

// The type out of a prefix/type/suffix text. With three parts a prefix of
// exactly 4 characters is taken for the type itself (no prefix was given).
QString EquipmentType(const QString &field)
{
    const QStringList parts = field.split(QLatin1Char('/'));
    switch (parts.size()) {
    case 2:
        return parts[0];
    case 3:
        // For example, "B738/W/G" gives "B738" from the start, while "H/B738/L" gives "B738" from
        // the middle.
        return parts[0].size() == 4 ? parts[0] : parts[1];
    case 4:
        return parts[1];
    default:
        return field;
    }
}

QString LevelFromAltitude(const QString &field)
{
    // For example, "35000" gives 350 and "3550" gives 35.5.
    const double level = LeadingNumber(field) / 100.0;
    if (!std::isfinite(level))
        return {};
    return QString::number(level, 'f', QLocale::FloatingPointShortest);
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
    QList<QByteArrayView> fields;
    SeparatedFields split(body, "::");
    while (split.More() && fields.size() < ReadFields)
        fields.append(split.Next());
    SearchReply reply;
    if (fields.size() < ReadFields)
        return reply;
    reply.Found = true;
    const auto boxText = [&reply, &fields](qsizetype n) {
        // Reading one character past the limit tells a longer field apart from one that exactly
        // fills its box.
        const QString text = FieldText(fields[n], MaxBoxCharacters + 1);
        reply.Cut = reply.Cut || text.size() > MaxBoxCharacters;
        return CutText(text, MaxBoxCharacters);
    };
    reply.Fplan = boxText(8);
    reply.OrigDest = boxText(6);
    reply.Eqpt = EquipmentType(boxText(3));
    reply.Notes = boxText(7);
    // The altitude is read with the plain limit and never sets Cut.
    reply.FL = LevelFromAltitude(FieldText(fields[5], MaxBoxCharacters));
    reply.Location = WithoutBlanksAround(CutText(FieldText(fields[9], MaxBoxCharacters + 1), MaxBoxCharacters));
    return reply;
}

bool ShowsLocation(const SearchReply &reply)
{
    // FieldText turns the reply's final LF into CR LF, so a location that was only that line break
    // arrives as exactly this text.
    return reply.Location != QStringLiteral("\r\n");
}
