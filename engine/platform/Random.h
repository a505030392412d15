#pragma once

#include <cstdint>

namespace engine {

// The game's one random source. A seed gives the same sequence on every platform and standard
// library: the arithmetic that maps the generator's output to a range is our own.
class Random {
public:
    static void seed(uint32_t seed);
    // Uniform in [lo, hi], both ends included; lo > hi is read as [hi, lo].
    static int nextInt(int lo, int hi);
    // Uniform in [0, 1).
    static float nextFloat();
};

}  // namespace engine
