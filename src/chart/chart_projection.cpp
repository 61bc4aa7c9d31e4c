/*
 * Maps degrees to chart pixels linearly, 63W at the left edge and 65N at the top.
 */
#include "chart_projection.h"

#include "numeric_text.h"

QPoint ChartProjection(double lat, double lon, QSize chart)
{
    const double x = (lon + 63.0) / 58.0 * chart.width();
    const double y = (65.0 - lat) / 21.0 * chart.height();
    return {static_cast<int>(RoundHalfEven(x)), static_cast<int>(RoundHalfEven(y))};
}
