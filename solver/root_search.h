#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solver/equation.h"

namespace quelbrin {

inline constexpr std::string_view kRootsHeading = "Рациональные корни этого уравнения:";
inline constexpr std::string_view kNoRootsLine = "Это уравнение не имеет рациональных корней.";

// A rational root p/q in lowest terms, q >= 1. Zero is {0, 1}.
struct Fraction {
  std::int64_t Numerator = 0;
  std::int64_t Denominator = 1;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// How the search spends its effort; the result never depends on it.
struct SearchTuning {
  // Sieve further with randomly drawn primes while more than this many
  // candidates are expected to pass the sieves; 0 always draws the most,
  // also on the candidates that have passed.
  std::uint64_t escalation_threshold = 16;
  // The seed of every random choice (the drawn primes, the word prime); 0
  // takes them from the system's entropy.
  std::uint64_t seed = 0;
  // Solve degrees 1 and 2 by their formulas; false sends them through the
  // general search.
  bool closed_forms = true;
};

// The listing order: by increasing denominator, then by increasing absolute
// numerator, the positive root before the negative one.
bool ListedBefore(const Fraction& x, const Fraction& y);

// Every distinct rational root of the polynomial with coefficients
// coefficients[i] of x^i (at least two of them, the last non-zero), in listing
// order: 0 first, then by increasing denominator, then by increasing absolute
// numerator, the positive root before the negative one.
std::vector<Fraction> FindRationalRoots(std::span<const std::int32_t> coefficients,
                                        const SearchTuning& tuning = {});

// The same listing found the slow way: every coprime pair of divisors of the
// leading coefficient and of the constant term is tested exactly. Kept as the
// benchmark baseline and as an independent check for the tests.
std::vector<Fraction> FindRationalRootsByDivisorPairs(std::span<const std::int32_t> coefficients);

// The text of a root line: "0", "p/q" or "-p/q".
std::string RootText(const Fraction& root);

using LineSink = std::function<void(const std::string&)>;

// Lists every rational root of a completely entered equation (Degree >= 1,
// leading coefficient non-zero) through `append_line`: the heading and one
// line per root, or the single no-root line. Divides the zero roots out of
// `equation` in place, lowering its Degree, and leaves it so.
void RunSearch(Equation& equation, SearchFields& fields, const LineSink& append_line);

}  // namespace quelbrin
