/*
 * Says where a cut token stood and replaces its text so that later steps refuse it.
 */
#include "console/mode_reader.h"

#include "dialogue/paste_reader.h"

namespace quelbrin {

void ReplaceCutToken(Token& token, std::string_view source, Messages& messages) {
  messages.Say(Place(source, token.line, token.column) + CutLineMessage());
  token.text = kOutOfRangeText;
}

}  // namespace quelbrin
