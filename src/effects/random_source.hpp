#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace quorvane {

// Uniform random numbers that several threads may draw at once. Each source
// is seeded from the system's entropy, never from a fixed value, so the
// order of effects differs from run to run.
class RandomSource {
public:
    RandomSource() : _engine(std::random_device{}()) {}

    // A uniform integer in [low, high], both ends included.
    long long integer(long long low, long long high) {
        std::lock_guard lock(_mutex);
        return std::uniform_int_distribution<long long>(low, high)(_engine);
    }

    std::uint64_t seed() {
        std::lock_guard lock(_mutex);
        return _engine();
    }

private:
    std::mutex _mutex;
    std::mt19937_64 _engine;
};

}  // namespace quorvane
