#pragma once

// A console session run in this process, its standard input, output and error
// in files in memory; the options of the two line modes.

#include <string>
#include <string_view>

#include "console/console_session.h"
#include "tests/support/process.h"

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

// The line mode without the window's limits.
inline ConsoleOptions AnySizeMode() {
  ConsoleOptions options = RootsMode();
  options.any_size = true;
  return options;
}

// Runs a console session with `input` as standard input and the output in
// files in memory. With `merged`, standard error goes into the same file as
// standard output, as when both are one terminal, and `err` stays empty.
inline SessionResult RunSession(std::string_view input, const ConsoleOptions& options,
                                bool merged = false) {
  const Descriptor in = MemoryFile(input), out = MemoryFile(), err = MemoryFile();
  SessionResult result;
  result.status = RunConsoleSession(in.get(), out.get(), merged ? out.get() : err.get(), options);
  result.out = Contents(out.get());
  result.err = Contents(err.get());
  return result;
}

}  // namespace quelbrin
