#pragma once

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console/console_session.h"

namespace quelbrin {

struct SessionResult {
  std::string out;
  std::string err;
  int status = -1;
};

// The options of the line mode, the others left as they are by default.
inline ConsoleOptions RootsMode() {
  ConsoleOptions options;
  options.output = ConsoleOutput::kRoots;
  return options;
}

// The whole of a file descriptor, read from its start.
inline std::string Contents(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char block[65536];
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;)
    text.append(block, static_cast<std::size_t>(got));
  return text;
}

// Runs a console session with `input` as standard input and the output in
// temporary files. With `merged`, standard error goes into the same file as
// standard output, as when both are one terminal, and `err` stays empty.
inline SessionResult RunSession(const std::string& input, const ConsoleOptions& options,
                                bool merged = false) {
  using File = std::unique_ptr<FILE, int (*)(FILE*)>;
  auto open = [] { return File(std::tmpfile(), &std::fclose); };
  File in = open(), out = open(), err = open();
  std::fwrite(input.data(), 1, input.size(), in.get());
  std::fflush(in.get());
  lseek(fileno(in.get()), 0, SEEK_SET);
  SessionResult result;
  result.status = RunConsoleSession(fileno(in.get()), fileno(out.get()),
                                    fileno(merged ? out.get() : err.get()), options);
  result.out = Contents(fileno(out.get()));
  result.err = Contents(fileno(err.get()));
  return result;
}

}  // namespace quelbrin
