// The searches keep their buffers from one equation to the next (the thread's
// SearchScratch and the reconstruction's Scratch). Whatever came before, an
// equation must get the listing it gets alone: here equations run in
// sequence on one thread, and each listing is compared with the same
// equation's on a thread of its own, whose kept buffers are new, and with
// FLINT's factorisation.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solver/lifted_roots.h"
#include "solver/root_search.h"
#include "tests/support/factored_roots.h"
#include "tests/support/fresh_thread.h"
#include "tests/support/polynomial.h"
#include "tests/support/same_listing.h"
#include "tests/support/sibling_pair.h"

namespace quelbrin {
namespace {

using support::Coeffs;
using support::Polynomial;
using support::RootTexts;
using support::Texts;
using Way = SearchTuning::Reconstruction;

// Rich ends whose candidates, after the drawn primes, are few enough to
// enumerate only once the index's lookups are counted.
const Coeffs kCountedLookups = {220540320, 73513437,    -1029188158, -73513425,
                                661620950, -1029188172, -294053752,  588107520};

// The listing of `c` by a search that has met no equation before.
Texts ListedAlone(const Coeffs& c, const SearchTuning& tuning) {
  Texts listing;
  support::RunInFreshThread([&] { listing = RootTexts(FindRationalRoots(c, tuning)); });
  return listing;
}

Texts ByFactoring(const Coeffs& c) {
  const Polynomial poly(c);
  return RootTexts(support::RootsByFactoring(poly.Get()));
}

struct Step {
  Coeffs coefficients;
  SearchTuning tuning;
};

struct SequenceCase {
  const char* name;
  Step first, second;
  Texts second_roots;
  friend void PrintTo(const SequenceCase& row, std::ostream* os) { *os << row.name; }
};

class SequenceTest : public testing::TestWithParam<SequenceCase> {};

// Both orders, and each equation again after the other: every listing is the
// one the equation gets alone, and the second's is the row's, through both
// searches.
TEST_P(SequenceTest, EachListsAsAlone) {
  const SequenceCase& row = GetParam();
  EXPECT_EQ(ListedAlone(row.second.coefficients, row.second.tuning), row.second_roots);
  EXPECT_EQ(ByFactoring(row.second.coefficients), row.second_roots);
  support::RunInFreshThread([&] {
    for (const Step* step : {&row.first, &row.second, &row.second, &row.first, &row.second}) {
      const char* which = step == &row.first ? "first" : "second";
      EXPECT_EQ(RootTexts(FindRationalRoots(step->coefficients, step->tuning)),
                ListedAlone(step->coefficients, step->tuning))
          << which;
      const Polynomial poly(step->coefficients);
      EXPECT_EQ(RootTexts(FindRationalRootsLifted(poly.Get(), {.seed = 1})),
                ByFactoring(step->coefficients))
          << which << ", lifted";
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SequenceTest,
    testing::Values(
        // Both searches take the squarefree part P / gcd(P, P'); the
        // second's coefficients under the first's higher ones have the
        // repeated factor (x - 1)^2 and not the root -1.
        SequenceCase{"SquarefreePartAfterLongerEquation",
                     {support::HandMadeSiblingPair().longer, {}},
                     {support::HandMadeSiblingPair().shorter, {}},
                     {"-1/1"}},
        // The first's enumeration counts its index's lookups and keeps the
        // buckets it found; the second draws every prime before its
        // enumeration, which then skips the count.
        SequenceCase{"CountedLookupsThenEveryPrimeDrawn",
                     {kCountedLookups, {.seed = 1, .reconstruction = Way::kNever}},
                     {{70, -49, -18, 0, -4, 1}, {.escalation_threshold = 0, .seed = 5}},
                     {"1/1", "-2/1", "5/1"}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// The equations of a random sequence, each drawn to reach some kept buffer.
class SequenceDraw {
 public:
  explicit SequenceDraw(std::uint64_t seed) : rng_(seed) {}

  // Appends one equation to `steps`, or the two of a sibling pair.
  void Append(std::vector<Step>& steps) {
    switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
      case 0: {  // long: planted roots times a long cofactor of small coefficients
        Polynomial poly = Planted(3, 6);
        Coeffs cofactor(std::uniform_int_distribution<std::size_t>(100, 400)(rng_));
        std::uniform_int_distribution<int> small(-3, 3);
        for (auto& x : cofactor) x = small(rng_);
        cofactor.back() = 1 + std::abs(small(rng_));
        cofactor.front() = Pick(kRichEnds);
        poly.MultiplyBy(cofactor);
        Add(poly, steps);
        break;
      }
      case 1: {  // short, ends rich in divisors shared with others of the run
        Polynomial poly = Planted(3, 6);
        Coeffs cofactor(std::uniform_int_distribution<std::size_t>(2, 8)(rng_));
        std::uniform_int_distribution<int> small(-9, 9);
        for (auto& x : cofactor) x = small(rng_);
        cofactor.front() = Pick(kRichEnds);
        cofactor.back() = Pick(kRichEnds);
        poly.MultiplyBy(cofactor);
        Add(poly, steps);
        break;
      }
      case 2: {  // repeated roots: (q x - p)^k times a short cofactor
        Polynomial poly;
        std::uniform_int_distribution<int> num(-5, 5), den(1, 4), times(2, 4);
        for (int f = std::uniform_int_distribution<int>(1, 2)(rng_); f > 0; --f)
          poly.MultiplyByLinear(den(rng_), num(rng_), times(rng_));
        Coeffs cofactor(std::uniform_int_distribution<std::size_t>(1, 12)(rng_));
        std::uniform_int_distribution<int> small(-20, 20);
        for (auto& x : cofactor) x = small(rng_);
        cofactor.back() = Pick(kSmallEnds);
        cofactor.front() = Pick(kSmallEnds);
        poly.MultiplyBy(cofactor);
        Add(poly, steps);
        break;
      }
      case 3: {  // the longer and the shorter of a sibling pair, in turn
        if (const auto pair = support::MakeSiblingPair(rng_)) {
          steps.push_back({pair->longer, Tuning()});
          steps.push_back({pair->shorter, Tuning()});
        }
        break;
      }
      case 4: {  // an enumeration that counts its lookups, with another root or none
        Polynomial poly(kCountedLookups);
        const int sign = std::uniform_int_distribution<int>(-1, 1)(rng_);
        if (sign != 0) poly.MultiplyByLinear(1, sign);
        SearchTuning tuning = Tuning();
        tuning.reconstruction = Way::kNever;
        steps.push_back({*poly.ToCoeffs(), tuning});
        break;
      }
      default: {  // few candidates, so that every prime is drawn at threshold 0
        Polynomial poly = Planted(3, 3);
        Coeffs cofactor(std::uniform_int_distribution<std::size_t>(2, 6)(rng_));
        std::uniform_int_distribution<int> small(-9, 9);
        for (auto& x : cofactor) x = small(rng_);
        cofactor.front() = Pick(kSmallEnds);
        cofactor.back() = 1;
        poly.MultiplyBy(cofactor);
        Add(poly, steps);
        break;
      }
    }
  }

 private:
  static constexpr std::int32_t kRichEnds[] = {735134400, 1102701600, 698377680,
                                               720720,    -55440,     73513440};
  static constexpr std::int32_t kSmallEnds[] = {1, -1, 2, 6, -12, 35, 60};

  template <std::size_t N>
  std::int32_t Pick(const std::int32_t (&values)[N]) {
    return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng_)];
  }

  Polynomial Planted(int max_num, int max_den) {
    Polynomial poly;
    std::uniform_int_distribution<int> num(-max_num, max_num), den(1, max_den);
    for (int r = std::uniform_int_distribution<int>(0, 3)(rng_); r > 0; --r)
      poly.MultiplyByLinear(den(rng_), num(rng_));
    return poly;
  }

  // Every way through the search, each with a seed of its own.
  SearchTuning Tuning() {
    SearchTuning tuning{.seed = rng_() | 1};
    switch (std::uniform_int_distribution<int>(0, 4)(rng_)) {
      case 1:
        tuning.escalation_threshold = 0;
        break;
      case 2:
        tuning.reconstruction = Way::kAlways;
        break;
      case 3:
        tuning.reconstruction = Way::kNever;
        break;
      case 4:
        tuning.closed_forms = false;
        break;
      default:
        break;
    }
    return tuning;
  }

  void Add(const Polynomial& poly, std::vector<Step>& steps) {
    if (const auto c = poly.ToCoeffs(); c && c->size() >= 2) steps.push_back({*c, Tuning()});
  }

  std::mt19937_64 rng_;
};

// Random sequences in one thread: each listing of the divisor search is the
// one it gets alone and FLINT's, and so is the lifted search's.
TEST(SearchHistory, RandomSequencesListAsAlone) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SequenceDraw draw(seed);
    std::vector<Step> steps;
    while (steps.size() < 40) draw.Append(steps);
    support::RunInFreshThread([&] {
      for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const Texts reference = ByFactoring(step.coefficients);
        ASSERT_EQ(RootTexts(FindRationalRoots(step.coefficients, step.tuning)), reference)
            << "seed " << seed << ", equation " << i;
        ASSERT_EQ(ListedAlone(step.coefficients, step.tuning), reference)
            << "seed " << seed << ", equation " << i << " alone";
        const Polynomial poly(step.coefficients);
        ASSERT_EQ(RootTexts(FindRationalRootsLifted(poly.Get(), {.seed = step.tuning.seed})),
                  reference)
            << "seed " << seed << ", equation " << i << ", lifted";
      }
    });
  }
}

}  // namespace
}  // namespace quelbrin
