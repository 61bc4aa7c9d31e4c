#pragma once
#include <QPoint>
#include <QSize>

// A position (degrees, north and east positive) to a pixel of a chart of the
// given size spanning 63W..5W and 65N..44N, linear in each axis. Each axis is
// rounded to the nearest whole pixel, a half to the even neighbour. Positions
// off the chart land outside it; nothing is clipped.
QPoint ChartProjection(double lat, double lon, QSize chart);
