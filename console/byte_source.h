#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace quelbrin {

// The longest line that a Linux terminal in canonical mode passes on whole.
// It keeps 4095 bytes of a longer line, drops the rest and still ends the line
// when Enter is pressed, so a line read from it that reaches this length may
// have lost its end.
inline constexpr std::size_t kTerminalLineLimit = 4095;

// Whether `line`, as one read from a terminal in canonical mode returned it,
// may have been cut short by the terminal.
bool MayBeCutByTerminal(std::string_view line);

// Where the console's input comes from: a file, a pipe, or a terminal.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Points `bytes` at the next bytes of the input, valid until the next call,
  // and returns true; or returns false once the input has ended or a read has
  // failed (error()).
  virtual bool Read(std::string_view& bytes) = 0;

  // The errno of the read that failed, 0 if none did.
  virtual int error() const = 0;

  // Whether the bytes of the last Read are a line that a terminal may have
  // cut short, so that its last number must not be trusted.
  virtual bool cut() const { return false; }
};

// Blocks of up to 64 KiB read from a file descriptor, waiting on one left
// non-blocking. On a terminal in canonical mode each read is one line, checked
// for a cut.
class DescriptorSource final : public ByteSource {
 public:
  // `before_wait` runs whenever the next read may have to wait: the
  // descriptor has no input ready at this moment.
  DescriptorSource(int fd, std::function<void()> before_wait);

  bool Read(std::string_view& bytes) override;
  int error() const override { return error_; }
  bool cut() const override { return cut_; }

 private:
  int fd_;
  bool terminal_;  // canonical, so that a line may be cut
  std::function<void()> before_wait_;
  std::vector<char> block_;
  bool ended_ = false;
  bool cut_ = false;
  int error_ = 0;
};

}  // namespace quelbrin
