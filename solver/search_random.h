#pragma once

#include <cstdint>

namespace quelbrin {

// A 64-bit value the equation cannot know: with `seed` 0, taken from a
// per-thread stream seeded once from the system's entropy; otherwise derived
// from `seed` and `stream` alone, so that a seeded search repeats exactly.
// Different streams of one seed give unrelated values.
std::uint64_t SearchRandom(std::uint64_t seed, std::uint64_t stream);

}  // namespace quelbrin
