#pragma once
#include <QDateTime>
#include <cstdint>

// What the console reads of the platform's time-zone information: the
// standard bias and the daylight bias in minutes (UTC minus local), the month
// of the daylight rule (0 when the zone has none) and the query's result code.
struct TimeZoneInformation {
    int32_t Bias = 0;
    int32_t StandardBias = 0;
    int32_t DaylightBias = 0;
    int DaylightMonth = 0;
    int Result = 0;
};

constexpr int TIME_ZONE_ID_UNKNOWN = 0;
constexpr int TIME_ZONE_ID_STANDARD = 1;
constexpr int TIME_ZONE_ID_DAYLIGHT = 2;

// Computed from the system's time-zone data for the given moment.
TimeZoneInformation QueryTimeZoneInformation(const QDateTime &moment);
