#include "console/token_reader.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace quelbrin {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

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

// True when a read would return at once: input is ready, or the other end has
// hung up. A descriptor that cannot be polled counts as not ready.
bool InputReady(int fd) {
  pollfd query{fd, POLLIN, 0};
  return poll(&query, 1, 0) == 1 && (query.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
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

TokenReader::TokenReader(int fd, std::function<void()> before_wait)
    : fd_(fd), before_wait_(std::move(before_wait)), block_(kBlockSize) {}

bool TokenReader::Fill() {
  begin_ = end_ = 0;
  if (ended_) return false;
  if (!InputReady(fd_)) before_wait_();
  for (;;) {
    const ssize_t got = read(fd_, block_.data(), block_.size());
    if (got > 0) {
      end_ = static_cast<std::size_t>(got);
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

bool TokenReader::Next(std::string& token) {
  for (;;) {
    while (begin_ < end_ && IsSeparator(block_[begin_])) ++begin_;
    if (begin_ < end_) break;
    if (!Fill()) return false;
  }
  token.clear();
  for (;;) {
    const std::size_t start = begin_;
    while (begin_ < end_ && !IsSeparator(block_[begin_])) ++begin_;
    AppendTokenBytes(token, std::string_view(block_.data() + start, begin_ - start));
    // A token ends at a separator or at the end of the input.
    if (begin_ < end_ || !Fill()) return true;
  }
}

}  // namespace quelbrin
