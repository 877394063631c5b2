// Writes the sieve-blind equations of tests/data/sieve_blind.txt: equations
// with the richest ends below 2^31 that vanish on all of F_l^* for every
// prime l <= 61 not dividing the leading coefficient, so that no small prime
// can reject any candidate. All coefficients are random except a block of
// low ones, which is solved for by lattice reduction; some equations also
// carry a planted rational root. Run it by hand; nothing builds or tests with
// it:
//
//   build/bench/make_sieve_blind > tests/data/sieve_blind.txt

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "bench/block_lattice.h"

namespace {

constexpr std::int64_t kRichLead = 2145031980;      // 2^2 3 5 7 13 19 23 29 31: 768 divisors
constexpr std::int64_t kRichConstant = 2144613240;  // 2^3 3^3 5 7 11 17 37 41: 1024 divisors
constexpr std::int64_t kMax = 2147483647;
constexpr int kSmallPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};

struct Shape {
  int degree;
  std::uint64_t seed;
  std::int64_t lead = kRichLead, constant = kRichConstant;  // of the cofactor
  std::int64_t p = 0, q = 0;                                // the planted root p/q, when q > 0
};

// The slot that x^i folds onto modulo l (i >= 1): x^i = x^slot on F_l^*.
int Slot(int i, int l) { return 1 + (i - 1) % (l - 1); }

// Solves for r[1..block] so that R = sum r[i] x^i vanishes on F_l^* for every
// prime of `primes`, with the solution as small as lattice reduction finds.
// The other coefficients of r are given. Returns false if no solution fits
// `bound`. On F_l^*, x^i = x^Slot(i, l): R vanishes there when its folded
// polynomial is -r[0] (x^(l-1) - 1), slot j < l - 1 summing to 0 and slot
// l - 1 to -r[0].
bool SolveBlock(std::vector<std::int64_t>& r, int block, const std::vector<int>& primes,
                std::int64_t bound) {
  const int n = static_cast<int>(r.size()) - 1;
  std::vector<quelbrin::bench::BlockCongruences> linear;
  for (int l : primes) {
    std::vector<std::int64_t> target(l, 0);
    target[l - 1] = -r[0];
    for (int i = block + 1; i <= n; ++i) target[Slot(i, l)] -= r[i] % l;
    quelbrin::bench::BlockCongruences& congruences = linear.emplace_back();
    congruences.modulus = static_cast<std::uint64_t>(l);
    for (int j = 1; j < l; ++j) {
      // Slot j sums the block's coefficients x^i with i = j modulo l - 1.
      std::vector<std::uint64_t>& row = congruences.rows.emplace_back(block, 0);
      for (int i = j; i <= block; i += l - 1) row[i - 1] = 1;
      congruences.targets.push_back(target[j]);
    }
  }
  std::vector<std::int64_t> y;
  if (!quelbrin::bench::SolveBlock(block, linear, bound, slong{1} << 24, y)) return false;
  std::copy(y.begin(), y.end(), r.begin() + 1);
  return true;
}

bool VanishesOnUnits(const std::vector<std::int64_t>& c, int l) {
  for (int x = 1; x < l; ++x) {
    std::int64_t value = 0;
    for (std::size_t i = c.size(); i-- > 0;) value = ((value * x + c[i]) % l + l) % l;
    if (value != 0) return false;
  }
  return true;
}

// The equation of `shape`, lowest power first, or nothing when the lattice
// solution or the product with the planted factor leaves the 32-bit range.
std::optional<std::vector<std::int64_t>> Make(const Shape& shape) {
  const bool planted = shape.q > 0;
  const int n = shape.degree - (planted ? 1 : 0);
  // With a planted factor qx - p the cofactor must leave room for it.
  const std::int64_t bound = planted ? kMax / (std::llabs(shape.p) + shape.q) : kMax;
  std::vector<std::int64_t> r(n + 1);
  r[n] = shape.lead;
  r[0] = planted ? -shape.constant : shape.constant;
  std::mt19937_64 rng(shape.seed);
  std::uniform_int_distribution<std::int64_t> any(-bound, bound);
  const int block = std::min(n - 1, 100);
  for (int i = block + 1; i < n; ++i) r[i] = any(rng);

  std::vector<int> primes;
  const std::int64_t lead = planted ? shape.q * shape.lead : shape.lead;
  for (int l : kSmallPrimes)
    if (lead % l != 0) primes.push_back(l);
  if (!SolveBlock(r, block, primes, bound)) return std::nullopt;
  for (int l : primes)
    if (!VanishesOnUnits(r, l)) return std::nullopt;
  if (!planted) return r;
  std::vector<std::int64_t> c(shape.degree + 1, 0);
  for (int i = 0; i <= n; ++i) {
    c[i] -= shape.p * r[i];
    c[i + 1] += shape.q * r[i];
  }
  for (std::int64_t v : c)
    if (v > kMax || v < -kMax) return std::nullopt;
  return c;
}

}  // namespace

int main() {
  std::printf(
      "# Equations that vanish on all of F_l^* for every prime l <= 61 not dividing the\n"
      "# leading coefficient. Without a planted root they have a_n = 2145031980 and\n"
      "# a_0 = 2144613240 (138 240 coprime divisor pairs). Written by\n"
      "# bench/make_sieve_blind.cpp. One equation a line, as typed: the degree, then the\n"
      "# coefficients from the highest power down. A line \"# roots: ...\" before an\n"
      "# equation lists its planted rational root.\n");
  const Shape shapes[] = {
      {1000, 1},
      {1000, 2},
      {1000, 3},
      {600, 4},
      {300, 5},
      {100, 6},
      // A planted factor qx - p needs room: the cofactor's ends and the
      // block's bound shrink with |p| + q.
      {120, 7, kRichLead / 26, kRichConstant / 24, 11, 13},
      {160, 8, kRichLead / 12, kRichConstant / 11, -7, 4},
  };
  for (const Shape& shape : shapes) {
    std::optional<std::vector<std::int64_t>> c;
    for (std::uint64_t attempt = 0; !c && attempt < 20; ++attempt) {
      Shape tried = shape;
      tried.seed = shape.seed * 1000 + attempt;
      c = Make(tried);
    }
    if (!c) {
      std::fprintf(stderr, "no equation for degree %d\n", shape.degree);
      return 1;
    }
    if (shape.q > 0)
      std::printf("# roots: %lld/%lld\n", static_cast<long long>(shape.p),
                  static_cast<long long>(shape.q));
    std::printf("%d", shape.degree);
    for (std::size_t i = c->size(); i-- > 0;) std::printf(" %lld", static_cast<long long>((*c)[i]));
    std::printf("\n");
  }
  return 0;
}
