#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/byte_source.h"

namespace quelbrin {

// The most bytes kept of one token. Whatever its length, a token is decided
// by Trim and StrToInt exactly as its kept text is (see AppendTokenBytes).
inline constexpr std::size_t kTokenKeep = 64;

// Appends the next bytes of one token to `kept`, the text kept of it so far.
// Up to kTokenKeep bytes the token is kept as it is. A longer one is folded
// first, which changes nothing that Trim and StrToInt decide: leading control
// bytes (code 32 or less) are dropped, since Trim drops them; a later run of
// them becomes its first byte, since the run either ends the token (trimmed)
// or stands inside it (refused); the leading zeros after the sign become one
// zero. An accepted number folds to at most 13 bytes (sign, one zero, ten
// digits, one trailing control byte), so a folded token that still fills
// kTokenKeep bytes is refused, and so is every longer one: what is cut off
// cannot change the decision.
void AppendTokenBytes(std::string& kept, std::string_view bytes);

// One token and its place in its input. Lines and columns count from 1; a
// column counts characters, a tab moving on to the next multiple of 8 plus 1
// and each UTF-8 continuation byte (10xxxxxx) counting nothing, so that it
// matches what a terminal or an editor shows. TokenReader::Next clears the
// text and sets every field for each token it reads, so one object serves a
// whole source, whatever a mode did with the bytes of the token before.
struct Token {
  std::string text;  // what is kept of it (AppendTokenBytes, or all of it)
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::uint64_t end_column = 0;  // the column just after its last byte
  // The token ends a line that a terminal may have cut short (ByteSource::cut).
  bool cut = false;
};

// Splits the bytes of a source into tokens separated by blanks, tabs, line
// feeds, vertical tabs, form feeds and carriage returns (the white space of
// the C locale), and tells where each line ends. Any other byte, a NUL or an
// invalid UTF-8 sequence included, belongs to a token. A UTF-8 byte-order mark
// (EF BB BF) that the source starts with is skipped: it marks the encoding of
// a file, and is no part of its first line nor of its columns. The end of the
// input ends a token and a line; a token that a failed read interrupts is
// dropped.
class TokenReader {
 public:
  enum class Item { kToken, kLineEnd, kEnd };

  explicit TokenReader(ByteSource& source) : source_(source) {}

  // kToken with the next token in `token`; kLineEnd at each line feed; kEnd
  // once the input has ended or a read has failed (the source's error()).
  // With `keep_whole` a token is kept whole, every byte of it, with memory
  // linear in its length, instead of folded to kTokenKeep bytes. When that
  // needs more memory than there is, Next throws std::bad_alloc with the
  // token's place set; the reader stays consistent, and the rest of that
  // token comes as a token of its own.
  Item Next(Token& token, bool keep_whole = false);

 private:
  bool Fill();
  // Skips the byte-order mark that bytes_, the source's first bytes, may
  // start with, reading on while they are a part of one.
  void SkipByteOrderMark();
  // Whether only separators follow in the bytes at hand.
  bool OnlySeparatorsLeft() const;

  ByteSource& source_;
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool cut_ = false;             // the source's cut() for the bytes at hand
  bool at_source_start_ = true;  // nothing has been read yet
  std::string start_;            // the source's first bytes, when they came in pieces
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;  // of the byte at hand
};

}  // namespace quelbrin
