#pragma once

// What the harnesses that run whole console sessions share: their check, the
// files in memory that stand for standard input and output, and the reading
// of what was written.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelbrin::fuzz {

// A failed check ends the run as a finding.
inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The bytes that separate the console's tokens.
inline bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A file in memory holding `text`, read from its start.
inline int MemoryFile(std::string_view text) {
  const int fd = memfd_create("console-fuzz", 0);
  Require(fd >= 0);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    Require(written > 0);
    done += static_cast<std::size_t>(written);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// The lines of `text`, every one of which must be ended.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  Require(start == text.size());
  return lines;
}

}  // namespace quelbrin::fuzz
