#include "console/byte_source.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace quelbrin {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// True when a read would return at once: input is ready, or the other end has
// hung up. A descriptor that cannot be polled counts as not ready.
bool InputReady(int fd) {
  pollfd query{fd, POLLIN, 0};
  return poll(&query, 1, 0) == 1 && (query.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// A terminal that holds each line until Enter, with its line length limit.
bool IsCanonicalTerminal(int fd) {
  termios modes{};
  return isatty(fd) == 1 && tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) != 0;
}

}  // namespace

bool MayBeCutByTerminal(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  return line.size() >= kTerminalLineLimit;
}

DescriptorSource::DescriptorSource(int fd, std::function<void()> before_wait)
    : fd_(fd),
      terminal_(IsCanonicalTerminal(fd)),
      before_wait_(std::move(before_wait)),
      block_(kBlockSize) {}

bool DescriptorSource::Read(std::string_view& bytes) {
  cut_ = false;
  if (ended_) return false;
  if (!InputReady(fd_)) before_wait_();
  for (;;) {
    const ssize_t got = read(fd_, block_.data(), block_.size());
    if (got > 0) {
      bytes = std::string_view(block_.data(), static_cast<std::size_t>(got));
      cut_ = terminal_ && MayBeCutByTerminal(bytes);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever opened it: wait here.
      pollfd query{fd_, POLLIN, 0};
      poll(&query, 1, -1);
      continue;
    }
    if (got < 0) error_ = errno;
    ended_ = true;
    return false;
  }
}

}  // namespace quelbrin
