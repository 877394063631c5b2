/*
 * Writes the console's messages and builds their texts. Messages sends each line to standard error
 * through a BufferedOutput that flushes standard output first, or into standard output itself when
 * both descriptors reach one file. SayOutOfMemory works from fixed buffers and one writev, so it
 * needs no allocation. Place, SystemError and the count messages only build strings.
 */
#include "console/console_messages.h"

#include <sys/stat.h>
#include <sys/uio.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "console/byte_source.h"

namespace quelbrin {

namespace {

constexpr std::string_view kProgram = "quelbrin-cli: ";

// Whether the descriptors `a` and `b` write to the same file.
bool SameFile(int a, int b) {
  struct stat first = {};
  struct stat second = {};
  // Equal descriptors match at once; if either fstat fails the two count as different files.
  return a == b || (fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
                    first.st_dev == second.st_dev && first.st_ino == second.st_ino);
}

}  // namespace

Messages::Messages(BufferedOutput& out, int err, bool immediate)
    : out_(out), merged_(SameFile(out.fd(), err)), immediate_(immediate), err_(err, &out) {}

void Messages::Say(std::string_view text) {
  // Output that cannot be written does not take the messages with it.
  BufferedOutput& to = merged_ && out_.error() == 0 ? out_ : err_;
  to.Write(kProgram);
  to.WriteLine(text);
  if (immediate_) Flush();
}

void Messages::Flush() {
  out_.Flush();
  err_.Flush();
}

void Messages::SayOutOfMemory(std::string_view file, std::uint64_t line) noexcept {
  out_.FlushLines();
  err_.FlushLines();
  char number[24] = ":";
  // The bound leaves two bytes for ':' and ' ': 20 digits of the largest uint64_t fill bytes 1 to
  // 20, and end[0], end[1] land at 21 and 22.
  char* const end = std::to_chars(number + 1, number + sizeof number - 2, line).ptr;
  end[0] = ':';
  end[1] = ' ';
  constexpr std::string_view kEnd = "out of memory\n";
  auto part = [](const char* data, std::size_t size) {
    return iovec{const_cast<char*>(data), size};
  };
  const iovec parts[] = {
      part(kProgram.data(), kProgram.size()), part(file.data(), file.size()),
      part(number, file.empty() ? 0 : static_cast<std::size_t>(end + 2 - number)),
      part(kEnd.data(), kEnd.size())};
  // One write, so that the line does not splice with another process's.
  while (writev(err_.fd(), parts, 4) < 0 && errno == EINTR) {
  }
}

std::string Place(std::string_view file, std::uint64_t line, std::uint64_t column) {
  std::string place(file);
  place += ':';
  place += std::to_string(line);
  place += ':';
  place += std::to_string(column);
  place += ": ";
  return place;
}

std::string SystemError(std::string_view what, int error) {
  std::string text(what);
  text += ": ";
  text += std::strerror(error);
  return text;
}

const std::string& CutLineMessage() {
  // Built once on first use and kept for the process, so a refusal may point at it.
  static const std::string message = "the terminal cut this line after " +
                                     std::to_string(kTerminalLineLimit) +
                                     " bytes; what followed it was lost";
  return message;
}

std::string RefusedSubmissionsMessage(std::uint64_t count) {
  return std::to_string(count) + " submission(s) were refused";
}

std::string RefusedLinesMessage(std::uint64_t count) {
  return std::to_string(count) + " line(s) were refused";
}

}  // namespace quelbrin
