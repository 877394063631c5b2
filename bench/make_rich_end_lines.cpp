// Writes the equations of bench/rich_end_families.h as input lines, for
// timing whole processes on them: `make_rich_end_lines FAMILY COUNT` prints
// COUNT lines, each the degree and the coefficients from the highest power
// down (the input of quelbrin-cli --roots); with --gp after COUNT each line
// is instead a PARI/GP command printing the same equation's rational roots.
// FAMILY is one of the names below; "mixed" prints COUNT different lines of
// the mixed stream, every other family one equation COUNT times.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "bench/rich_end_families.h"

namespace {

using quelbrin::bench::Coeffs;
namespace rich = quelbrin::bench;

const std::map<std::string, std::function<Coeffs()>, std::less<>> kFamilies = {
    {"cubic", rich::RichContentCubic},
    {"planted", rich::RichContentPlanted},
    {"tenroots", [] { return rich::RichContentRoots(3, 10); }},
    {"cyclotomic24", rich::RichContentCyclotomic},
    {"unity840", [] { return rich::RichContentUnity(840); }},
    {"rootone4", [] { return rich::RichEndsRootOne(1, 4); }},
    {"rootone10", [] { return rich::RichEndsRootOne(1, 10); }},
    {"sixroots", [] { return rich::RichEndsRoots(2, 6, 4); }},
    {"cycblind943", [] { return rich::CyclotomicBlind(1, 943); }},
    {"binomial1000", [] { return rich::RootsTimesBinomial(1, 1000); }},
};

void Print(const Coeffs& c, bool gp) {
  if (gp) {
    std::printf("print(nfroots(, Pol([");
    for (std::size_t i = c.size(); i-- > 0;) std::printf(i + 1 == c.size() ? "%d" : ",%d", c[i]);
    std::printf("])));\n");
  } else {
    std::printf("%zu", c.size() - 1);
    for (std::size_t i = c.size(); i-- > 0;) std::printf(" %d", c[i]);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "--gp")) {
    std::fprintf(stderr, "usage: make_rich_end_lines FAMILY COUNT [--gp]\nfamilies: mixed");
    for (const auto& [name, make] : kFamilies) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  const std::string_view family = argv[1];
  const long count = std::atol(argv[2]);
  const bool gp = argc == 4;
  if (family == "mixed") {
    std::mt19937 rng(7);
    for (long i = 0; i < count; ++i) Print(rich::MixedLine(rng), gp);
    return 0;
  }
  const auto found = kFamilies.find(family);
  if (found == kFamilies.end()) {
    std::fprintf(stderr, "make_rich_end_lines: no family %s\n", argv[1]);
    return 2;
  }
  const Coeffs c = found->second();
  for (long i = 0; i < count; ++i) Print(c, gp);
  return 0;
}
