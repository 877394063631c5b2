#include "dialogue/root_lines.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <string>
#include <vector>

#include "dialogue/texts.h"
#include "solver/root_search.h"

namespace quelbrin {

void AppendRootLines(Equation& equation, WindowOperations& window) {
  std::int32_t& n = equation.Degree;
  auto& a = equation.Coefficients;
  assert(n >= 1 && n <= kMaxDegree && a[n] != 0);

  // Built once: a caller solving many small equations would otherwise pay an
  // allocation per search for these lines.
  static const std::string heading(kRootsHeading), no_roots(kNoRootsLine);
  const std::vector<Fraction> roots =
      FindRationalRoots(std::span(a.data(), static_cast<std::size_t>(n) + 1));

  // Each pass divides by x; the coefficients above the new degree are left
  // as the shift leaves them.
  while (a[0] == 0) {
    std::copy(a.begin() + 1, a.begin() + n + 1, a.begin());
    --n;
  }

  if (roots.empty()) {
    window.AppendLine(no_roots);
    return;
  }
  window.AppendLine(heading);
  for (const Fraction& root : roots) window.AppendLine(RootText(root));
}

}  // namespace quelbrin
