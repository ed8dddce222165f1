#pragma once

// Asking for memory before it is read: loops over thousands of characters,
// each on cache lines of its own, wait on memory more than they compute.

#include <cstddef>

namespace textfx {

inline constexpr std::size_t CACHE_LINE = 64;

// Asks for the cache lines of `bytes` at `address` without waiting for them
// (a hint: nothing happens where the compiler has no way to ask).
inline void prefetch(const void* address, std::size_t bytes = 1) {
#if defined(__GNUC__) || defined(__clang__)
    const auto* at = static_cast<const char*>(address);
    for (std::size_t offset = 0; offset < bytes; offset += CACHE_LINE) __builtin_prefetch(at + offset);
#else
    (void)address;
    (void)bytes;
#endif
}

}  // namespace textfx
