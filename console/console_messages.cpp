#include "console/console_messages.h"

#include <cstring>

#include "console/byte_source.h"

namespace quelbrin {

void Messages::Say(std::string_view text) {
  out_.Flush();
  std::string line = "quelbrin-cli: ";
  line += text;
  line += '\n';
  WriteAll(err_, line);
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
