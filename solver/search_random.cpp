#include "solver/search_random.h"

#include <random>

namespace quelbrin {

std::uint64_t SearchRandom(std::uint64_t seed, std::uint64_t stream) {
  if (seed == 0) {
    // Kept by the thread so that it is seeded once; its state is where the
    // entropy's stream stands, nothing of any equation.
    thread_local std::mt19937_64 source{std::random_device{}()};
    return source();
  }
  // splitmix64's finaliser: every input bit reaches every output bit.
  std::uint64_t z = seed + (stream + 1) * 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace quelbrin
