#include "conflict_probe.h"

#include "mod_DME.h"
#include "mod_TimeZulu.h"
#include "numeric_text.h"
#include "text_memo.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int CloseMinutes = 9; // times within ten minutes differ by 9 or less
constexpr int ProbeMinutes = 120;
constexpr double SeparationNm = 50.0;

// ---- Conflicts shown by the clearances ----

// Level and leg of a flight; for an inbound flight only its entry point.
struct LegKey {
    QString Level;
    QString From;
    QString To;

    bool operator==(const LegKey &) const = default;
};

size_t qHash(const LegKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.Level, key.From, key.To);
}

struct TimedSlot {
    int Minute;
    int Slot;
};

using TimeGroups = QHash<LegKey, std::vector<TimedSlot>>;

// Minute of day of a time text, none when the whole text is not a number.
std::optional<int> MinuteOfDay(const QString &hhnn)
{
    double value = 0.0;
    if (!ReadAsNumber(hhnn, &value))
        return std::nullopt;
    const auto wholePart = [](const QString &digits) { return static_cast<int>(std::floor(NumericValue(digits))); };
    return 60 * wholePart(hhnn.left(2)) + wholePart(hhnn.right(2));
}

// Every flight of a group counts the others whose time lies within ten minutes of its own.
void CountCloseTimes(FlightTable &table, const TimeGroups &groups)
{
    std::vector<int> minutes;
    for (const std::vector<TimedSlot> &group : groups) {
        minutes.clear();
        for (const TimedSlot &flight : group)
            minutes.push_back(flight.Minute);
        std::sort(minutes.begin(), minutes.end());
        for (const TimedSlot &flight : group) {
            const auto low = std::lower_bound(minutes.begin(), minutes.end(), flight.Minute - CloseMinutes);
            const auto high = std::upper_bound(minutes.begin(), minutes.end(), flight.Minute + CloseMinutes);
            table[flight.Slot].ConflictCount += static_cast<int32_t>(high - low - 1);
        }
    }
}

using MinuteTexts = TextMemo<decltype(&MinuteOfDay)>;

void CountInboundPairs(FlightTable &table, MinuteTexts &minuteOfDay)
{
    TimeGroups entries;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        const FlightRecord &flight = table[slot];
        if (!flight.InUse() || !flight.IsInbound() || flight.Wpt1.isEmpty())
            continue;
        if (const std::optional<int> minute = minuteOfDay(flight.Wpt1Z))
            entries[LegKey{flight.FL, flight.Wpt1, QString()}].push_back({*minute, slot});
    }
    CountCloseTimes(table, entries);
}

bool HasSegment(const FlightRecord &flight)
{
    return flight.InUse() && !flight.Wpt1.isEmpty() && !flight.Wpt2.isEmpty();
}

// Same segment within ten minutes, and reciprocal segments whatever the times.
void CountSegmentPairs(FlightTable &table, MinuteTexts &minuteOfDay)
{
    TimeGroups segments;
    QHash<LegKey, int> legCounts;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        const FlightRecord &flight = table[slot];
        if (!HasSegment(flight))
            continue;
        const LegKey leg{flight.FL, flight.Wpt1, flight.Wpt2};
        ++legCounts[leg];
        if (const std::optional<int> minute = minuteOfDay(flight.Wpt2Z))
            segments[leg].push_back({*minute, slot});
    }
    CountCloseTimes(table, segments);
    for (int slot = 0; slot < UsableSlots; ++slot) {
        FlightRecord &flight = table[slot];
        if (!HasSegment(flight))
            continue;
        // A leg from a point to itself is its own reverse, but not its own partner.
        const int self = flight.Wpt1 == flight.Wpt2 ? 1 : 0;
        flight.ConflictCount += legCounts.value(LegKey{flight.FL, flight.Wpt2, flight.Wpt1}) - self;
    }
}

// ---- The probe: what both forms share, so that they decide alike to the last bit ----

struct GeoPoint {
    double Lat;
    double Lon;
};

struct Alert {
    int First;
    int Second;
    int Minute;
};

bool IsProbed(const FlightRecord &flight)
{
    return flight.InUse() && flight.Inbound == 0 && flight.Lat != PositionUnknown && flight.Lon != PositionUnknown
        && flight.Course != PositionUnknown && !flight.Mach.isEmpty();
}

using NumberTexts = TextMemo<decltype(&NumericValue)>;

double ProbeSpeed(const FlightRecord &flight, NumberTexts &number)
{
    return TrueAirspeed(number(flight.Mach), number(flight.FL));
}

GeoPoint ProjectedPoint(const FlightRecord &flight, double speed, int minute)
{
    const double distance = minute * speed / 60.0;
    return {DestinationLat(flight.Lat, flight.Lon, distance, flight.Course),
            DestinationLon(flight.Lat, flight.Lon, distance, flight.Course)};
}

bool TooClose(const GeoPoint &first, const GeoPoint &second)
{
    return GreatCircleDistance(first.Lat, first.Lon, second.Lat, second.Lon) < SeparationNm;
}

QStringList RaiseAlerts(FlightTable &table, const QDateTime &utcNow, const std::vector<Alert> &alerts)
{
    if (alerts.empty())
        return {};
    const QString prefix = ZuluStamp(utcNow) + QStringLiteral(" CA/");
    std::vector<QString> alertTimes(ProbeMinutes + 1);
    for (int minute = 1; minute <= ProbeMinutes; ++minute)
        alertTimes[minute] = ZuluStamp(utcNow.addSecs(60 * minute));
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(alerts.size()));
    for (const Alert &alert : alerts) {
        FlightRecord &first = table[alert.First];
        FlightRecord &second = table[alert.Second];
        lines.append(prefix + alertTimes[alert.Minute] + QStringLiteral(" F") + first.FL + QLatin1Char(' ') + first.Callsign
                     + QLatin1Char(' ') + second.Callsign);
        ++first.ConflictCount;
        ++second.ConflictCount;
    }
    return lines;
}

// ---- The fast form ----
//
// A flight's minute points lie on its great circle: cos(wt) S + sin(wt) H, S its
// present position and H the unit tangent along its course. The two hours are
// cut into spans (30 minutes, then 6, then single minutes). A pair is passed over
// for a span when the chord between the two at the span's middle minute exceeds
// the 50 NM chord by more than they can close in half the span: their relative
// speed there plus the most it can change. A minute is passed over when the dot
// product of the two points is below that of 50 NM by a margin far above
// rounding. What remains is decided with the destination formulas and the
// distance exactly as the reference does. Where the formulas leave the circle
// (near a pole, or past 90 degrees of longitude) a flight is compared minute by
// minute with its points from the formulas.

struct Vec3 {
    double X;
    double Y;
    double Z;
};

double Dot(const Vec3 &a, const Vec3 &b)
{
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

double ChordSquared(const Vec3 &a, const Vec3 &b)
{
    const Vec3 d{a.X - b.X, a.Y - b.Y, a.Z - b.Z};
    return Dot(d, d);
}

// The frame of the destination formulas: the same degree-to-radian factor.
Vec3 UnitVector(double lat, double lon)
{
    const double phi = DegToRad(lat);
    const double lambda = DegToRad(lon);
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

// An arc along a flight's circle, as its cosine and sine.
struct Turn {
    double Cos;
    double Sin;
};

Turn ArcOf(double step, int minutes)
{
    return {std::cos(step * minutes), std::sin(step * minutes)};
}

Turn Rotated(const Turn &turn, const Turn &by)
{
    return {turn.Cos * by.Cos - turn.Sin * by.Sin, turn.Sin * by.Cos + turn.Cos * by.Sin};
}

// A quarter turn further: the point's coordinates give the direction of flight there.
Turn Heading(const Turn &turn)
{
    return {-turn.Sin, turn.Cos};
}

Vec3 OnCircle(const Vec3 &start, const Vec3 &ahead, const Turn &turn)
{
    return {turn.Cos * start.X + turn.Sin * ahead.X, turn.Cos * start.Y + turn.Sin * ahead.Y, turn.Cos * start.Z + turn.Sin * ahead.Z};
}

// The dot products of two flights' start and tangent vectors, which give the
// dot product of their points for any two arcs.
struct PairFrame {
    double StartStart;
    double StartAhead;
    double AheadStart;
    double AheadAhead;

    double Dot(const Turn &a, const Turn &b) const
    {
        return a.Cos * (b.Cos * StartStart + b.Sin * StartAhead) + a.Sin * (b.Cos * AheadStart + b.Sin * AheadAhead);
    }
};

// Spans of minutes, from the two hours down to single minutes.
constexpr std::array<int, 4> SpanMinutes = {ProbeMinutes, 30, 6, 1};
constexpr int SpanLevels = static_cast<int>(SpanMinutes.size());
static_assert(SpanMinutes[0] % SpanMinutes[1] == 0 && SpanMinutes[1] % SpanMinutes[2] == 0 && SpanMinutes[3] == 1);

constexpr int MiddleOf(int level) // minutes after the span's first
{
    return (SpanMinutes[level] - 1) / 2;
}

constexpr int ReachOf(int level) // the farthest minute of the span from its middle
{
    return SpanMinutes[level] - 1 - MiddleOf(level);
}

constexpr double SinOf85Degrees = 0.99619469809174553;
constexpr double CosOf80Degrees = 0.17364817766693033;
const double MinuteDotBound = std::cos(SeparationNm * dme::Pi / dme::NmPerPi) - 1e-9;
const double SeparationChord = 2.0 * std::sin(SeparationNm / 2.0 * dme::Pi / dme::NmPerPi) + 1e-6;

// False only when the two points are surely 50 NM apart or more; NaN points are
// left to the distance, which takes them as 0 NM apart.
bool MayBeClose(double dot)
{
    return !(dot < MinuteDotBound);
}

class FastProbe
{
public:
    explicit FastProbe(const FlightTable &table);
    std::vector<Alert> Alerts();

private:
    struct Track {
        int Slot;
        double Speed;
        double Step = 0.0; // arc flown in a minute, radians
        std::array<Turn, SpanLevels> PerSpan{};  // the arc flown over a span of each level
        std::array<Turn, SpanLevels> ToMiddle{}; // from a span's first minute to its middle
        Vec3 Start{};
        Vec3 Ahead{};
        Vec3 Middle{}; // the point at the middle minute of the two hours
        bool Circular = false;
        int Points = -1; // offset of its minute points in m_points, once needed
    };

    void FollowCircle(Track &track) const;
    int Points(int track);
    GeoPoint Exact(int track, int minute) const;
    bool Confirmed(int a, int b, int minute) const;
    int FirstConflictMinute(int a, int b);
    int FirstConflictOnCircles(int a, int b) const;
    int FirstConflictInSpan(int a, int b, const PairFrame &frame, int level, int first, Turn turnA, Turn turnB) const;
    bool Apart(const Track &a, const Track &b, const PairFrame &frame, int level, const Turn &turnA, const Turn &turnB) const;
    int FirstConflictMinuteByMinute(int a, int b);

    const FlightTable &m_table;
    std::vector<Track> m_tracks;
    std::vector<std::vector<int>> m_levels; // tracks by level text, in slot order
    std::vector<Vec3> m_points;
};

FastProbe::FastProbe(const FlightTable &table)
    : m_table(table)
{
    QHash<QString, int> levelIndex;
    NumberTexts number(&NumericValue);
    for (int slot = 0; slot < UsableSlots; ++slot) {
        const FlightRecord &flight = table[slot];
        if (!IsProbed(flight))
            continue;
        const double speed = ProbeSpeed(flight, number);
        if (!std::isfinite(speed))
            continue;
        const int newLevel = static_cast<int>(m_levels.size());
        const int level = levelIndex.value(flight.FL, newLevel);
        if (level == newLevel) {
            levelIndex.insert(flight.FL, newLevel);
            m_levels.emplace_back();
        }
        m_levels[level].push_back(static_cast<int>(m_tracks.size()));
        m_tracks.push_back({slot, speed});
        FollowCircle(m_tracks.back());
    }
}

// Sets the flight's circle and whether the destination formulas trace it: away
// from the poles and while the longitude moved stays under 90 degrees (it grows
// steadily along the circle, so the last minute tells).
void FastProbe::FollowCircle(Track &track) const
{
    const FlightRecord &flight = m_table[track.Slot];
    const double phi = DegToRad(flight.Lat);
    const double lambda = DegToRad(flight.Lon);
    const double theta = DegToRad(flight.Course);
    const Vec3 north{-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
    const Vec3 east{-std::sin(lambda), std::cos(lambda), 0.0};
    track.Start = UnitVector(flight.Lat, flight.Lon);
    track.Ahead = {std::cos(theta) * north.X + std::sin(theta) * east.X, std::cos(theta) * north.Y + std::sin(theta) * east.Y,
                   std::cos(theta) * north.Z};
    track.Step = track.Speed / 60.0 * dme::Pi / dme::NmPerPi;
    for (int level = 0; level < SpanLevels; ++level) {
        track.PerSpan[level] = ArcOf(track.Step, SpanMinutes[level]);
        track.ToMiddle[level] = ArcOf(track.Step, MiddleOf(level));
    }
    track.Middle = OnCircle(track.Start, track.Ahead, ArcOf(track.Step, MiddleOf(0) + 1));
    const Vec3 &start = track.Start;
    const Vec3 end = OnCircle(start, track.Ahead, track.PerSpan[0]);
    const double across = (start.X * start.X + start.Y * start.Y) * (end.X * end.X + end.Y * end.Y);
    track.Circular = std::abs(track.Step) * ProbeMinutes <= dme::HalfPi
        && start.Z * start.Z + track.Ahead.Z * track.Ahead.Z <= SinOf85Degrees * SinOf85Degrees
        && start.X * end.X + start.Y * end.Y >= CosOf80Degrees * std::sqrt(across);
}

// The flight's minute points as unit vectors, from its circle or from the formulas.
int FastProbe::Points(int index)
{
    if (m_tracks[index].Points >= 0)
        return m_tracks[index].Points;
    const int offset = static_cast<int>(m_points.size());
    const Track &track = m_tracks[index];
    const Turn perMinute = track.PerSpan.back();
    Turn turn = perMinute;
    for (int minute = 1; minute <= ProbeMinutes; ++minute) {
        if (track.Circular) {
            m_points.push_back(OnCircle(track.Start, track.Ahead, turn));
            turn = Rotated(turn, perMinute);
        } else {
            const GeoPoint point = Exact(index, minute);
            m_points.push_back(UnitVector(point.Lat, point.Lon));
        }
    }
    m_tracks[index].Points = offset;
    return offset;
}

GeoPoint FastProbe::Exact(int track, int minute) const
{
    return ProjectedPoint(m_table[m_tracks[track].Slot], m_tracks[track].Speed, minute);
}

bool FastProbe::Confirmed(int a, int b, int minute) const
{
    return TooClose(Exact(a, minute), Exact(b, minute));
}

int FastProbe::FirstConflictMinute(int a, int b)
{
    if (m_tracks[a].Circular && m_tracks[b].Circular)
        return FirstConflictOnCircles(a, b);
    return FirstConflictMinuteByMinute(a, b);
}

int FastProbe::FirstConflictOnCircles(int a, int b) const
{
    const Track &trackA = m_tracks[a];
    const Track &trackB = m_tracks[b];
    // Most pairs are passed over here, by their full speeds and no frame.
    const double wholeReach = (std::abs(trackA.Step) + std::abs(trackB.Step)) * ReachOf(0) + SeparationChord;
    if (ChordSquared(trackA.Middle, trackB.Middle) > wholeReach * wholeReach)
        return 0;
    const PairFrame frame{Dot(trackA.Start, trackB.Start), Dot(trackA.Start, trackB.Ahead), Dot(trackA.Ahead, trackB.Start),
                          Dot(trackA.Ahead, trackB.Ahead)};
    return FirstConflictInSpan(a, b, frame, 0, 1, trackA.PerSpan.back(), trackB.PerSpan.back());
}

// turnA and turnB: the arcs flown at the span's first minute.
int FastProbe::FirstConflictInSpan(int a, int b, const PairFrame &frame, int level, int first, Turn turnA, Turn turnB) const
{
    if (level == SpanLevels - 1)
        return MayBeClose(frame.Dot(turnA, turnB)) && Confirmed(a, b, first) ? first : 0;
    const Track &trackA = m_tracks[a];
    const Track &trackB = m_tracks[b];
    if (Apart(trackA, trackB, frame, level, turnA, turnB))
        return 0;
    const int inner = level + 1;
    for (int innerFirst = first; innerFirst < first + SpanMinutes[level]; innerFirst += SpanMinutes[inner]) {
        if (const int minute = FirstConflictInSpan(a, b, frame, inner, innerFirst, turnA, turnB))
            return minute;
        turnA = Rotated(turnA, trackA.PerSpan[inner]);
        turnB = Rotated(turnB, trackB.PerSpan[inner]);
    }
    return 0;
}

// True when the pair stays farther apart than 50 NM over the span. The chord
// between them changes no faster than their relative velocity, which changes
// no faster than the sum of their squared minute arcs, nor than both speeds.
bool FastProbe::Apart(const Track &a, const Track &b, const PairFrame &frame, int level, const Turn &turnA, const Turn &turnB) const
{
    const Turn middleA = Rotated(turnA, a.ToMiddle[level]);
    const Turn middleB = Rotated(turnB, b.ToMiddle[level]);
    const double reach = ReachOf(level);
    const double turning = a.Step * a.Step + b.Step * b.Step;
    const double relativeSquared = turning - 2.0 * a.Step * b.Step * frame.Dot(Heading(middleA), Heading(middleB));
    const double closing = reach * std::sqrt(std::max(0.0, relativeSquared)) + turning * reach * reach / 2.0;
    const double within = std::min(closing, (std::abs(a.Step) + std::abs(b.Step)) * reach) + SeparationChord;
    return 2.0 - 2.0 * frame.Dot(middleA, middleB) > within * within; // the chord squared of unit vectors
}

int FastProbe::FirstConflictMinuteByMinute(int a, int b)
{
    const int pointsA = Points(a);
    const int pointsB = Points(b);
    for (int minute = 1; minute <= ProbeMinutes; ++minute) {
        const double dot = Dot(m_points[pointsA + minute - 1], m_points[pointsB + minute - 1]);
        if (MayBeClose(dot) && Confirmed(a, b, minute))
            return minute;
    }
    return 0;
}

std::vector<Alert> FastProbe::Alerts()
{
    std::vector<Alert> alerts;
    for (const std::vector<int> &level : m_levels) {
        for (size_t p = 0; p < level.size(); ++p) {
            for (size_t q = p + 1; q < level.size(); ++q) {
                if (const int minute = FirstConflictMinute(level[p], level[q]))
                    alerts.push_back({m_tracks[level[p]].Slot, m_tracks[level[q]].Slot, minute});
            }
        }
    }
    std::sort(alerts.begin(), alerts.end(), [](const Alert &x, const Alert &y) {
        return x.First != y.First ? x.First < y.First : x.Second < y.Second;
    });
    return alerts;
}

// The reference: every pair, every minute, as the probe is defined.
int FirstConflictMinuteReference(const FlightRecord &first, double firstSpeed, const FlightRecord &second, double secondSpeed)
{
    for (int minute = 1; minute <= ProbeMinutes; ++minute) {
        if (TooClose(ProjectedPoint(first, firstSpeed, minute), ProjectedPoint(second, secondSpeed, minute)))
            return minute;
    }
    return 0;
}

} // namespace

QStringList CheckEstimateConflicts(FlightTable &table, const QDateTime &utcNow)
{
    for (int slot = 0; slot < UsableSlots; ++slot)
        table[slot].ConflictCount = 0;
    MinuteTexts minuteOfDay(&MinuteOfDay);
    CountInboundPairs(table, minuteOfDay);
    CountSegmentPairs(table, minuteOfDay);
    return ProbeConflictAlerts(table, utcNow);
}

QStringList ProbeConflictAlerts(FlightTable &table, const QDateTime &utcNow)
{
    return RaiseAlerts(table, utcNow, FastProbe(table).Alerts());
}

QStringList ProbeConflictAlertsReference(FlightTable &table, const QDateTime &utcNow)
{
    std::vector<Alert> alerts;
    NumberTexts number(&NumericValue);
    for (int i = 0; i < UsableSlots - 1; ++i) {
        for (int j = i + 1; j < UsableSlots; ++j) {
            const FlightRecord &first = table[i];
            const FlightRecord &second = table[j];
            if (!IsProbed(first) || !IsProbed(second) || first.FL != second.FL)
                continue;
            const double firstSpeed = ProbeSpeed(first, number);
            const double secondSpeed = ProbeSpeed(second, number);
            if (!std::isfinite(firstSpeed) || !std::isfinite(secondSpeed))
                continue;
            if (const int minute = FirstConflictMinuteReference(first, firstSpeed, second, secondSpeed))
                alerts.push_back({i, j, minute});
        }
    }
    return RaiseAlerts(table, utcNow, alerts);
}
