#include "console/buffered_output.h"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quelbrin {

namespace {

constexpr std::size_t kFileBlock = 64 * 1024;

// The largest block that `fd` takes in one piece: PIPE_BUF on a pipe or
// socket, which other writers may enter between the pieces of a longer
// write; kFileBlock elsewhere.
std::size_t BlockFor(int fd) {
  struct stat info = {};
  if (fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) return PIPE_BUF;
  return kFileBlock;
}

}  // namespace

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A descriptor left non-blocking by whoever opened it: wait here.
        pollfd query{fd, POLLOUT, 0};
        poll(&query, 1, -1);
        continue;
      }
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

BufferedOutput::BufferedOutput(int fd, BufferedOutput* before)
    : fd_(fd), before_(before), block_(BlockFor(fd)) {
  pending_.reserve(2 * block_);
}

void BufferedOutput::WriteLine(std::string_view text) {
  pending_.append(text);
  pending_.push_back('\n');
  line_end_ = pending_.size();
  if (pending_.size() >= block_) WriteBlocks(line_end_);
}

void BufferedOutput::FlushLines() noexcept {
  WriteBlocks(line_end_);
  pending_.clear();
}

void BufferedOutput::WriteBlocks(std::size_t end) noexcept {
  if (end == 0) return;
  if (before_ != nullptr) before_->Flush();
  const char* const data = pending_.data();
  for (std::size_t at = 0; at < end;) {
    const char* const from = data + at;
    std::size_t size = end - at;
    if (size > block_) {
      // The block's last line end; else the end of the line that fills it.
      if (const void* last = memrchr(from, '\n', block_)) {
        size = static_cast<std::size_t>(static_cast<const char*>(last) - from) + 1;
      } else if (const void* next = std::memchr(from + block_, '\n', size - block_)) {
        size = static_cast<std::size_t>(static_cast<const char*>(next) - from) + 1;
      }
    }
    if (error_ == 0) error_ = WriteAll(fd_, std::string_view(from, size));
    at += size;
  }
  pending_.erase(0, end);
  line_end_ = line_end_ > end ? line_end_ - end : 0;
}

}  // namespace quelbrin
