/*
 * Drives EntryDialogue through a RecordingWindow, whose calls are compared as strings such as
 * "prompt:…", "line:…" and "input:…". Session feeds submissions one at a time and keeps only the
 * calls of the last one. A parameterized table checks those calls and the entry step after each
 * script. Further tests cover a whole transcript, refusals that keep the stored equation, and
 * Paste: a pasted list or polynomial must make the same calls as typing its numbers, and must stop
 * at the first refusal.
 */
#include "dialogue/entry_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/paste_reader.h"
#include "dialogue/texts.h"
#include "tests/support/recording_window.h"

namespace quelbrin {
namespace {

using Calls = std::vector<std::string>;

// A dialogue on a recording window; Type submits each text in turn and keeps
// only the calls of the last submission.
struct Session {
  // Declared before the dialogue on purpose: members are built in declaration order, so the window
  // exists when the dialogue is constructed on it.
  RecordingWindow window;
  EntryDialogue dialogue{window};

  void Type(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      // Cleared before each Submit, so after the loop `calls` holds only what the last text
      // caused.
      window.calls.clear();
      dialogue.Submit(text);
    }
  }
};

// Coefficient prompts count the power down from the degree to 0, e.g. Prompt(2), Prompt(1),
// Prompt(0) for a quadratic.
std::string Prompt(int power) {
  return "prompt:Введите " + std::to_string(power) + " коэффициент уравнения:";
}
std::string Echo(int power, const std::string& value) {
  return "line:" + std::to_string(power) + " коэффициент уравнения равен: " + value;
}
// The calls of the constant term's submission: its echo, the search's lines
// and the return to the degree prompt.
Calls ConstantTerm(const std::string& value, const Calls& search_lines) {
  // The field first gets the canonical value, then the echo, a blank line, and the title switches
  // to "Thinking..." while the roots are searched.
  Calls calls = {"input:" + value, "line:0 коэффициент уравнения равен: " + value,
                 "line: ", "title:Thinking..."};
  for (const std::string& line : search_lines) calls.push_back("line:" + line);
  // After the search the title is set back, the degree prompt returns, and the field is cleared
  // and focused for the next equation.
  calls.insert(calls.end(), {"title:Dorvath's Quelbrin", "prompt:" + std::string(kDegreePrompt),
                             "input:", "focus"});
  return calls;
}
Calls Report(std::string_view message) {
  // Every refusal makes these four calls: a beep, the message, an emptied field and focus back on
  // it.
  return {"beep", "message:" + std::string(message), "input:", "focus"};
}
const Calls kBadDegree = Report(kBadDegreeMessage);
const Calls kBadCoefficient = Report(kBadCoefficientMessage);

// Submits each text in turn and returns the calls of the last submission.
struct DialogueCase {
  const char* name;
  std::vector<std::string> typed;
  Calls last_calls;
  // 0 while a degree is awaited, then 1 plus the number of accepted coefficients; e.g. degree 2
  // with "1" and "0" accepted gives 3, and an accepted constant term returns it to 0.
  int entry_step_after;
  // Lets gtest print a row by its name instead of its bytes.
  friend void PrintTo(const DialogueCase& row, std::ostream* os) { *os << row.name; }
};

class EntryDialogueTest : public testing::TestWithParam<DialogueCase> {};

TEST_P(EntryDialogueTest, LastSubmissionMakesTheseCalls) {
  Session session;
  session.Type(GetParam().typed);
  EXPECT_EQ(session.window.calls, GetParam().last_calls);
  EXPECT_EQ(session.dialogue.EntryStep(), GetParam().entry_step_after);
}

// The name generator uses each row's name, so every name must be unique and a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Dialogue, EntryDialogueTest,
    testing::Values(
        DialogueCase{"BlankInputDoesNothing", {"           "}, {}, 0},
        DialogueCase{"ControlCharactersTrimToNothing", {"2", "\t \x01 "}, {}, 1},
        DialogueCase{"DegreeAccepted",
                     {"2"},
                     {Prompt(2), "line: ", "line:Степень уравнения: 2", "input:", "focus"},
                     1},
        DialogueCase{"DegreeWithLeadingZerosAndBlanks",
                     {"  007    "},
                     {Prompt(7), "line: ", "line:Степень уравнения: 7", "input:", "focus"},
                     1},
        DialogueCase{"DegreeUpperLimit",
                     {"1000"},
                     {Prompt(1000), "line: ", "line:Степень уравнения: 1000", "input:", "focus"},
                     1},
        DialogueCase{"DegreeZero", {"0"}, kBadDegree, 0},
        DialogueCase{"DegreeTooLarge", {"1001"}, kBadDegree, 0},
        DialogueCase{"DegreeNegative", {"-5"}, kBadDegree, 0},
        DialogueCase{"DegreeWithInnerBlanks", {"1  2"}, kBadDegree, 0},
        DialogueCase{"DegreeSignAlone", {"+"}, kBadDegree, 0},
        DialogueCase{"LeadingCoefficientCanonicalised",
                     {"2", "+007"},
                     {"input:7", Echo(2, "7"), Prompt(1), "input:", "focus"},
                     2},
        DialogueCase{
            "ZeroLeadingCoefficientAsksAgain",
            {"2", "0"},
            {"input:0", "beep", "message:" + std::string(kZeroLeadingMessage), "input:", "focus"},
            1},
        DialogueCase{
            "NegativeZeroLeadingCoefficientAsksAgain",
            {"2", "-0"},
            {"input:0", "beep", "message:" + std::string(kZeroLeadingMessage), "input:", "focus"},
            1},
        DialogueCase{"LeadingAcceptedAfterZero",
                     {"1", "0", "-05"},
                     {"input:-5", Echo(1, "-5"), Prompt(0), "input:", "focus"},
                     2},
        DialogueCase{"LaterCoefficientMayBeZero",
                     {"2", "1", "0"},
                     {"input:0", Echo(1, "0"), Prompt(0), "input:", "focus"},
                     3},
        DialogueCase{"CoefficientTooLarge", {"2", "2147483648"}, kBadCoefficient, 1},
        DialogueCase{"CoefficientTooSmall", {"2", "-2147483649"}, kBadCoefficient, 1},
        DialogueCase{"CoefficientMostNegativeRefused", {"2", "-2147483648"}, kBadCoefficient, 1},
        DialogueCase{"CoefficientWithInnerBlank", {"2", "1", "4 2"}, kBadCoefficient, 2},
        DialogueCase{"ConstantTermRefusedKeepsStep", {"1", "3", "x"}, kBadCoefficient, 2},
        DialogueCase{"CoefficientLargestValues",
                     {"1", "-2147483647", "2147483647"},
                     ConstantTerm("2147483647", {std::string(kRootsHeading), "1/1"}),
                     0},
        DialogueCase{"ConstantTermRunsTheSearch",
                     {"2", "1", "0", "1"},
                     ConstantTerm("1", {std::string(kNoRootsLine)}),
                     0},
        DialogueCase{"NextEquationStartsAtOnce",
                     {"1", "2", "-1", "3"},
                     {Prompt(3), "line: ", "line:Степень уравнения: 3", "input:", "focus"},
                     1}),
    [](const testing::TestParamInfo<DialogueCase>& info) { return info.param.name; });

// x^3 - x = x(x - 1)(x + 1), so the roots listed are 0, 1/1 and -1/1. Only "line:" calls are
// gathered, with their five-character prefix stripped.
TEST(EntryDialogue, WholeEquationTranscript) {
  Session session;
  Calls lines;
  for (const char* text : {"3", "1", "0", "-1", "0"}) {
    session.Type({text});
    for (const std::string& call : session.window.calls)
      if (call.rfind("line:", 0) == 0) lines.push_back(call.substr(5));
  }
  const Calls expected = {" ",
                          "Степень уравнения: 3",
                          "3 коэффициент уравнения равен: 1",
                          "2 коэффициент уравнения равен: 0",
                          "1 коэффициент уравнения равен: -1",
                          "0 коэффициент уравнения равен: 0",
                          " ",
                          std::string(kRootsHeading),
                          "0",
                          "1/1",
                          "-1/1"};
  EXPECT_EQ(lines, expected);
  // The search divided the zero root out of the stored equation.
  EXPECT_EQ(session.dialogue.equation().Degree, 2);
}

TEST(EntryDialogue, RefusedInputKeepsTheEquation) {
  Session session;
  // "99999999999" is out of range for the coefficient of x, and "+" alone is no number; neither
  // refusal may move the step or touch the coefficients 4 and 5 already stored.
  session.Type({"3", "4", "5", "99999999999", "+"});
  const EntryDialogue& dialogue = session.dialogue;
  EXPECT_EQ(dialogue.EntryStep(), 3);
  EXPECT_EQ(dialogue.equation().Degree, 3);
  EXPECT_EQ(dialogue.equation().Coefficients[3], 4);
  EXPECT_EQ(dialogue.equation().Coefficients[2], 5);
}

// A paste makes the calls that typing its numbers makes, each number put into
// the field first, from the current step on and into the next equation.
TEST(EntryDialoguePaste, SubmitsEachNumberAsTyped) {
  Session typed;
  typed.Type({"1"});
  Calls expected;
  // The numbers finish 2x - 4, then start a degree-3 equation that takes 1, 0 and 7, so the paste
  // must cross the end of an equation exactly as typing does.
  for (const char* text : {"2", "-4", "3", "1", "0", "7"}) {
    typed.Type({text});
    // A paste first puts each number into the field, so every typed submission is prefixed with
    // that input call.
    expected.push_back("input:" + std::string(text));
    expected.insert(expected.end(), typed.window.calls.begin(), typed.window.calls.end());
  }
  Session pasted;
  pasted.Type({"1"});
  pasted.window.calls.clear();
  pasted.dialogue.Paste("2, -4\n3 +1 0;7");
  EXPECT_EQ(pasted.window.calls, expected);
  EXPECT_EQ(pasted.dialogue.EntryStep(), typed.dialogue.EntryStep());
  EXPECT_EQ(pasted.dialogue.equation().Coefficients, typed.dialogue.equation().Coefficients);
}

TEST(EntryDialoguePaste, StopsAtTheFirstRefusal) {
  Session session;
  // Like terms are summed: the two 2147483647x terms give 4294967294 for x, which is out of range,
  // so the paste stops there with the step at 2 and -5 never submitted.
  session.dialogue.Paste("2x^2 + 2147483647x + 2147483647x - 5");
  const Calls expected = {"input:2",
                          Prompt(2),
                          "line: ",
                          "line:Степень уравнения: 2",
                          "input:",
                          "focus",
                          "input:2",
                          "input:2",
                          Echo(2, "2"),
                          Prompt(1),
                          "input:",
                          "focus",
                          "input:4294967294",
                          "beep",
                          "message:" + std::string(kBadCoefficientMessage),
                          "input:",
                          "focus"};
  EXPECT_EQ(session.window.calls, expected);
  EXPECT_EQ(session.dialogue.EntryStep(), 2);
}

// While the refusal is shown the field holds the refused number as written,
// or as much of it as its eleven cells take; the cut-off text is no number
// of its own, "-1000000000" of "-10000000000" being in range.
TEST(EntryDialoguePaste, RefusedNumberIsShownAsWritten) {
  struct Row {
    std::string pasted;
    std::string shown;
    std::string_view message;
  };
  // The field holds eleven characters. "+000123456789012" loses its sign and leading zeros, then
  // is cut to "12345678901". "-10000000000" is cut to "-1000000000", a value that would be in
  // range, yet the refusal of the whole number stands.
  for (const Row& row : {Row{"x^2 + 2147483648", "2147483648", kBadCoefficientMessage},
                         Row{"1 -10000000000", "-1000000000", kBadCoefficientMessage},
                         Row{"3 +000123456789012", "12345678901", kBadCoefficientMessage},
                         Row{"x^123456789012345 + 1", "12345678901", kBadDegreeMessage}}) {
    Session session;
    session.dialogue.Paste(row.pasted);
    // Only the last five calls are compared: the refused number in the field followed by the four
    // refusal calls.
    const Calls last(session.window.calls.end() - 5, session.window.calls.end());
    EXPECT_EQ(last, (Calls{"input:" + row.shown, "beep", "message:" + std::string(row.message),
                           "input:", "focus"}))
        << row.pasted;
  }
}

TEST(EntryDialoguePaste, ZeroLeadingCoefficientStopsTheList) {
  Session session;
  // The zero leading coefficient is refused, so 5 is never submitted and the step stays at 1,
  // awaiting the leading coefficient again.
  session.dialogue.Paste("2 0 5");
  EXPECT_EQ(session.dialogue.EntryStep(), 1);
  const Calls last(session.window.calls.end() - 5, session.window.calls.end());
  EXPECT_EQ(last, (Calls{"input:0", "beep", "message:" + std::string(kZeroLeadingMessage),
                         "input:", "focus"}));
}

TEST(EntryDialoguePaste, NeitherFormIsReportedAndChangesNothing) {
  // With a degree already entered, each of these texts is reported as not an equation, and the
  // step must stay at 1.
  for (const char* text : {"x + 1", "", "1 2 abc"}) {
    Session session;
    session.Type({"2"});
    session.window.calls.clear();
    session.dialogue.Paste(text);
    EXPECT_EQ(session.window.calls, Report(kNotAnEquationMessage)) << text;
    EXPECT_EQ(session.dialogue.EntryStep(), 1) << text;
  }
}

TEST(EntryDialoguePaste, PolynomialBeyondTheDegreeLimitIsRefusedAsADegree) {
  // An exponent above 1000, one far beyond any integer type, and "x - x", whose terms cancel, are
  // each refused with the degree message, leaving the dialogue awaiting a degree.
  for (const char* text : {"x^1001 - 1", "x^99999999999999 + 1", "x - x"}) {
    Session session;
    session.dialogue.Paste(text);
    const Calls last(session.window.calls.end() - 4, session.window.calls.end());
    EXPECT_EQ(last, kBadDegree) << text;
    EXPECT_EQ(session.dialogue.EntryStep(), 0) << text;
  }
}

}  // namespace
}  // namespace quelbrin
