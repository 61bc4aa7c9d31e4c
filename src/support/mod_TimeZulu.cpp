/*
 * Gives the local wall-clock time and its UTC counterpart, from a clock and a time-zone query that
 * tests replace through the two setters. While a function is empty, the platform's clock or zone
 * is used. ZuluTime subtracts GetUtcOffsetSeconds from the local time, and ZuluStamp writes that
 * time's hour and minute as four digits.
 */
#include "mod_TimeZulu.h"

namespace {

LocalClock g_clock;
TimeZoneQuery g_timeZoneQuery;

} // namespace

void SetLocalClock(LocalClock clock)
{
    g_clock = std::move(clock);
}

void SetTimeZoneQuery(TimeZoneQuery query)
{
    g_timeZoneQuery = std::move(query);
}

QDateTime PlainDateTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime LocalNow()
{
    if (g_clock)
        return g_clock();
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    // Milliseconds are dropped, so the platform time is whole seconds like an injected one.
    return PlainDateTime(now.date(), QTime(time.hour(), time.minute(), time.second()));
}

int32_t GetUtcOffsetSeconds()
{
    const TimeZoneInformation info = g_timeZoneQuery ? g_timeZoneQuery() : QueryTimeZoneInformation(QDateTime::currentDateTime());
    // Bias is minutes west of UTC, so -60 times it is seconds east. In daylight time DaylightBias
    // is applied the same way: Bias 300 and DaylightBias -60 give -18000 + 3600 = -14400.
    int32_t offset = -60 * info.Bias;
    if (info.Result == TIME_ZONE_ID_DAYLIGHT && info.DaylightMonth != 0)
        offset -= 60 * info.DaylightBias;
    return offset;
}

QDateTime ZuluTime()
{
    return ZuluTime(LocalNow());
}

QDateTime ZuluTime(const QDateTime &local)
{
    return local.addSecs(-static_cast<qint64>(GetUtcOffsetSeconds()));
}

QString ZuluStamp()
{
    return ZuluStamp(ZuluTime());
}

QString ZuluStamp(const QDateTime &utc)
{
    const QTime time = utc.time();
    return QStringLiteral("%1%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}
