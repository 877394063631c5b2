#include "console/buffered_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quelbrin {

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

BufferedOutput::BufferedOutput(int fd) : fd_(fd) { pending_.reserve(2 * kBlockSize); }

void BufferedOutput::WriteLine(std::string_view text) {
  pending_.append(text);
  pending_.push_back('\n');
  if (pending_.size() >= kBlockSize) Flush();
}

void BufferedOutput::Flush() {
  if (error_ == 0) error_ = WriteAll(fd_, pending_);
  pending_.clear();
}

}  // namespace quelbrin
