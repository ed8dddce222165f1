/*
 * A seeded generator whose 256 bits of state advance only in next(); the distributions are all
 * built on it. Changing how many draws one of them makes shifts every later choice for the same
 * seed.
 */
#include "engine/random.hpp"

#include "engine/time.hpp"

#include <cmath>
#include <limits>

namespace textfx {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) {
    // The seed copy advances with each call, so the four words come from distinct inputs and
    // cannot all be zero, a state next() could never leave.
    for (auto& word : _state) word = splitmix64(seed);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(_state[1] * 5, 7) * 9;
    const std::uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = rotl(_state[3], 45);
    return result;
}

std::uint64_t Random::below(std::uint64_t bound) {
    if (bound == 0) return 0;
    // Reject the top sliver of the range that would favour small values.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t r = next();
        // The threshold is 2^64 mod bound, so the accepted values divide evenly among the
        // remainders. For bound 10 it is 6: draws 0 to 5 are repeated.
        if (r >= threshold) return r % bound;
    }
}

int Random::integer(int low, int high) {
    if (high <= low) return low;
    // Widened first because the full int range spans 2^32 values.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    return static_cast<int>(low + static_cast<std::int64_t>(below(span)));
}

double Random::real() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double Random::real(double low, double high) { return low + (high - low) * real(); }

bool Random::chance(double p) { return real() < p; }

bool Random::chance_per_second(double per_second) { return chance(per_tick(per_second)); }

std::uint64_t Random::failures_before_success(double p) {
    constexpr auto never = std::numeric_limits<std::uint64_t>::max();
    if (p <= 0.0) return never;
    if (p >= 1.0) return 0;
    const double u = 1.0 - real();  // (0, 1]
    // Inverts the geometric distribution with one draw: p = 0.5 and u = 0.2 give floor(2.32) = 2
    // failures. Results near 2^64 are capped before the cast, which would be undefined beyond the
    // range.
    const double n = std::floor(std::log(u) / std::log1p(-p));
    return n >= 1.8e19 ? never : static_cast<std::uint64_t>(n);
}

}  // namespace textfx
