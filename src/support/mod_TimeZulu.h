#pragma once
#include "timezone_info.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

// Date-times here are plain: a date and a time of day with no zone attached.
// They are held in QDateTime marked Qt::UTC, so that adding seconds
// never meets a daylight-saving gap.

using LocalClock = std::function<QDateTime()>;
using TimeZoneQuery = std::function<TimeZoneInformation()>;

// Tests inject a fixed clock and time zone; an empty function restores the
// platform's.
void SetLocalClock(LocalClock clock);
void SetTimeZoneQuery(TimeZoneQuery query);

QDateTime LocalNow();
QDateTime PlainDateTime(const QDate &date, const QTime &time);

int32_t GetUtcOffsetSeconds();
QDateTime ZuluTime();
QDateTime ZuluTime(const QDateTime &local);
QString ZuluStamp();
QString ZuluStamp(const QDateTime &utc);
