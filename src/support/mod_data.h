#pragma once
#include <QString>
#include <QStringView>
#include <functional>

// The built-in waypoint table and its lookup.

constexpr int WaypointCount = 197;
constexpr int UnidWaypointSlots = 200;

// Where the lookup reports an unidentified name: the window installs a sink
// that adds the line to its history list and shows it.
using HistorySink = std::function<void(const QString &line)>;
void SetHistorySink(HistorySink sink);

void LoadWaypoints();

// NAME,lat,lon for a table name or a latitude/longitude code, else empty.
// Each unresolvable name is logged and shown once per run.
QString LookupWaypoint(QStringView name);

// The table's entry at an index from 0 to WaypointCount - 1, as LoadWaypoints
// stored it; for drawing every point of the table.
QString WaypointAt(int index);

// Latitude and longitude of a WaypointEntry: its fields 2 and 3 read as numbers.
struct WaypointPosition {
    double Lat;
    double Lon;
};
WaypointPosition EntryPosition(const QString &entry);

// Forgets the names already reported; for tests that need a fresh run.
void ResetUnidWaypoints();
