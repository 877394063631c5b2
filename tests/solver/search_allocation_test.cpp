// A warm search allocates nothing: the global operator new of this test
// program counts its calls, and a search repeated on an equation with the
// same seed must make none. (FLINT's own allocations go through malloc and
// are not counted; the search's buffers are all C++ containers.)

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "solver/root_search.h"
#include "tests/support/polynomial.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// GCC takes the replacements' free of what their malloc returned for a
// mismatch between new and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too, which the sanitizers' run-time would otherwise
// serve with its own allocator while the deletes above free with free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace quelbrin {
namespace {

using support::Coeffs;
constexpr std::int32_t kRich = 2095133040;

Coeffs Random(std::size_t degree, std::uint32_t seed, std::int32_t bound) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> any(-bound, bound);
  Coeffs c(degree + 1);
  for (auto& x : c) x = any(rng);
  c.front() = c.back() = kRich;
  return c;
}

struct WarmCase {
  const char* name;
  Coeffs coefficients;
  SearchTuning tuning;
  friend void PrintTo(const WarmCase& row, std::ostream* os) { *os << row.name; }
};

class WarmSearchTest : public testing::TestWithParam<WarmCase> {};

TEST_P(WarmSearchTest, AllocatesNothing) {
  const WarmCase& row = GetParam();
  std::vector<Fraction> roots;
  roots.reserve(16);
  for (int warm = 0; warm < 2; ++warm) FindRationalRoots(row.coefficients, roots, row.tuning);
  const std::vector<Fraction> expected = roots;
  const long before = allocations.load();
  FindRationalRoots(row.coefficients, roots, row.tuning);
  const long made = allocations.load() - before;
  EXPECT_EQ(made, 0);
  EXPECT_EQ(roots, expected);
}

using Way = SearchTuning::Reconstruction;

INSTANTIATE_TEST_SUITE_P(
    Search, WarmSearchTest,
    testing::Values(
        // Rich ends at degree 1000 through the divisors; (x + 1) R with R's
        // ends rich, where the enumeration finds a root.
        WarmCase{"RichEndsEnumerated", Random(1000, 1, 2147483647), {.seed = 3}},
        WarmCase{"AliasedRoot",
                 [] {
                   support::Polynomial p(Random(999, 2, 1));
                   p.MultiplyByLinear(1, -1);
                   return *p.ToCoeffs();
                 }(),
                 {.seed = 3, .reconstruction = Way::kNever}},
        // Rich ends at low degree through the reconstruction, and a rich
        // content.
        WarmCase{"RootOneReconstructed",
                 {kRich, -5, 7, 3, -kRich + 1, 0, -6},
                 {.seed = 3, .reconstruction = Way::kAlways}},
        WarmCase{"RichContent", {-kRich, 0, 0, 0, kRich}, {.seed = 3}},
        // Degrees 1 and 2 by their formulas.
        WarmCase{"Quadratic", {-6, 1, 1}, {.seed = 3}}),
    [](const testing::TestParamInfo<WarmCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quelbrin
