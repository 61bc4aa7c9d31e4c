#pragma once
#include <QDateTime>
#include <QString>

// The main tick's clock text and its schedule of periodic jobs.

// "TMI", the day of the year, a blank, "hhnn:ss" and " Z" of a UTC date-time.
QString TmiClock(const QDateTime &utc);

// Which periodic jobs are due at a seconds value (0 to 59) of the local clock.
struct TickJobs {
    bool InboundList = false;   // multiples of 10
    bool ConflictProbe = false; // multiples of 12
    bool TimeList = false;      // multiples of 5
    bool Plot = false;          // multiples of 6, unless a chart label is held
};
TickJobs TickJobsAt(int seconds);
