#pragma once
#include "flight_table.h"

#include <QPoint>
#include <QPointF>

// Where a flight's ring and label go on the chart.

// Moves the flight's ring to its new centre and its label by as much, so that
// the label keeps its offset from the ring. A label edge still at
// TagNotPlaced goes onto the ring's centre, judged for each axis alone.
void PlaceRing(FlightRecord &flight, QPoint ring);

// The label's top-left corner that puts its measured centre (top-left plus
// half its size) on the pointer, rounded to whole pixels, halves to even.
QPoint LabelAtPointer(QPointF pointer, QPoint halfSize);
