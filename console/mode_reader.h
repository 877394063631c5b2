#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_messages.h"
#include "console/token_reader.h"

namespace quelbrin {

// What one mode of the console makes of its input: the session reads each
// source with a TokenReader and moves every token and every line end to the
// mode's reader, which answers on standard output and refuses on standard
// error. A source that fails to read ends where it failed.
//
// A mode reader lives as long as the session. What it keeps from one line or
// submission to the next, and what starts each anew, is said beside its
// members.
//
// Running out of memory is each mode's own matter: a mode that can refuse
// what needs more memory than there is does so in one place; the others let
// std::bad_alloc leave RunConsoleSession.
class ModeReader {
 public:
  virtual ~ModeReader() = default;

  // A source starts: `name` names it in messages ("-" for standard input),
  // and `typed` says that the user types it at the terminal.
  virtual void BeginSource(std::string_view name, bool typed) = 0;
  // The next item of `tokens`, a token read into `token` as this mode keeps
  // its tokens.
  virtual TokenReader::Item Next(TokenReader& tokens, Token& token) { return tokens.Next(token); }
  // The token that Next has just read, its bytes free to change.
  virtual void Take(Token& token) = 0;
  // The line being read, the `line`-th of the source, has ended: at its line
  // feed, or with the source.
  virtual void EndLine(std::uint64_t line) = 0;
  // A read failed inside the line being read, which is not known whole.
  virtual void BreakLine() = 0;
  // The text shown before a typed line is awaited, "" for none.
  virtual std::string Prompt() const { return {}; }
  // After the whole input: says each reason why the input was not all
  // answered (a refusal, an equation left incomplete) and returns whether
  // there was one.
  virtual bool Finish() = 0;
};

// For the modes within the window's limits: says that the token, which ends
// a line the terminal may have cut short (Token::cut), stands in `source` at
// a place whose end may be lost, and puts kOutOfRangeText in its place,
// which every step refuses, since whatever it was, the number is not the one
// typed. Out of line, for a case that no file or pipe has.
void ReplaceCutToken(Token& token, std::string_view source, Messages& messages);

}  // namespace quelbrin
