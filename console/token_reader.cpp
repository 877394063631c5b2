#include "console/token_reader.h"

#include <array>
#include <cstdint>

namespace quelbrin {

namespace {

// An accepted number folds to at most 13 bytes; a kept text of 14 or more
// bytes must therefore be refusable by its length alone.
static_assert(kTokenKeep >= 14);

// What each byte is: a separator, or a byte of a token and the columns it
// takes, one unless it continues a UTF-8 sequence (10xxxxxx). One table
// serves both the split and the count, in one pass over the bytes.
constexpr std::uint8_t kSeparator = 2;
constexpr std::array<std::uint8_t, 256> kKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int b = 0; b < 256; ++b) kinds[b] = (b & 0xC0) == 0x80 ? 0 : 1;
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    kinds[static_cast<unsigned char>(c)] = kSeparator;
  return kinds;
}();

std::uint8_t KindOf(char c) { return kKinds[static_cast<unsigned char>(c)]; }
bool IsSeparator(char c) { return KindOf(c) == kSeparator; }
bool IsControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Whether folding drops the byte `c` that follows the folded text `kept`
// (see AppendTokenBytes).
bool FoldedAway(std::string_view kept, char c) {
  if (IsControl(c)) return kept.empty() || IsControl(kept.back());
  return c == '0' && (kept == "0" || kept == "+0" || kept == "-0");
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
  const bool filled = source_.Read(bytes_);
  if (filled && at_source_start_) SkipByteOrderMark();
  cut_ = filled && source_.cut();
  return filled;
}

void TokenReader::SkipByteOrderMark() {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  at_source_start_ = false;
  if (bytes_.size() < kMark.size() && kMark.starts_with(bytes_)) {
    // A pipe may bring the mark a byte at a time.
    start_.assign(bytes_);
    std::string_view more;
    while (start_.size() < kMark.size() && kMark.starts_with(start_) && source_.Read(more))
      start_.append(more);
    bytes_ = start_;
  }
  if (bytes_.starts_with(kMark)) at_ = kMark.size();
}

bool TokenReader::OnlySeparatorsLeft() const {
  for (std::size_t i = at_; i < bytes_.size(); ++i) {
    if (!IsSeparator(bytes_[i])) return false;
  }
  return true;
}

TokenReader::Item TokenReader::Next(Token& token, bool keep_whole) {
  for (;;) {
    while (at_ < bytes_.size()) {
      const char c = bytes_[at_];
      if (c == ' ') {
        ++at_;
        ++column_;
        continue;
      }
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
    std::uint64_t column = column_;
    for (std::uint8_t kind; at_ < bytes_.size() && (kind = KindOf(bytes_[at_])) != kSeparator;
         ++at_)
      column += kind;
    column_ = column;
    if (keep_whole) {
      token.text.append(bytes_.substr(start, at_ - start));
    } else {
      AppendTokenBytes(token.text, bytes_.substr(start, at_ - start));
    }
    if (at_ < bytes_.size()) break;
    const bool cut = cut_;
    if (!Fill()) {
      if (source_.error() != 0) return Item::kEnd;
      token.end_column = column_;
      token.cut = cut;
      return Item::kToken;
    }
  }
  token.end_column = column_;
  token.cut = cut_ && OnlySeparatorsLeft();
  return Item::kToken;
}

}  // namespace quelbrin
