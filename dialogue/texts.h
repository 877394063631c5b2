#pragma once

// Every text the program shows a user, in one place: the window's and the
// console's front ends, the entry dialogue and its transcript all take their
// texts from here. All are UTF-8.

#include <string_view>

namespace quelbrin {

// The transcript's lines after an equation's constant term.
inline constexpr std::string_view kRootsHeading = "Рациональные корни этого уравнения:";
inline constexpr std::string_view kNoRootsLine = "Это уравнение не имеет рациональных корней.";

}  // namespace quelbrin
