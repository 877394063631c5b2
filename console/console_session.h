#pragma once

#include <string>
#include <vector>

#include "dialogue/texts.h"

namespace quelbrin {

enum class ConsoleOutput {
  // Standard output carries the transcript, one line per line.
  kTranscript,
  // Each non-blank input line is one equation, and standard output carries
  // one line for each: its root lines separated by single blanks, an empty
  // line when it has no rational root, or kRefusedLine.
  kRoots,
};

// The exit statuses other than 0. As with grep, cmp and diff, 1 is an answer
// about the input (it holds what was refused, or ends inside an equation) and
// 2 is trouble (a usage error, a file that could not be read, output that
// could not be written): a script can tell bad data from a run that did not
// finish its work. Trouble outranks refusals, as grep's status 2 outranks 1,
// since the answers of a run in trouble are not all there.
inline constexpr int kExitRefused = 1;
inline constexpr int kExitTrouble = 2;

struct ConsoleOptions {
  ConsoleOutput output = ConsoleOutput::kTranscript;
  // Every line of output and every message is written at once, as when
  // standard output is a terminal or with --line-buffered.
  bool line_buffered = false;
  // When `in` is a terminal that the user types at, the descriptor of that
  // terminal for the prompts, the introduction and the bell: standard output
  // when it is the same terminal, standard error when standard output is
  // redirected; -1 when `in` is not a terminal. Such input is read a line at
  // a time with the line editor (LineEditorSource).
  int terminal = -1;
  // The files to read in turn, "-" meaning `in`; none means `in` alone.
  std::vector<std::string> files;
  // With kRoots only: each line is read as one equation of any size
  // (AnySizeLine) and solved by the lifted search, whose listing has the
  // format and order of the window's search. A line whose numbers or search
  // need more memory than the process can get is refused with
  // kOutOfMemoryMessage where the memory is the console's own to ask for.
  bool any_size = false;
};

// Drives the console from the input files, through the reader of its mode
// (ModeReader): in the transcript mode every whitespace-separated token is
// one submission to the entry dialogue, which goes on from one file into the
// next (TranscriptReader); in the roots mode each line is read as one
// equation (RootsReader, or AnySizeReader with `any_size`), the end of a file
// ending its last line.
// Output goes to `out`; each message goes to `err` as one line, after
// everything written to `out` before it, and names the place of what it
// refuses: "quelbrin-cli: FILE:LINE:COLUMN: message", FILE being "-" for
// `in`. Unless line-buffered, output and messages are written in large
// blocks and whenever the input has nothing more ready, so that a program
// that writes one equation into a pipe gets its answer before it writes the
// next; every write ends at a line end (BufferedOutput).
//
// Returns the exit status, with a line on `err` for each reason: 0 when every
// file could be read, nothing was refused, the output could be written and,
// in the transcript mode, the input ended between equations; kExitTrouble
// when a file could not be read or the output could not be written;
// kExitRefused otherwise. Memory that the mode cannot turn into a refused
// line ends the session: the whole lines answered are written out,
// "quelbrin-cli: FILE:LINE: out of memory" names the line at hand, and the
// status is kExitTrouble. While the session runs it is the
// OutOfMemoryHandler (InstallLibraryAllocators), which does the same for an
// allocation of GMP or FLINT that fails, before the process ends.
int RunConsoleSession(int in, int out, int err, const ConsoleOptions& options);

}  // namespace quelbrin
