/*
 * Builds a flight's label text and its history line, and measures label texts for centring.
 * LabelMeasure keeps one font's metrics and the half sizes already measured in it, starting over
 * on a new font.
 */
#include "data_tag.h"

#include "numeric_text.h"

#include <QStringList>
#include <algorithm>

namespace {

// Joins caption lines and splits them again for measuring, so both uses must agree.
const QString LineBreak = QStringLiteral("\r\n");
// Texts change with levels and Mach numbers; a long session need not keep every one.
constexpr qsizetype MeasuredTextsKept = 8192;

// For example 7 gives 3.5, rounded to 4, and 5 gives 2.5, rounded to 2.
int HalfRoundedToEven(int value)
{
    return static_cast<int>(RoundHalfEven(value / 2.0));
}

} // namespace

QString DataTagCaption(const FlightRecord &flight)
{
    // Only an exact "W" gives "<"; an empty or any other direction gives ">".
    const QChar heading = flight.Direction == QLatin1String("W") ? QLatin1Char('<') : QLatin1Char('>');
    QString caption = flight.Callsign + LineBreak + flight.FL + heading + QLatin1Char('M') + flight.Mach;
    if (!flight.Eqpt.isEmpty() || !flight.OrigDest.isEmpty())
        caption += LineBreak + flight.Eqpt + QLatin1Char(' ') + flight.OrigDest;
    return caption;
}

QString TagSummaryLine(const FlightRecord &flight)
{
    const QString levelAndMach = QStringLiteral(" F") + flight.FL + QStringLiteral(" M") + flight.Mach;
    if (flight.IsInbound())
        return QStringLiteral("INBD/ ") + flight.Wpt1 + QLatin1Char(' ') + flight.Wpt1Z + levelAndMach +
               QLatin1Char(' ') + flight.Callsign;
    return QStringLiteral("ENRT/ ") + flight.Callsign + levelAndMach + QLatin1Char(' ') + flight.Wpt2 +
           QLatin1Char(' ') + flight.Wpt2Z;
}

QPoint HalfTextSize(const QFontMetrics &metrics, const QString &text)
{
    // An empty text still splits into one empty line, so its height is one line.
    const QStringList lines = text.split(LineBreak);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const auto height = static_cast<int>(lines.size()) * metrics.height();
    return {HalfRoundedToEven(width), HalfRoundedToEven(height)};
}

QPoint LabelMeasure::HalfSize(const QFont &font, const QString &text)
{
    // Reaching the cap empties the whole cache rather than dropping single entries.
    if (!m_metrics || font != m_font || m_halves.size() >= MeasuredTextsKept) {
        m_font = font;
        m_metrics.emplace(font);
        m_halves.clear();
    }
    const auto found = m_halves.constFind(text);
    if (found != m_halves.constEnd())
        return found.value();
    return m_halves.insert(text, HalfTextSize(*m_metrics, text)).value();
}
