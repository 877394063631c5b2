#pragma once

#include <iosfwd>

namespace quelbrin {

// Drives the entry dialogue from a text stream: every whitespace-separated
// token of `in` is one submission. Transcript lines go to `out`, one per line;
// messages go to `err`. In interactive mode the two introductory lines are
// printed first, the prompt is shown before each read and a beep rings the
// terminal bell; otherwise `out` carries nothing but the transcript.
//
// Returns the exit status: 0 when the input ended between equations and no
// submission was refused, 1 otherwise (with a line on `err` saying why).
int RunConsoleSession(std::istream& in, std::ostream& out, std::ostream& err, bool interactive);

}  // namespace quelbrin
