#include "solver/root_search.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <span>

#include "solver/closed_form.h"
#include "solver/divisors.h"
#include "solver/numerator_index.h"
#include "solver/prime_escalation.h"
#include "solver/reconstructed_search.h"
#include "solver/residue_sieve.h"
#include "solver/root_tester.h"
#include "solver/search_random.h"
#include "solver/small_prime_sieve.h"

// Why no root is missed. A root p/q in lowest terms of a polynomial with
// integer coefficients a_n..a_0 has q | a_n and p | a_0 (the rational root
// theorem), so the candidates are the coprime pairs of divisors with either
// sign. For a prime l that does not divide a_n, l does not divide q either, so
// q is invertible modulo l and p/q reduces to the residue p * q^-1, which is a
// root of P modulo l. A candidate whose residue is not a root of P modulo such
// a prime therefore cannot be a root, and a prime at which P has no root at
// all proves that no candidate is. The same argument holds for every sieving
// prime, the fixed small ones and the drawn ones, and for the word prime of
// the tester. A pair is skipped as not in lowest terms only when a prime
// divides both its numerator and its denominator. Filters only ever discard
// candidates that fail a necessary condition; every candidate that passes
// them is decided by an exact test over the integers, so what is listed is
// exactly the set of true roots, whichever primes were drawn. Degrees 1 and 2
// are solved by their formulas instead, which are exact. Dividing by the
// content changes no root. Where the roots are reconstructed from those
// modulo a small prime instead of enumerated, reconstructed_search.h gives
// the same argument for that way: every root reduces to a simple root there
// and is recovered from its lift, and each candidate found is decided by
// the same exact test.
//
// Why no equation is slow. Each stage is bounded by what it does itself, not
// by a guess about the equation (n the degree, d(m) the number of divisors
// of m, at most 1600 below 2^31):
// - The content: one gcd pass over the n + 1 coefficients, and one division
//   pass when it is above 1. The ends of the primitive part are what the
//   stages below see, so a content rich in divisors costs nothing further.
// - The root sets modulo the 18 primes up to 61: n additions and at most 61^2
//   vector multiply-adds each. A prime without a root ends the search.
// - The factorisation of both ends (FLINT's n_factor on numbers below 2^31).
// - The choice between the two ways on: both costs are counted in steps of
//   about a nanosecond (reconstructed_search.h). The reconstruction costs
//   two root sets modulo a prime l of 239 to 541, 2 (min(n, l - 1) + 1) l / 16
//   vector steps and a start, and per root modulo that prime (at most n)
//   three Newton steps of 2n products, the reconstruction (at most about 90
//   Euclidean steps on words) and a word test. The enumeration costs at
//   least its divisor lists, d(a_n) + d(a_0), its cheapest index (below),
//   the candidates expected to pass the small primes (capped at
//   kStepBudget) and the primes it would draw. The reconstruction is taken
//   only where its bound is the lower one, and gives up, handing its first
//   root set to the enumeration as one more sieve, as soon as it sees more
//   roots than its bound allowed, or once the primes it tried (a multiple
//   root modulo one that the squarefree part, one FLINT gcd of about n^2
//   products, does not remove sends it to the next) spend the bound.
// - At most kMaxEscalationPrimes primes drawn at random from [256, 1024) in
//   the whole search, each n additions and at most 1024^2 vector
//   multiply-adds. They are drawn after the equation is known, from entropy
//   it does not determine, and for three reasons: while an estimate assuming
//   evenly spread residues says many candidates pass (it only ever draws
//   primes early, it decides nothing); while the enumeration would take more
//   than kStepBudget steps, its index's lookups and the candidates they
//   find counted together; and whenever more candidates have actually passed
//   every sieve so far than a drawn prime costs in word tests. The estimate
//   alone could be fooled: divisors crowd on the residue 0 of the primes
//   that divide them, where P(0) = a_0 = 0 too, so an equation can let a
//   chosen set of divisors through every fixed prime while looking
//   selective.
// - The enumeration: building the index, d(a_0) additions and one pass over
//   at most 2^16 buckets; per denominator and sign, one lookup per root
//   residue of the index (made once: where the budget had to count them,
//   the enumeration reads the buckets the count found), and per numerator
//   found one mask test for a shared prime, which turns every pair (kp, kq)
//   away before any sieve, then the residue tests. At most kStepBudget
//   lookups and visits in all, unless all the primes have been drawn.
// - The tests: a Horner pass of n steps modulo a word prime drawn per search
//   from 256 primes below 2^62, then the exact division, which gives up as
//   soon as the quotient outgrows the bound that any true quotient obeys, so
//   it costs at most n steps on numbers of about n + 36 bits.
// - Memory: every buffer is the thread's, kept from one search to the next
//   (SearchScratch), so a search of no larger an equation than one before it
//   allocates nothing, and none returns memory to the system; only the
//   reconstruction's squarefree part, whose gcd allocates inside FLINT
//   anyway, holds its polynomials for the one call. What is kept is storage
//   alone: each search overwrites or clears every buffer before reading it.
// An equation can defeat any fixed set of primes: if P vanishes on all of
// F_l^* for every small l, every candidate passes them, and with the richest
// ends below 2^31 there are 276 480 candidates. It cannot defeat the drawn
// ones. P has many roots modulo a prime l only where it has many irreducible
// factors over Q (on average over l, one root per factor) or where its
// coefficients were spent on satisfying that prime's congruences, about
// log2(l) bits per forced root, of the roughly 32 000 bits a degree-1000
// equation has. A non-root that passes every drawable prime and every word
// prime costs the equation about 118 * 9 + 256 * 62 bits, so at most one can
// be built to reach the exact division whatever is drawn; a non-root built
// for fewer of them reaches it only when the draw happens to pick those.
// Each drawn prime with r roots keeps about r/l of the candidates, so a few
// leave a handful from any number, and one with no root ends the search.
// The reconstruction's fixed primes can be defeated too, by a multiple root
// modulo each or many roots modulo each; that only sends the equation to
// the enumeration, having spent one bounded attempt.

namespace quelbrin {

namespace {

using Coefficients = std::span<const std::int32_t>;

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? -static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// What one search keeps beyond its stack, held by its thread from one search
// to the next: once the vectors have grown to the sizes an equation needs, a
// search of no larger an equation allocates nothing (and so never returns
// memory to the system between equations, which cost more than the search).
// Only the storage outlives a search, never its contents: beside each member
// stands what overwrites or clears it before this search reads it.
struct SearchScratch {
  std::vector<std::int32_t> primitive;  // resized and written whole by PrimitivePart
  std::vector<PrimePower> lead_factors, constant_factors;  // cleared by Factor
  std::vector<std::uint64_t> shared;                       // cleared by SharedPrimes
  DivisorScratch divisor_scratch;   // each list assigned or cleared by Divisors
  std::vector<Divisor> dens, nums;  // assigned by Divisors
  // Every sieve of the search; reserved for all of them before the first, so
  // that pointers into it stay valid. Cleared at the search's start.
  std::vector<ResidueSieve> sieves;
  // The sieves other than the late ones, most selective first once sorted.
  // Cleared before the enumeration fills it.
  std::vector<const ResidueSieve*> order;
  // Built whole by ChooseIndex, and read only when this search built it
  // (index_sieves > 0).
  NumeratorIndex index;
  // The buckets looked up, pass by pass: cleared before the enumeration's
  // index is chosen, and filled only by this search's StepsExceed.
  std::vector<std::uint32_t> keys;
  RootTester tester;             // Reset to this search's polynomial before each use
  std::vector<Fraction> passed;  // cleared before the enumeration
};

SearchScratch& Scratch() {
  thread_local SearchScratch scratch;
  return scratch;
}

// Adds the sieves modulo the small primes that do not divide the leading
// coefficient, or returns false when one of them has no root, which settles
// the equation. Random equations almost always meet such a prime within the
// first few, before any sieve is built.
bool AddSmallPrimeSieves(Coefficients a, std::uint64_t lead, std::vector<ResidueSieve>& sieves) {
  std::array<std::uint64_t, kSmallPrimes.size()> masks{};
  for (std::size_t i = 0; i < kSmallPrimes.size(); ++i) {
    if (lead % kSmallPrimes[i] == 0) continue;
    masks[i] = SmallPrimeRootMask(a, i);
    if (masks[i] == 0) return false;
  }
  for (std::size_t i = 0; i < kSmallPrimes.size(); ++i)
    if (masks[i] != 0) sieves.emplace_back(kSmallPrimes[i], ResidueBits{masks[i]});
  return true;
}

// The most steps the enumeration may take before a prime is drawn to cut
// them down: each lookup of a bucket and each candidate visited counts one,
// and each costs a few residue tests at most.
constexpr std::size_t kStepBudget = std::size_t{1} << 17;

// A drawn prime costs about as much as this many word tests at any degree:
// n + min(n, l) l / lanes vector steps against the n steps of a Horner pass
// modulo the word prime. Fewer candidates that passed are cheaper to test.
constexpr std::size_t kPassedPerDraw = 8;

// Whether enumerating the candidates through `index` (every numerator for
// each denominator and sign when it has no sieves) takes more than `budget`
// steps, lookups and visits together. Where the cheap bound does not settle
// it, the lookups are made here, once: their buckets are left in `keys`,
// denominator by denominator and sign by sign, for the enumeration to read.
bool StepsExceed(const NumeratorIndex& index, bool indexed, std::span<const Divisor> dens,
                 std::size_t num_count, std::size_t budget, std::vector<std::uint32_t>& keys) {
  keys.clear();
  const std::size_t passes = 2 * dens.size();
  if (!indexed) return passes * num_count > budget;
  const std::size_t lookups = passes * index.LookupsPerDenominator();
  if (lookups > budget) return true;
  if (lookups * (1 + index.LargestBucket()) <= budget) return false;
  std::size_t steps = lookups;
  for (const Divisor& den : dens) {
    for (int sign : {1, -1}) {
      index.ForEachKey(den.value, sign, [&](std::uint32_t key) {
        keys.push_back(key);
        steps += index.BucketSize(key);
      });
      if (steps > budget) {
        keys.clear();
        return true;
      }
    }
  }
  return false;
}

// The share of candidates a drawn prime turns away, taken as l / r for the
// smallest primes that may be drawn and a few roots modulo each.
constexpr double kDrawnPrimeSelectivity = 64;

// How many steps of reconstructed_search.h's count one step of the
// enumeration (a divisor listed, a lookup, a candidate visited with its
// residue tests) costs, as measured.
constexpr double kEnumerationStepCost = 1.5;

// The number of divisors of the number factored as `factors`.
std::uint64_t DivisorCount(std::span<const PrimePower> factors) {
  std::uint64_t count = 1;
  for (const PrimePower& f : factors) count *= static_cast<std::uint64_t>(f.exponent) + 1;
  return count;
}

// The primes that divide both ends: a numerator and a denominator are coprime
// exactly when they share none of them, since any common prime of a divisor
// of a_0 and a divisor of a_n divides both.
void SharedPrimes(std::span<const PrimePower> lead_factors, std::uint64_t constant,
                  std::vector<std::uint64_t>& shared) {
  shared.clear();
  for (const PrimePower& f : lead_factors)
    if (constant % f.prime == 0) shared.push_back(f.prime);
}

// The coefficients divided by their greatest common divisor, in `storage`
// when that is above 1; otherwise `a` itself.
Coefficients PrimitivePart(Coefficients a, std::vector<std::int32_t>& storage) {
  std::uint64_t content = 0;
  for (std::int32_t c : a) {
    content = std::gcd(content, Magnitude(c));
    if (content == 1) return a;
  }
  storage.resize(a.size());
  const auto divisor = static_cast<std::int64_t>(content);
  for (std::size_t i = 0; i < a.size(); ++i)
    storage[i] = static_cast<std::int32_t>(std::int64_t{a[i]} / divisor);
  return storage;
}

// The least the enumeration would cost, in the steps of
// reconstructed_search.h's count: it lists the divisors of both ends, indexes
// the numerators, looks up each denominator's and visits what passes the
// small primes' sieves, each step counted as kEnumerationStepCost, and draws
// primes while more than a few candidates are expected to pass.
std::uint64_t EnumerationCost(Coefficients a, const SearchScratch& scratch, double threshold) {
  const std::vector<ResidueSieve>& sieves = scratch.sieves;
  const auto den_count = static_cast<double>(DivisorCount(scratch.lead_factors));
  const auto num_count = static_cast<double>(DivisorCount(scratch.constant_factors));
  double expected = 2.0 * den_count * num_count;
  for (const ResidueSieve& sieve : sieves) expected *= sieve.PassRate();
  std::array<const ResidueSieve*, kSmallPrimes.size()> small_order{};
  for (std::size_t i = 0; i < sieves.size(); ++i) small_order[i] = &sieves[i];
  const std::span<const ResidueSieve*> small = std::span(small_order).first(sieves.size());
  SortByPassRate(small);
  const double listing = den_count + num_count + BestIndex(small, num_count, den_count).cost;
  const double least = std::max(threshold, 1.0);
  const double draws =
      expected > least ? std::ceil(std::log(expected / least) / std::log(kDrawnPrimeSelectivity))
                       : 0;
  const auto draw_cost = static_cast<double>(a.size() + RootSetCost(a.size() - 1, 640));
  return static_cast<std::uint64_t>(kEnumerationStepCost *
                                        (listing + std::min(expected, double{kStepBudget})) +
                                    draws * draw_cost);
}

// Whether the roots modulo a reconstruction prime settled the equation, its
// roots appended to `roots`, where the tuning allows that way and it costs
// less than the enumeration. Otherwise the root set it found on the way, if
// any, is added to the sieves, where it sieves like a drawn prime's.
bool SolvedByReconstruction(Coefficients a, const SearchTuning& tuning, SearchScratch& scratch,
                            std::vector<Fraction>& roots) {
  using Way = SearchTuning::Reconstruction;
  if (tuning.reconstruction == Way::kNever) return false;
  const std::uint64_t limit =
      tuning.reconstruction == Way::kAlways
          ? UINT64_MAX
          : EnumerationCost(a, scratch, static_cast<double>(tuning.escalation_threshold));
  if (ReconstructionCost(a.size() - 1, 1) > limit) return false;
  scratch.tester.Reset(a, SearchRandom(tuning.seed, 1));
  std::uint32_t prime = 0;
  ResidueBits prime_roots;
  if (FindRootsByReconstruction(a, scratch.tester, limit, roots, prime, prime_roots)) return true;
  if (prime != 0) scratch.sieves.emplace_back(prime, prime_roots);
  return false;
}

// Draws primes while more than `threshold` candidates are expected to pass
// the sieves, were their residues spread evenly. Divisors crowd onto residue
// 0 of the primes that divide them, so this can be far too low; what
// actually passes is counted by the enumeration. Returns false once a drawn
// prime has no root, which settles the equation.
bool DrawWhileExpected(double threshold, SearchScratch& scratch, PrimeDraw& draw) {
  std::vector<ResidueSieve>& sieves = scratch.sieves;
  if (sieves.empty()) return true;
  double expected =
      2.0 * static_cast<double>(scratch.dens.size()) * static_cast<double>(scratch.nums.size());
  for (const ResidueSieve& sieve : sieves) expected *= sieve.PassRate();
  while (expected > threshold && draw.CanDraw()) {
    sieves.push_back(draw.Draw());
    if (sieves.back().RootCount() == 0) return false;
    expected *= sieves.back().PassRate();
  }
  return true;
}

// Chooses the numerator index, over one sieve or a pair, into scratch.index,
// and how many of the sorted scratch.order's first sieves it uses
// (0: none). The enumeration visits what the index lets through, counted
// rather than estimated whenever the cheap bound on it is not low enough;
// while that is above the budget, a drawn prime can still make a sharper
// index. Returns nullopt once a drawn prime has no root.
std::optional<std::size_t> ChooseIndexWithinBudget(SearchScratch& scratch, PrimeDraw& draw) {
  std::vector<const ResidueSieve*>& order = scratch.order;
  order.clear();
  for (const ResidueSieve& sieve : scratch.sieves) order.push_back(&sieve);
  // StepsExceed fills the keys only when it is called, and the loop skips it
  // once every prime has been drawn: the previous equation's keys must not
  // stand for this one's lookups.
  scratch.keys.clear();
  for (;;) {
    SortByPassRate(order);
    const std::size_t index_sieves =
        ChooseIndex(order, scratch.nums, scratch.dens.size(), scratch.index);
    if (!draw.CanDraw() || !StepsExceed(scratch.index, index_sieves > 0, scratch.dens,
                                        scratch.nums.size(), kStepBudget, scratch.keys))
      return index_sieves;
    order.push_back(&scratch.sieves.emplace_back(draw.Draw()));
    if (scratch.sieves.back().RootCount() == 0) return std::nullopt;
  }
}

// Appends the roots among the coprime pairs of scratch.dens and
// scratch.nums to `roots`, in listing order: each denominator and sign
// looks up its numerators through the index of the first `index_sieves`
// sieves of scratch.order (through the keys StepsExceed left, where it
// counted them), every numerator found is tested against the other sieves,
// and what passes them all is decided exactly.
void Enumerate(Coefficients a, const SearchTuning& tuning, std::size_t index_sieves,
               SearchScratch& scratch, PrimeDraw& draw, std::vector<Fraction>& roots) {
  const NumeratorIndex& index = scratch.index;
  const std::span<const ResidueSieve* const> checked =
      std::span(scratch.order).subspan(index_sieves);
  RootTester& tester = scratch.tester;
  tester.Reset(a, SearchRandom(tuning.seed, 1));
  const std::size_t first_root = roots.size();
  // The candidates that passed every sieve, before their tests. Once more of
  // them gather than passed_limit, another prime is drawn: it now filters
  // what actually passed, whatever the estimate said, and is checked first
  // from then on, since the equation could not be built against it.
  const std::size_t passed_limit = tuning.escalation_threshold == 0 ? 0 : kPassedPerDraw;
  std::vector<Fraction>& passed = scratch.passed;
  passed.clear();
  std::array<const ResidueSieve*, kMaxEscalationPrimes> late{};
  std::size_t late_count = 0;
  auto test_passed = [&] {
    for (const Fraction& f : passed)
      if (tester.IsRoot(f.Numerator, static_cast<std::uint64_t>(f.Denominator))) roots.push_back(f);
    passed.clear();
  };
  // The buckets StepsExceed looked up, if it did.
  const std::vector<std::uint32_t>& keys = scratch.keys;
  const std::size_t lookups = index_sieves > 0 ? index.LookupsPerDenominator() : 0;
  std::size_t next_key = 0;
  for (const Divisor& den : scratch.dens) {
    for (int sign : {1, -1}) {
      // Most candidates fail the first sieve they meet, so each inverse is
      // taken when a candidate reaches its sieve rather than for every sieve.
      auto consider = [&](const Divisor& num) {
        if ((num.marked & den.marked) != 0) return;  // not in lowest terms
        for (std::size_t i = 0; i < late_count; ++i)
          if (!late[i]->Admits(num.value, sign, late[i]->InverseOf(den.value))) return;
        for (const ResidueSieve* sieve : checked)
          if (!sieve->Admits(num.value, sign, sieve->InverseOf(den.value))) return;
        passed.push_back(
            {sign * static_cast<std::int64_t>(num.value), static_cast<std::int64_t>(den.value)});
      };
      if (!keys.empty()) {
        for (std::size_t k = 0; k < lookups; ++k) index.ForEachInBucket(keys[next_key++], consider);
      } else if (index_sieves > 0) {
        index.ForEachMatching(den.value, sign, consider);
      } else {
        std::for_each(scratch.nums.begin(), scratch.nums.end(), consider);
      }
      // Checked once per denominator and sign, which keeps the loop above
      // small; what one pass adds is bounded by the step budget.
      if (passed.size() <= passed_limit) continue;
      if (draw.CanDraw()) {
        const ResidueSieve& drawn = scratch.sieves.emplace_back(draw.Draw());
        late[late_count++] = &drawn;
        if (drawn.RootCount() == 0) {
          roots.resize(first_root);
          return;
        }
        std::erase_if(passed, [&](const Fraction& f) {
          return !drawn.Admits(Magnitude(f.Numerator), f.Numerator < 0 ? -1 : 1,
                               drawn.InverseOf(static_cast<std::uint64_t>(f.Denominator)));
        });
      }
      test_passed();
    }
  }
  test_passed();
  std::sort(roots.begin() + static_cast<std::ptrdiff_t>(first_root), roots.end(), ListedBefore);
}

// Appends the rational roots of a polynomial whose constant term is non-zero
// to `roots`, in listing order.
void NonZeroRoots(Coefficients a, const SearchTuning& tuning, std::vector<Fraction>& roots) {
  // The formulas reduce their roots themselves, so they are spared the
  // content's gcd pass, which would cost more than they do.
  if (a.size() <= 3 && tuning.closed_forms) {
    LinearOrQuadraticRoots(a, roots);
    return;
  }
  SearchScratch& scratch = Scratch();
  // The primitive part has the same roots and ends with fewer divisors.
  a = PrimitivePart(a, scratch.primitive);
  const std::uint64_t lead = Magnitude(a.back());
  const std::uint64_t constant = Magnitude(a.front());
  scratch.sieves.clear();
  scratch.sieves.reserve(kSmallPrimes.size() + 1 + kMaxEscalationPrimes);
  // With only a handful of candidates (|a_n| |a_0| <= 64) testing them
  // directly is cheaper than sieving.
  if (lead * constant > 64 && !AddSmallPrimeSieves(a, lead, scratch.sieves)) return;

  Factor(lead, scratch.lead_factors);
  Factor(constant, scratch.constant_factors);
  if (SolvedByReconstruction(a, tuning, scratch, roots)) return;
  SharedPrimes(scratch.lead_factors, constant, scratch.shared);
  Divisors(scratch.lead_factors, scratch.shared, scratch.dens, scratch.divisor_scratch);
  Divisors(scratch.constant_factors, scratch.shared, scratch.nums, scratch.divisor_scratch);
  PrimeDraw draw(a, lead, tuning.seed);
  if (!DrawWhileExpected(static_cast<double>(tuning.escalation_threshold), scratch, draw)) return;
  const std::optional<std::size_t> index_sieves = ChooseIndexWithinBudget(scratch, draw);
  if (!index_sieves) return;
  Enumerate(a, tuning, *index_sieves, scratch, draw, roots);
}

// Strips the zero roots: returns whether 0 is a root and the coefficients of
// the polynomial divided by the highest power of x that divides it.
Coefficients WithoutZeroRoots(Coefficients a, bool& zero_is_root) {
  assert(a.size() >= 2 && a.back() != 0);
  std::size_t low = 0;
  while (a[low] == 0) ++low;
  zero_is_root = low > 0;
  return a.subspan(low);
}

}  // namespace

void FindRationalRoots(std::span<const std::int32_t> coefficients, std::vector<Fraction>& roots,
                       const SearchTuning& tuning) {
  bool zero_is_root = false;
  const Coefficients a = WithoutZeroRoots(coefficients, zero_is_root);
  roots.clear();
  if (zero_is_root) roots.push_back({0, 1});
  if (a.size() >= 2) NonZeroRoots(a, tuning, roots);
}

std::vector<Fraction> FindRationalRoots(std::span<const std::int32_t> coefficients,
                                        const SearchTuning& tuning) {
  std::vector<Fraction> roots;
  FindRationalRoots(coefficients, roots, tuning);
  return roots;
}

std::vector<Fraction> FindRationalRootsByDivisorPairs(std::span<const std::int32_t> coefficients) {
  bool zero_is_root = false;
  const Coefficients a = WithoutZeroRoots(coefficients, zero_is_root);
  std::vector<Fraction> roots;
  if (zero_is_root) roots.push_back({0, 1});
  if (a.size() < 2) return roots;
  RootTester tester(a, 0);
  for (std::uint64_t den : Divisors(Magnitude(a.back()))) {
    for (std::uint64_t num : Divisors(Magnitude(a.front()))) {
      if (std::gcd(num, den) != 1) continue;
      for (std::int64_t x : {static_cast<std::int64_t>(num), -static_cast<std::int64_t>(num)}) {
        if (tester.IsRootExactly(x, den)) roots.push_back({x, static_cast<std::int64_t>(den)});
      }
    }
  }
  return roots;
}

}  // namespace quelbrin
