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

// What a search leaves behind. Found is 1 once the heading has been written.
// Numerator and Denominator end as the last candidate of the enumeration, which
// is |a_0| over |a_n| of the equation after its zero roots have been divided
// out.
struct SearchFields {
  std::int32_t Found = 0;
  std::int32_t Numerator = 0;
  std::int32_t Denominator = 0;
};

}  // namespace quelbrin
