/*
 * Cuts outside text to a length with a visible mark, and makes names fit for one log or history
 * line by replacing control characters.
 */
#include "shown_text.h"

namespace {

constexpr QChar CutMark(0x2026); // …

} // namespace

bool IsControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

QString CutText(QStringView text, qsizetype max)
{
    if (text.size() <= max)
        return text.toString();
    // A max of 0 or less keeps nothing, not even the mark.
    if (max < 1)
        return {};
    // One place is left for the mark, so "abcdef" cut to 4 gives "abc…". Dropping a high surrogate
    // makes the result one shorter.
    QStringView kept = text.first(max - 1);
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1); // never half a character
    return kept.toString() + CutMark;
}

QString ShownName(QStringView name)
{
    QString shown = CutText(name, MaxShownNameCharacters);
    for (QChar &c : shown) {
        if (IsControlCharacter(c))
            c = QLatin1Char('?');
    }
    return shown;
}
