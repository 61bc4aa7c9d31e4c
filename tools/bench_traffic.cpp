// Times the traffic computation of one main tick on a full table:
// UpdatePresentPositions, the conflict run (CheckEstimateConflicts) and the
// reference probe (one run when it takes seconds), as medians of repeated
// runs, for two tables of 1000 flights: en-route and inbound traffic on the
// organised tracks spread over the 13 levels, and every flight en route at one
// level. Exits with 1 when the fast and reference probes differ.

#include "bench_timing.h"
#include "conflict_probe.h"
#include "flight_table.h"
#include "mod_TimeZulu.h"
#include "mod_data.h"
#include "present_positions.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Meridians = 6;
constexpr std::array<int, Meridians> TrackMeridians = {15, 20, 30, 40, 50, 60}; // degrees west
constexpr int Repeats = 21;

struct OrganisedTrack {
    std::array<int, Meridians> Latitudes; // at each meridian, east to west
    bool Westbound;
};

// A day's westbound tracks in the north and eastbound tracks further south.
constexpr std::array<OrganisedTrack, 10> Tracks = {{
    {{60, 61, 62, 62, 61, 60}, true},
    {{59, 60, 61, 61, 60, 59}, true},
    {{58, 59, 60, 60, 59, 58}, true},
    {{57, 58, 59, 59, 58, 57}, true},
    {{56, 57, 58, 58, 57, 56}, true},
    {{55, 56, 57, 57, 56, 55}, true},
    {{52, 52, 51, 49, 47, 45}, false},
    {{51, 51, 50, 48, 46, 44}, false},
    {{50, 50, 49, 47, 45, 43}, false},
    {{49, 49, 48, 46, 44, 42}, false},
}};

// The route points in flying order: lat/lon codes such as "5720".
std::vector<QString> RoutePoints(const OrganisedTrack &track)
{
    std::vector<QString> points;
    for (int m = 0; m < Meridians; ++m)
        points.push_back(QStringLiteral("%1%2").arg(track.Latitudes[m]).arg(TrackMeridians[m]));
    if (!track.Westbound)
        std::reverse(points.begin(), points.end());
    return points;
}

void AddFlight(FlightTable &table, int slot, std::mt19937 &random, const QDateTime &now, bool oneLevel)
{
    std::uniform_int_distribution<int> trackPick(0, static_cast<int>(Tracks.size()) - 1);
    std::uniform_int_distribution<int> legPick(0, Meridians - 2);
    std::uniform_int_distribution<int> machPick(78, 86);
    std::uniform_int_distribution<int> levelPick(29, 41);
    std::uniform_int_distribution<int> pastMinutes(0, 45);
    std::uniform_int_distribution<int> aheadMinutes(0, 90);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> latitudeShift(-2, 2);

    OrganisedTrack track = Tracks[trackPick(random)];
    if (percent(random) < 10) { // a random route near the tracks
        for (int &latitude : track.Latitudes)
            latitude += latitudeShift(random);
    }
    const std::vector<QString> points = RoutePoints(track);
    FlightRecord &flight = table[slot];
    flight.Callsign = QStringLiteral("FLT%1").arg(slot, 3, 10, QLatin1Char('0'));
    flight.Mach = QString::number(machPick(random));
    flight.FL = oneLevel ? QStringLiteral("350") : QString::number(levelPick(random) * 10);
    const bool inbound = !oneLevel && percent(random) < 25;
    const int leg = inbound ? 0 : legPick(random);
    const QDateTime over = inbound ? now.addSecs(60 * aheadMinutes(random)) : now.addSecs(-60 * pastMinutes(random));
    flight.Inbound = inbound ? 1 : 0;
    flight.Wpt1 = points[leg];
    flight.Wpt1Z = ZuluStamp(over);
    flight.Wpt2 = points[leg + 1];
    flight.Wpt2Z = ZuluStamp(over.addSecs(60 * 40));
    flight.Wpt3 = leg + 2 < Meridians ? points[leg + 2] : QString();
}

std::unique_ptr<FlightTable> BuildTable(bool oneLevel, const QDateTime &now)
{
    auto table = std::make_unique<FlightTable>();
    std::mt19937 random(oneLevel ? 2u : 1u);
    for (int slot = 0; slot < UsableSlots; ++slot)
        AddFlight(*table, slot, random, now, oneLevel);
    return table;
}

bool SameCounts(const FlightTable &a, const FlightTable &b)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (a[slot].ConflictCount != b[slot].ConflictCount)
            return false;
    }
    return true;
}

// Prints the line of one table; false when the fast and reference probes differ.
bool Bench(const char *name, bool oneLevel)
{
    const QDateTime now = PlainDateTime(QDate(2026, 5, 19), QTime(12, 0, 0));
    std::unique_ptr<FlightTable> table = BuildTable(oneLevel, now);
    const double positions = Median([&] { UpdatePresentPositions(*table, now); }, Repeats);
    const double conflicts = Median([&] { CheckEstimateConflicts(*table, now); }, Repeats);

    auto fastTable = std::make_unique<FlightTable>(*table);
    auto referenceTable = std::make_unique<FlightTable>(*table);
    const QStringList fast = ProbeConflictAlerts(*fastTable, now);
    QStringList reference;
    const double first = Milliseconds([&] { reference = ProbeConflictAlertsReference(*referenceTable, now); });
    const double referenceMs = first > 1000.0 ? first : Median([&] { ProbeConflictAlertsReference(*table, now); }, 3);

    std::printf("table=%s flights=%d positions_ms=%.3f conflicts_ms=%.3f reference_ms=%.1f ratio=%.1f\n", name, UsableSlots,
                positions, conflicts, referenceMs, referenceMs / conflicts);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %lld alert lines\n", name, static_cast<long long>(fast.size()));
    if (fast == reference && SameCounts(*fastTable, *referenceTable))
        return true;
    std::fprintf(stderr, "%s: the fast and reference probes differ\n", name);
    return false;
}

} // namespace

int main()
{
    LoadWaypoints();
    const bool realistic = Bench("realistic", false);
    const bool worst = Bench("worst", true);
    return realistic && worst ? 0 : 1;
}
