#pragma once

#include <cstdint>

namespace quelbrin {

// A 64-bit value the equation cannot know: with `seed` 0, taken from a
// per-thread stream seeded once from the system's entropy; otherwise derived
// from `seed` and `stream` alone, so that a seeded search repeats exactly.
// Different streams of one seed give unrelated values.
std::uint64_t SearchRandom(std::uint64_t seed, std::uint64_t stream);

// A search's own stream of draws (splitmix64): a uniform random bit
// generator whose whole state is one word, so that a search may start one
// from a SearchRandom value at the cost of a copy.
class SearchBits {
 public:
  using result_type = std::uint64_t;
  explicit SearchBits(std::uint64_t start) : state_(start) {}
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return ~result_type{0}; }
  result_type operator()() {
    std::uint64_t z = state_ += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

}  // namespace quelbrin
