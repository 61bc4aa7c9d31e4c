/*
 * Times a callable in nanoseconds and reduces repeated runs to the median, which is the middle
 * value after sorting.
 */
#pragma once
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

// Milliseconds one run takes.
inline double Milliseconds(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

inline double MedianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // The vector must not be empty. With 20 values this picks index 10, the upper of the two
    // middle values.
    return times[times.size() / 2];
}

// The median of repeated runs, in milliseconds.
inline double Median(const std::function<void()> &run, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
        times.push_back(Milliseconds(run));
    return MedianOf(times);
}
