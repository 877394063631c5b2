#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace quelbrin {

// Writes the whole of `text` to a file descriptor, retrying partial and
// interrupted writes and waiting on a non-blocking one that is full. Returns
// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view text);

// Output to a file descriptor, gathered in memory and written out in blocks,
// or when Flush is called. Every write ends at a line end, so that the lines
// of processes writing to one pipe or file at once never splice: on a pipe
// or socket a block is at most PIPE_BUF bytes, which the system writes in
// one piece, elsewhere at most 64 KiB, which a file takes in one piece; a
// line longer than a block is written alone once it is whole. After a failed
// write everything further is dropped and error() tells why.
class BufferedOutput {
 public:
  // With `before`, everything gathered there is written out before each
  // write of this, so that what goes here comes after what went there.
  explicit BufferedOutput(int fd, BufferedOutput* before = nullptr);
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  void Write(std::string_view text) {
    pending_.append(text);
    if (const void* end = text.empty() ? nullptr : memrchr(text.data(), '\n', text.size()))
      line_end_ = pending_.size() - text.size() +
                  static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) + 1;
    if (pending_.size() >= block_ && line_end_ > 0) WriteBlocks(line_end_);
  }
  // `text` and a line feed. Out of line, where the append of a line is the
  // only one to inline.
  void WriteLine(std::string_view text);
  // Writes out everything gathered.
  void Flush() { WriteBlocks(pending_.size()); }
  // Writes out the whole lines gathered and drops the rest, without
  // allocating: for a process that is about to end for want of memory.
  void FlushLines() noexcept;

  int fd() const { return fd_; }
  // The errno of the write that failed, 0 if none did.
  int error() const { return error_; }

 private:
  // Writes out the first `end` bytes gathered, in blocks that end at line
  // ends where `end` is one.
  void WriteBlocks(std::size_t end) noexcept;

  const int fd_;
  BufferedOutput* const before_;
  std::size_t block_;
  // Output only, never read back: what is written out is erased from it.
  std::string pending_;
  // Just after the last line feed in pending_, 0 if none.
  std::size_t line_end_ = 0;
  int error_ = 0;
};

}  // namespace quelbrin
