#pragma once

// A listing as the tests compare it: the text of each root (RootText), and
// the line mode's answer line.

#include <string>
#include <vector>

#include "solver/listing.h"

namespace quelbrin::support {

using Texts = std::vector<std::string>;

// The root texts of a listing, one per root, for either kind of root.
template <typename Root>
Texts RootTexts(const std::vector<Root>& roots) {
  Texts out;
  out.reserve(roots.size());
  for (const Root& r : roots) out.push_back(RootText(r));
  return out;
}

// The line mode's answer for `roots`: their texts separated by single blanks.
template <typename Root>
std::string AnswerLine(const std::vector<Root>& roots) {
  std::string line;
  for (const Root& root : roots) {
    if (!line.empty()) line += ' ';
    line += RootText(root);
  }
  return line;
}

}  // namespace quelbrin::support
