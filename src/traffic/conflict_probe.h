#pragma once
#include "flight_table.h"

#include <QDateTime>
#include <QStringList>

// The conflict probe, run every 12 seconds. Sets ConflictCount of slots 0..999
// to 0, counts the conflicts that the clearances show (inbound flights at one
// entry point, flights on one segment, reciprocal segments), then runs
// ProbeConflictAlerts. Returns its " CA/" lines in the order they are raised.
QStringList CheckEstimateConflicts(FlightTable &table, const QDateTime &utcNow);

// Projects each pair of en-route flights at the same level minute by minute for
// two hours from their present positions; at the first minute under 50 NM it
// adds 1 to both counts and raises a line "hhnn CA/hhnn Ffl FIRST SECOND", the
// lower slot first. Lines come in pair order. A flight whose speed is not a
// finite number (absurd Mach or level text) has no course to project and is
// left out.
QStringList ProbeConflictAlerts(FlightTable &table, const QDateTime &utcNow);

// The same probe pair by pair and minute by minute with the destination
// formulas: slow, kept as the measure that ProbeConflictAlerts must match.
QStringList ProbeConflictAlertsReference(FlightTable &table, const QDateTime &utcNow);
