#pragma once

#include <cstdint>
#include <vector>

namespace quelbrin {

// All positive divisors of m >= 1, ascending.
std::vector<std::uint64_t> Divisors(std::uint64_t m);

}  // namespace quelbrin
