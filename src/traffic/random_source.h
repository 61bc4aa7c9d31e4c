#pragma once
#include <functional>

// Uniform draws on [0, 1); the window's is seeded from the clock, tests inject their own.
using RandomSource = std::function<double()>;

RandomSource ClockSeededRandomSource();
