/*
 * Fills a TimeZoneInformation from the system zone as Qt sees it at the given moment, in minutes,
 * where a bias counts minutes west of UTC. A zone without daylight time gets only the standard
 * bias and an unknown result. A zone with daylight time also gets a daylight bias and whether the
 * moment falls in daylight time.
 */
#include "timezone_info.h"

#include <QTimeZone>

TimeZoneInformation QueryTimeZoneInformation(const QDateTime &moment)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    TimeZoneInformation info;
    const int standardOffset = zone.standardTimeOffset(moment); // seconds east of UTC
    info.Bias = -standardOffset / 60;
    if (zone.hasDaylightTime()) {
        // Any month will do: only "has a rule" (not 0) is read.
        info.DaylightMonth = 3;
        const QTimeZone::OffsetData next = zone.nextTransition(moment);
        const QTimeZone::OffsetData previous = zone.previousTransition(moment);
        // The daylight offset is the current one in daylight time, else the next daylight
        // transition's, else the previous one's. If none of these is found, an hour over standard
        // is assumed.
        int daylightOffset = standardOffset + 3600;
        if (zone.isDaylightTime(moment))
            daylightOffset = zone.offsetFromUtc(moment);
        else if (next.daylightTimeOffset != 0 && next.atUtc.isValid())
            daylightOffset = next.offsetFromUtc;
        else if (previous.daylightTimeOffset != 0 && previous.atUtc.isValid())
            daylightOffset = previous.offsetFromUtc;
        // The daylight bias is the extra offset in minutes, negated: standard +3600 s and daylight
        // +7200 s give -60.
        info.DaylightBias = -(daylightOffset - standardOffset) / 60;
        info.Result = zone.isDaylightTime(moment) ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
    } else {
        info.Result = TIME_ZONE_ID_UNKNOWN;
    }
    return info;
}
