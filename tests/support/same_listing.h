#pragma once

// "Every search lists the same": the bounded search with its tunings, the
// divisor-pair search and the lifted search run on one equation, each
// listing compared line for line.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/lifted_roots.h"
#include "solver/root_search.h"
#include "tests/support/polynomial.h"
#include "tests/support/root_texts.h"

namespace quelbrin::support {

// The searches compared, beyond FindRationalRoots with its default tuning.
struct Searches {
  // FindRationalRoots with each of these tunings too.
  std::vector<SearchTuning> tunings = {};
  // FindRationalRootsByDivisorPairs, which tries every coprime pair of
  // divisors of the ends.
  bool divisor_pairs = true;
  // FindRationalRootsLifted, with this seed.
  bool lifted = true;
  std::uint64_t seed = 1;
};

// Whether each search of `searches` lists exactly `expected` on the equation
// `c` (degree >= 1, the last coefficient non-zero).
inline testing::AssertionResult EverySearchLists(const Coeffs& c, const Texts& expected,
                                                 const Searches& searches = {}) {
  std::vector<std::pair<std::string, Texts>> listings;
  listings.emplace_back("FindRationalRoots", RootTexts(FindRationalRoots(c)));
  for (const SearchTuning& tuning : searches.tunings)
    listings.emplace_back("FindRationalRoots (threshold " +
                              std::to_string(tuning.escalation_threshold) + ", seed " +
                              std::to_string(tuning.seed) + ", closed forms " +
                              (tuning.closed_forms ? "on" : "off") + ")",
                          RootTexts(FindRationalRoots(c, tuning)));
  if (searches.divisor_pairs)
    listings.emplace_back("FindRationalRootsByDivisorPairs",
                          RootTexts(FindRationalRootsByDivisorPairs(c)));
  if (searches.lifted) {
    const Polynomial poly(c);
    listings.emplace_back("FindRationalRootsLifted (seed " + std::to_string(searches.seed) + ")",
                          RootTexts(FindRationalRootsLifted(poly.Get(), {.seed = searches.seed})));
  }
  const auto joined = [](const Texts& texts) {
    std::string line;
    for (const std::string& t : texts) line += (line.empty() ? "" : " ") + t;
    return "[" + line + "]";
  };
  for (const auto& [name, listing] : listings)
    if (listing != expected)
      return testing::AssertionFailure()
             << name << " lists " << joined(listing) << ", expected " << joined(expected);
  return testing::AssertionSuccess();
}

// The same with FindRationalRoots's own listing as the one expected.
inline testing::AssertionResult EverySearchListsTheSame(const Coeffs& c,
                                                        const Searches& searches = {}) {
  return EverySearchLists(c, RootTexts(FindRationalRoots(c)), searches);
}

}  // namespace quelbrin::support
