#pragma once

#include <QString>
#include <string_view>

namespace quelbrin {

// A UTF-8 text of the dialogue's as Qt holds it.
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quelbrin
