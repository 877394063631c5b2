#pragma once

#include <array>
#include <cstdint>

namespace quelbrin {

inline constexpr std::int32_t kMaxDegree = 1000;

// The polynomial being solved: Coefficients[i] belongs to x^i. Only indices
// 0..Degree are meaningful; the others keep whatever an earlier equation left.
struct Equation {
  std::int32_t Degree = 0;
  std::array<std::int32_t, kMaxDegree + 1> Coefficients{};
};

}  // namespace quelbrin
