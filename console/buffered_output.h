#pragma once

#include <string>
#include <string_view>

namespace quelbrin {

// Writes the whole of `text` to a file descriptor, retrying partial and
// interrupted writes and waiting on a non-blocking one that is full. Returns
// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view text);

// Output to a file descriptor, gathered in memory and written out in blocks of
// at least 64 KiB, or when Flush is called. After a failed write everything
// further is dropped and error() tells why.
class BufferedOutput {
 public:
  explicit BufferedOutput(int fd);
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  void Write(std::string_view text) {
    pending_.append(text);
    if (pending_.size() >= kBlockSize) Flush();
  }
  // `text` and a line feed. Out of line, where the append of a line is the
  // only one to inline.
  void WriteLine(std::string_view text);
  void Flush();

  // The errno of the write that failed, 0 if none did.
  int error() const { return error_; }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  int fd_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace quelbrin
