#pragma once

// Each effect owns one generator, seeded from the seed it was built with, and
// draws every random choice from it. The distributions are written out here
// rather than taken from <random> so that a seed gives the same effect with
// every standard library.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace textfx {

class Random {
public:
    explicit Random(std::uint64_t seed);

    // 64 random bits (xoshiro256**).
    std::uint64_t next();
    // Uniform in [0, bound); 0 when bound is 0.
    std::uint64_t below(std::uint64_t bound);
    // Uniform in [low, high], both ends included; low when high < low.
    int integer(int low, int high);
    // Uniform in [0, 1).
    double real();
    // Uniform in [low, high).
    double real(double low, double high);
    // True with probability p.
    bool chance(double p);
    // True when an event that comes `per_second` times a second on average
    // happens on this tick.
    bool chance_per_second(double per_second);
    // How many independent trials of probability p fail before the next one
    // succeeds: lets a loop visit only the items that a per-item chance picks.
    std::uint64_t failures_before_success(double p);

    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[static_cast<std::size_t>(below(items.size()))];
    }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return pick(std::span<const T>(items));
    }

    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[static_cast<std::size_t>(below(i))]);
        }
    }

private:
    std::uint64_t _state[4];
};

}  // namespace textfx
