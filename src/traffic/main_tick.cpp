/*
 * Formats the UTC day-of-year clock text and flags which periodic jobs fall due at a given second.
 */
#include "main_tick.h"

QString TmiClock(const QDateTime &utc)
{
    return QStringLiteral("TMI%1 %2 Z").arg(utc.date().dayOfYear()).arg(utc.time().toString(QStringLiteral("HHmm:ss")));
}

TickJobs TickJobsAt(int seconds)
{
    TickJobs due;
    due.InboundList = seconds % 10 == 0;
    due.ConflictProbe = seconds % 12 == 0;
    due.TimeList = seconds % 5 == 0;
    due.Plot = seconds % 6 == 0;
    return due;
}
