#pragma once

#include "dialogue/window_operations.h"
#include "solver/equation.h"

namespace quelbrin {

// Runs the search on a completely entered equation (Degree >= 1, leading
// coefficient non-zero) and appends its lines to the transcript: the heading
// and one line per root in listing order, or the single no-root line. Divides
// the zero roots out of `equation` in place, lowering its Degree, and leaves
// it so.
void AppendRootLines(Equation& equation, WindowOperations& window);

}  // namespace quelbrin
