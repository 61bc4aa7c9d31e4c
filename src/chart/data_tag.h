#pragma once
#include "flight_table.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPoint>
#include <QString>
#include <optional>

// The chart label of a flight and the texts around it.

// Callsign; level, "<" for a westbound flight (">" otherwise), "M" and Mach;
// and, when either is set, equipment, a blank and origin/destination. Lines
// are joined by CR LF.
QString DataTagCaption(const FlightRecord &flight);

// The history line of a selected flight: entry point and time for an inbound
// flight, next point and estimate for any other.
QString TagSummaryLine(const FlightRecord &flight);

// Half the width (widest line) and half the height (all lines, an empty text
// being one line) of a label text in the given font, each rounded to the
// nearest pixel, a half to the even neighbour.
QPoint HalfTextSize(const QFontMetrics &metrics, const QString &text);

// HalfTextSize with each distinct text measured once per font: a redraw
// measures every label, and shaping a text costs more than drawing its ring.
class LabelMeasure
{
public:
    QPoint HalfSize(const QFont &font, const QString &text);

private:
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    QHash<QString, QPoint> m_halves;
};
