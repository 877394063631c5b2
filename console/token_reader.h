#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Splits the bytes of a file descriptor into tokens separated by blanks, tabs,
// line feeds, vertical tabs, form feeds and carriage returns (the white space
// of the C locale), reading blocks of up to 64 KiB. Any other byte, a NUL or
// an invalid UTF-8 sequence included, belongs to a token.
class TokenReader {
 public:
  // `before_wait` runs whenever the next read may have to wait: nothing read
  // is left and the descriptor has no input ready at this moment.
  TokenReader(int fd, std::function<void()> before_wait);

  // Stores what is kept of the next token in `token` and returns true, or
  // returns false once the input has ended or a read has failed (error()).
  bool Next(std::string& token);

  // The errno of the read that failed, 0 if none did.
  int error() const { return error_; }

 private:
  bool Fill();

  int fd_;
  std::function<void()> before_wait_;
  std::vector<char> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace quelbrin
