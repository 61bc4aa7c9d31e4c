#pragma once
#include "flight_table.h"

#include <QDateTime>

// Dead reckoning, run on every main tick. For each flight whose last and next
// points resolve: the course of the leg, the direction ("W" above 180) and, when
// the time over, level and Mach are given, the present position at utcNow.
// There is no wrap at midnight. A position that comes out as no finite number
// (absurd speed or distance) is not taken: the flight keeps its last one.
void UpdatePresentPositions(FlightTable &table, const QDateTime &utcNow);
