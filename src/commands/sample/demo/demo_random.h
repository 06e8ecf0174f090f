#pragma once
// The demonstration's pseudo-random source: a 64-bit linear congruential generator. Every record of the
// sample shop depends on the exact sequence of draws, so the constants and the seeds never change.
#include <cstdint>

namespace kilomark {

inline constexpr std::uint64_t kDemoMainSeed = 0x5EED2026;   // 1592598566
inline constexpr std::uint64_t kDemoVisitSeed = 0xCA852026;  // 3397722150

class DemoRandom {
public:
    explicit constexpr DemoRandom(std::uint64_t seed) : state_(seed) {}

    // One step; its value is the upper 31 bits of the new state.
    constexpr std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // One step, taken modulo n.
    constexpr std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint64_t state_;
};

}  // namespace kilomark
