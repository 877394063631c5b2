#include "console/token_reader.h"

#include <array>

namespace quelbrin {

namespace {

// An accepted number folds to at most 13 bytes; a kept text of 14 or more
// bytes must therefore be refusable by its length alone.
static_assert(kTokenKeep >= 14);

constexpr std::array<bool, 256> kSeparators = [] {
  std::array<bool, 256> separators{};
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    separators[static_cast<unsigned char>(c)] = true;
  return separators;
}();

bool IsSeparator(char c) { return kSeparators[static_cast<unsigned char>(c)]; }
bool IsControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Whether folding drops the byte `c` that follows the folded text `kept`
// (see AppendTokenBytes).
bool FoldedAway(std::string_view kept, char c) {
  if (IsControl(c)) return kept.empty() || IsControl(kept.back());
  return c == '0' && (kept == "0" || kept == "+0" || kept == "-0");
}

// The columns that the bytes of a token take: one per byte that does not
// continue a UTF-8 sequence.
std::uint64_t Width(std::string_view bytes) {
  std::uint64_t width = 0;
  for (char c : bytes) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

}  // namespace

void AppendTokenBytes(std::string& kept, std::string_view bytes) {
  if (kept.size() + bytes.size() <= kTokenKeep) {
    kept.append(bytes);
    return;
  }
  // Folding only drops bytes, so it runs in place; it is idempotent, so a
  // text that was kept folded stays as it is.
  std::size_t size = 0;
  for (char c : kept) {
    if (!FoldedAway(std::string_view(kept.data(), size), c)) kept[size++] = c;
  }
  kept.resize(size);
  for (char c : bytes) {
    if (kept.size() == kTokenKeep) return;
    if (!FoldedAway(kept, c)) kept.push_back(c);
  }
}

bool TokenReader::Fill() {
  at_ = 0;
  bytes_ = {};
  return source_.Read(bytes_);
}

bool TokenReader::OnlySeparatorsLeft() const {
  for (std::size_t i = at_; i < bytes_.size(); ++i) {
    if (!IsSeparator(bytes_[i])) return false;
  }
  return true;
}

TokenReader::Item TokenReader::Next(Token& token) {
  for (;;) {
    while (at_ < bytes_.size()) {
      const char c = bytes_[at_];
      if (!IsSeparator(c)) break;
      ++at_;
      if (c == '\n') {
        ++line_;
        column_ = 1;
        return Item::kLineEnd;
      }
      column_ = c == '\t' ? (column_ + 7) / 8 * 8 + 1 : column_ + 1;
    }
    if (at_ < bytes_.size()) break;
    if (!Fill()) return Item::kEnd;
  }
  token.text.clear();
  token.line = line_;
  token.column = column_;
  for (;;) {
    const std::size_t start = at_;
    while (at_ < bytes_.size() && !IsSeparator(bytes_[at_])) ++at_;
    const std::string_view piece = bytes_.substr(start, at_ - start);
    AppendTokenBytes(token.text, piece);
    column_ += Width(piece);
    if (at_ < bytes_.size()) break;
    const bool cut = source_.cut();
    if (!Fill()) {
      if (source_.error() != 0) return Item::kEnd;
      token.end_column = column_;
      token.cut = cut;
      return Item::kToken;
    }
  }
  token.end_column = column_;
  token.cut = source_.cut() && OnlySeparatorsLeft();
  return Item::kToken;
}

}  // namespace quelbrin
