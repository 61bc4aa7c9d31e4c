/*
 * Seeds one 64-bit Mersenne Twister from the system clock; the returned function shares it, so
 * each call advances that engine.
 */
#include "random_source.h"

#include <chrono>
#include <memory>
#include <random>

RandomSource ClockSeededRandomSource()
{
    auto engine = std::make_shared<std::mt19937_64>(
        static_cast<std::mt19937_64::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    return [engine]() { return static_cast<double>((*engine)() >> 11) * 0x1.0p-53; }; // 53 random bits, never 1
}
