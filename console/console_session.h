#pragma once

namespace quelbrin {

enum class ConsoleOutput {
  // Standard output carries the transcript, one line per line.
  kTranscript,
  // Standard output carries one line per completed equation: its root lines
  // separated by single blanks, or an empty line when it has no rational root.
  kRoots,
};

struct ConsoleOptions {
  ConsoleOutput output = ConsoleOutput::kTranscript;
  // Input typed at a terminal: every line of output is written at once, a
  // beep rings the bell and, for the transcript, the two introductory lines
  // come first and the prompt is shown before each read.
  bool interactive = false;
};

// Drives the entry dialogue from the file descriptor `in`: every
// whitespace-separated token is one submission (see TokenReader). Output goes
// to `out`; each message goes to `err` as one line, after everything written
// to `out` before it. Unless interactive, output is written in large blocks
// and whenever the input has nothing more ready, so that a program that
// writes one equation into a pipe gets its answer before it writes the next.
//
// Returns the exit status: 0 when the input ended between equations, no
// submission was refused and the output could be written; 1 otherwise, with a
// line on `err` saying why.
int RunConsoleSession(int in, int out, int err, const ConsoleOptions& options);

}  // namespace quelbrin
