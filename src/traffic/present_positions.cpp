#include "present_positions.h"

#include "mod_DME.h"
#include "mod_data.h"
#include "numeric_text.h"
#include "text_memo.h"

#include <cmath>
#include <optional>

namespace {

// A point name as resolved by the waypoint lookup, none when it does not resolve.
std::optional<WaypointPosition> ResolvedPoint(const QString &name)
{
    const QString entry = LookupWaypoint(name);
    if (entry.isEmpty())
        return std::nullopt;
    return EntryPosition(entry);
}

double HoursOfDay(const QString &hhnn)
{
    return NumericValue(hhnn.left(2)) + NumericValue(hhnn.right(2)) / 60.0;
}

// The texts of one tick, each read once. A name looked up again in the same
// tick would give the same entry and no second report.
struct TickTexts {
    TextMemo<decltype(&ResolvedPoint)> Point{&ResolvedPoint};
    TextMemo<decltype(&NumericValue)> Number{&NumericValue};
    TextMemo<decltype(&HoursOfDay)> Hours{&HoursOfDay};
};

void DeadReckon(FlightRecord &flight, const WaypointPosition &from, double hoursNow, TickTexts &texts)
{
    const double speed = TrueAirspeed(texts.Number(flight.Mach), texts.Number(flight.FL));
    const double distance = (hoursNow - texts.Hours(flight.Wpt1Z)) * speed;
    const double lon = DestinationLon(from.Lat, from.Lon, distance, flight.Course);
    const double lat = DestinationLat(from.Lat, from.Lon, distance, flight.Course);
    // A NaN or infinity would stay on the chart and poison the probe tick after tick.
    if (!std::isfinite(speed) || !std::isfinite(lon) || !std::isfinite(lat))
        return;
    flight.Lon = lon;
    flight.Lat = lat;
}

} // namespace

void UpdatePresentPositions(FlightTable &table, const QDateTime &utcNow)
{
    const QTime now = utcNow.time();
    const double hoursNow = now.hour() + now.minute() / 60.0;
    TickTexts texts;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        FlightRecord &flight = table[slot];
        if (flight.Callsign.isEmpty() || flight.Wpt1.isEmpty() || flight.Wpt2.isEmpty())
            continue;
        const std::optional<WaypointPosition> from = texts.Point(flight.Wpt1);
        const std::optional<WaypointPosition> to = texts.Point(flight.Wpt2);
        if (!from || !to)
            continue;
        flight.Course = TrueCourse(from->Lat, from->Lon, to->Lat, to->Lon);
        flight.Direction = flight.Course > 180.0 ? QStringLiteral("W") : QStringLiteral("E");
        if (!flight.Mach.isEmpty() && !flight.Wpt1Z.isEmpty() && !flight.FL.isEmpty())
            DeadReckon(flight, *from, hoursNow, texts);
    }
}
