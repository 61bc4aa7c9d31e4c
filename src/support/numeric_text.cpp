#include "numeric_text.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Sign, digits with an optional fraction, optional exponent.
const QString kNumberPattern = QStringLiteral(R"([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)");

} // namespace

double NumericValue(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(") + kNumberPattern + QStringLiteral(")"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok ? value : 0.0;
}

bool ReadAsNumber(const QString &text, double *value)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*(") + kNumberPattern + QStringLiteral(")\\s*$"));
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const double parsed = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}
