#include "numeric_text.h"

#include <cmath>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the number at text[start]: sign, digits with an optional fraction,
// optional exponent; 0 when no number starts there. Scanned by hand: the
// periodic jobs read thousands of texts a second.
qsizetype NumberLength(const QString &text, qsizetype start)
{
    qsizetype i = start;
    const qsizetype size = text.size();
    if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < size && IsDigit(text[i]))
        ++i, ++digits;
    if (i < size && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < size && IsDigit(text[i]))
            ++i, ++digits;
    }
    // A sign alone or a lone point has no digits and is no number: "-.x" gives length 0.
    if (digits == 0)
        return 0;
    // An exponent is taken only when a digit follows the e and its sign, so "12e" and "12e+" both
    // give length 2, the 12.
    if (i < size && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < size && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < size && IsDigit(text[j])) {
            while (j < size && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - start;
}

qsizetype SkipBlanks(const QString &text, qsizetype i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

} // namespace

double NumericValue(const QString &text)
{
    const double value = LeadingNumber(text);
    return std::isfinite(value) ? value : 0.0;
}

double LeadingNumber(const QString &text)
{
    const qsizetype start = SkipBlanks(text, 0);
    const qsizetype length = NumberLength(text, start);
    if (length == 0)
        return 0.0;
    bool ok = false;
    const double value = QStringView(text).mid(start, length).toDouble(&ok);
    if (ok || std::isinf(value)) // the conversion fails on overflow, reading infinity
        return value;
    return 0.0;
}

bool ReadAsNumber(const QString &text, double *value)
{
    const qsizetype start = SkipBlanks(text, 0);
    const qsizetype length = NumberLength(text, start);
    // Blanks after the number are skipped too, and anything else left over rejects the text: "3.5
    // " reads as a number, "3.5x" does not.
    if (length == 0 || SkipBlanks(text, start + length) != text.size())
        return false;
    bool ok = false;
    const double parsed = QStringView(text).mid(start, length).toDouble(&ok);
    // Unlike LeadingNumber, an overflow to infinity is refused here.
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

double RoundHalfEven(double value)
{
    // std::nearbyint follows the current rounding mode, which is to nearest with ties to even
    // unless changed: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}
