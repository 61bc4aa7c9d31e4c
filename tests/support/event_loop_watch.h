#pragma once
#include <functional>

// What one action cost the window: the longest time its event loop did not come
// round (a controller sees the caption clock stop that long), and how far the
// peak resident memory rose over the memory before the action.
struct ActionCost {
    double stallMs = 0;
    double rssRiseMiB = 0;
    bool done = false; // done() answered true before the time ran out
};

// Runs the action from the window's event loop and turns the loop until done()
// answers true or timeoutMs have passed. A timer ticking every few milliseconds
// records the longest gap between its ticks; the peak memory is VmHWM of
// /proc/self/status, reset through /proc/self/clear_refs (after the heap has
// given back what it holds free) before the action.
ActionCost MeasureAction(const std::function<void()> &action, const std::function<bool()> &done, int timeoutMs);
