// Drives the entry dialogue with arbitrary bytes. The input is cut at each
// '\n' into submissions, one press of OK each, typed into a recording window;
// a piece that starts with byte 0x16 (Ctrl+V) is instead pasted whole, its
// numbers read by ReadPastedNumbers and checked for their form and by reading
// their own rendering back, then every submission of the paste is checked as
// a typed one would be, up to the first refusal.
// A model of the dialogue predicts, for every submission, the exact window
// calls and the state afterwards; the lines of each search are checked on
// their own: their forms, every listed root exact and in lowest terms by
// big-integer evaluation, the listing order, the same listing from a search
// that always sieves with drawn primes, and, when the equation has few enough
// candidates, that no root is missing. Any failed check traps.

#include <flint/fmpz.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/entry_dialogue.h"
#include "dialogue/paste_reader.h"
#include "dialogue/texts.h"
#include "solver/equation.h"
#include "solver/flint_handles.h"
#include "solver/root_search.h"
#include "tests/fuzz/reference_number.h"
#include "tests/support/recording_window.h"

namespace {

using quelbrin::fuzz::CanonicalValue;
using quelbrin::fuzz::ReferenceCanonical;
using quelbrin::fuzz::ReferenceDecimal;
using quelbrin::fuzz::ReferenceTrim;

// Enough for a degree-1000 equation and some refusals, few enough that one
// input stays quick.
constexpr std::size_t kMaxSubmissions = 2048;

// Completeness is checked by trying every candidate when the number of
// candidates times the number of terms stays below this.
constexpr std::uint64_t kBruteForceBudget = 200000;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The harness's own arithmetic is left out of the coverage feedback: its
// branches say nothing about the code under test, and tracing every
// comparison of a trial division would cost most of the run.
#define QUELBRIN_NO_COVERAGE __attribute__((no_sanitize("coverage")))

// One window call as RecordingWindow records it.
using Call = std::string;
using quelbrin::RecordingWindow;

std::string CoefficientPrompt(std::int64_t power) {
  return "Введите " + ReferenceDecimal(power) + " коэффициент уравнения:";
}

// What the dialogue should hold between submissions.
struct Model {
  std::int32_t step = 0;
  quelbrin::Equation equation;
};

// The calls one submission should make. When it completes an equation, the
// search's lines come between `before_search` and `after_search`.
struct Expectation {
  std::vector<Call> before_search;
  bool search = false;
  std::vector<Call> after_search;
};

void Report(Expectation& e, std::string_view message) {
  e.before_search.push_back(Call("beep"));
  e.before_search.push_back(Call("message:") + std::string(message));
  e.before_search.push_back(Call("input:"));
  e.before_search.push_back(Call("focus"));
}

// Advances the model by one submission and returns the calls it should make.
// A refused submission leaves the model as it was, except that a refused zero
// leading coefficient is stored at index n.
Expectation Step(Model& m, std::string_view typed) {
  Expectation e;
  const std::string_view text = ReferenceTrim(typed);
  if (text.empty()) return e;
  const std::optional<std::string> canonical = ReferenceCanonical(text);
  auto& a = m.equation.Coefficients;
  const std::int32_t n = m.equation.Degree;

  if (m.step == 0) {
    const std::int32_t degree = canonical ? CanonicalValue(*canonical) : 0;
    if (degree < 1 || degree > quelbrin::kMaxDegree) {
      Report(e, quelbrin::kBadDegreeMessage);
      return e;
    }
    m.equation.Degree = degree;
    m.step = 1;
    e.before_search = {Call("prompt:") + CoefficientPrompt(degree), Call("line:") + " ",
                       Call("line:") + "Степень уравнения: " + *canonical, Call("input:"),
                       Call("focus")};
    return e;
  }

  if (!canonical) {
    Report(e, quelbrin::kBadCoefficientMessage);
    return e;
  }
  const std::int32_t value = CanonicalValue(*canonical);
  e.before_search.push_back(Call("input:") + *canonical);
  const std::int32_t k = m.step;
  if (k < n + 1) {
    const std::int32_t power = n - k + 1;
    a[power] = value;
    if (a[n] == 0) {
      Report(e, quelbrin::kZeroLeadingMessage);
      return e;
    }
    m.step = k + 1;
    e.before_search.push_back(Call("line:") + ReferenceDecimal(power) +
                              " коэффициент уравнения равен: " + *canonical);
    e.before_search.push_back(Call("prompt:") + CoefficientPrompt(n - k));
    e.before_search.push_back(Call("input:"));
    e.before_search.push_back(Call("focus"));
    return e;
  }

  a[0] = value;
  e.before_search.push_back(Call("line:") + "0 коэффициент уравнения равен: " + *canonical);
  e.before_search.push_back(Call("line:") + " ");
  e.before_search.push_back(Call("title:") + std::string(quelbrin::kBusyTitle));
  e.search = true;
  e.after_search = {Call("title:") + std::string(quelbrin::kWindowTitle),
                    Call("prompt:") + std::string(quelbrin::kDegreePrompt), Call("input:"),
                    Call("focus")};
  m.step = 0;
  return e;
}

// Divides the zero roots out of the model's equation the way the search must:
// each pass moves a[1..n] down one place and lowers n.
void ApplySearch(Model& m) {
  auto& a = m.equation.Coefficients;
  std::int32_t& n = m.equation.Degree;
  while (a[0] == 0) {
    for (std::int32_t j = 0; j < n; ++j) a[j] = a[j + 1];
    --n;
  }
}

// Whether q^n * P(p/q) = sum a_i p^i q^(n-i) is exactly zero, by homogeneous
// Horner evaluation over the integers.
QUELBRIN_NO_COVERAGE bool IsExactRoot(const std::vector<std::int32_t>& a, const fmpz_t p,
                                      const fmpz_t q) {
  quelbrin::Fmpz sum, q_power, term;
  fmpz_set_si(sum.v, a.back());
  fmpz_one(q_power.v);
  for (std::size_t i = a.size() - 1; i-- > 0;) {
    fmpz_mul(q_power.v, q_power.v, q);
    fmpz_mul(sum.v, sum.v, p);
    fmpz_mul_si(term.v, q_power.v, a[i]);
    fmpz_add(sum.v, sum.v, term.v);
  }
  return fmpz_is_zero(sum.v);
}

// A root line parsed back: "0", "p/q" or "-p/q" with p, q written without
// sign or leading zeros and both at least 1.
struct ListedRoot {
  quelbrin::Fmpz numerator;  // signed
  quelbrin::Fmpz denominator;
};

bool IsPositiveDecimal(std::string_view digits) {
  if (digits.empty() || digits[0] == '0') return false;
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseRootLine(std::string_view line, ListedRoot& root) {
  if (line == "0") {
    fmpz_zero(root.numerator.v);
    fmpz_one(root.denominator.v);
    return true;
  }
  const bool negative = !line.empty() && line[0] == '-';
  if (negative) line.remove_prefix(1);
  const std::size_t slash = line.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string p(line.substr(0, slash));
  const std::string q(line.substr(slash + 1));
  if (!IsPositiveDecimal(p) || !IsPositiveDecimal(q)) return false;
  fmpz_set_str(root.numerator.v, p.c_str(), 10);
  fmpz_set_str(root.denominator.v, q.c_str(), 10);
  if (negative) fmpz_neg(root.numerator.v, root.numerator.v);
  return true;
}

// Listing order: 0 first, then by increasing denominator, then by increasing
// absolute numerator, the positive root before the negative one.
bool ListedBefore(const ListedRoot& x, const ListedRoot& y) {
  if (fmpz_is_zero(x.numerator.v)) return !fmpz_is_zero(y.numerator.v);
  if (fmpz_is_zero(y.numerator.v)) return false;
  if (const int c = fmpz_cmp(x.denominator.v, y.denominator.v); c != 0) return c < 0;
  if (const int c = fmpz_cmpabs(x.numerator.v, y.numerator.v); c != 0) return c < 0;
  return fmpz_sgn(x.numerator.v) > fmpz_sgn(y.numerator.v);
}

QUELBRIN_NO_COVERAGE std::vector<std::uint64_t> DivisorsByTrialDivision(std::uint64_t m) {
  std::vector<std::uint64_t> small, large;
  for (std::uint64_t d = 1; d * d <= m; ++d) {
    if (m % d != 0) continue;
    small.push_back(d);
    if (d != m / d) large.push_back(m / d);
  }
  small.insert(small.end(), large.rbegin(), large.rend());
  return small;
}

// The value of sum a_i p^i q^(n-i) modulo the prime 2^61 - 1; a non-zero
// residue proves p/q is not a root.
QUELBRIN_NO_COVERAGE bool VanishesModPrime(const std::vector<std::int32_t>& a, std::int64_t p,
                                           std::int64_t q) {
  constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;
  auto reduce = [](std::int64_t v) {
    const std::int64_t r = v % static_cast<std::int64_t>(kPrime);
    return static_cast<std::uint64_t>(r < 0 ? r + static_cast<std::int64_t>(kPrime) : r);
  };
  auto mul = [](std::uint64_t x, std::uint64_t y) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(x) * y % kPrime);
  };
  const std::uint64_t pm = reduce(p), qm = reduce(q);
  std::uint64_t sum = reduce(a.back()), q_power = 1;
  for (std::size_t i = a.size() - 1; i-- > 0;) {
    q_power = mul(q_power, qm);
    sum = (mul(sum, pm) + mul(reduce(a[i]), q_power)) % kPrime;
  }
  return sum == 0;
}

// Every rational root of the polynomial, in no particular order, by trying
// each coprime pair of divisors of a_n and a_0 with both signs; nullopt when
// that would take too long.
QUELBRIN_NO_COVERAGE std::optional<std::vector<std::pair<std::int64_t, std::int64_t>>>
AllRootsByBruteForce(const std::vector<std::int32_t>& a) {
  std::vector<std::pair<std::int64_t, std::int64_t>> roots;
  std::size_t low = 0;
  while (a[low] == 0) ++low;
  if (low > 0) roots.push_back({0, 1});
  const std::vector<std::int32_t> reduced(a.begin() + static_cast<std::ptrdiff_t>(low), a.end());
  if (reduced.size() < 2) return roots;
  const auto magnitude = [](std::int32_t v) {
    return static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(v)));
  };
  // Trial division needs at most 46341 steps for a 31-bit magnitude.
  const std::vector<std::uint64_t> dens = DivisorsByTrialDivision(magnitude(reduced.back()));
  const std::vector<std::uint64_t> nums = DivisorsByTrialDivision(magnitude(reduced.front()));
  if (dens.size() * nums.size() * 2 * reduced.size() > kBruteForceBudget) return std::nullopt;
  quelbrin::Fmpz p, q;
  for (std::uint64_t den : dens) {
    for (std::uint64_t num : nums) {
      if (std::gcd(num, den) != 1) continue;
      for (std::int64_t signed_num :
           {static_cast<std::int64_t>(num), -static_cast<std::int64_t>(num)}) {
        if (!VanishesModPrime(reduced, signed_num, static_cast<std::int64_t>(den))) continue;
        fmpz_set_si(p.v, signed_num);
        fmpz_set_ui(q.v, den);
        if (IsExactRoot(reduced, p.v, q.v))
          roots.push_back({signed_num, static_cast<std::int64_t>(den)});
      }
    }
  }
  return roots;
}

// Checks the lines one search appended for the polynomial a[0..n] as it was
// entered.
void CheckSearchLines(const std::vector<std::int32_t>& a, const std::vector<std::string>& lines) {
  Require(!lines.empty());
  if (lines[0] == quelbrin::kNoRootsLine) {
    Require(lines.size() == 1);
  } else {
    Require(lines[0] == quelbrin::kRootsHeading && lines.size() >= 2);
  }
  std::vector<ListedRoot> listed(lines.size() - 1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ListedRoot& root = listed[i - 1];
    Require(ParseRootLine(lines[i], root));
    quelbrin::Fmpz g;
    fmpz_gcd(g.v, root.numerator.v, root.denominator.v);
    Require(fmpz_is_one(g.v));
    Require(IsExactRoot(a, root.numerator.v, root.denominator.v));
    if (i >= 2) Require(ListedBefore(listed[i - 2], root));
  }

  // Sieving through the drawn primes however few candidates there are lists
  // the same roots: the escalation never loses one, and the general search
  // agrees with the formulas for degrees 1 and 2. Only for low degrees, where
  // eight root sets cost little; the unit tests cover high ones.
  if (a.size() <= 65) {
    const quelbrin::SearchTuning always_escalate{
        .escalation_threshold = 0,
        .seed = std::uint64_t{1} + static_cast<std::uint32_t>(a[0]),
        .closed_forms = false};
    const std::vector<quelbrin::Fraction> escalated =
        quelbrin::FindRationalRoots(a, always_escalate);
    Require(escalated.size() == listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
      Require(fmpz_equal_si(listed[i].numerator.v, escalated[i].Numerator));
      Require(fmpz_equal_si(listed[i].denominator.v, escalated[i].Denominator));
    }
  }

  // The listing is complete: the same roots as the brute force, in its order
  // once that is sorted.
  if (auto expected = AllRootsByBruteForce(a)) {
    Require(expected->size() == listed.size());
    std::sort(expected->begin(), expected->end(), [](const auto& x, const auto& y) {
      if (x.first == 0 || y.first == 0) return x.first == 0 && y.first != 0;
      if (x.second != y.second) return x.second < y.second;
      if (std::abs(x.first) != std::abs(y.first)) return std::abs(x.first) < std::abs(y.first);
      return x.first > y.first;
    });
    for (std::size_t i = 0; i < listed.size(); ++i) {
      Require(fmpz_equal_si(listed[i].numerator.v, (*expected)[i].first));
      Require(fmpz_equal_si(listed[i].denominator.v, (*expected)[i].second));
    }
  }
}

bool SameState(const quelbrin::EntryDialogue& dialogue, const Model& m) {
  const quelbrin::Equation& e = dialogue.equation();
  return dialogue.EntryStep() == m.step && e.Degree == m.equation.Degree &&
         e.Coefficients == m.equation.Coefficients;
}

// Checks the calls one submission of `typed` made, from calls[pos] on, against
// the model, which it advances; returns the position after them.
std::size_t CheckCalls(const std::vector<Call>& calls, std::size_t pos, Model& model,
                       std::string_view typed) {
  // The coefficients accepted so far, kept only when this submission may
  // complete the equation.
  std::vector<std::int32_t> entered;
  if (model.step >= 1 && model.step == model.equation.Degree + 1) {
    const auto& a = model.equation.Coefficients;
    entered.assign(a.begin(), a.begin() + model.equation.Degree + 1);
  }
  const Expectation expected = Step(model, typed);
  const auto at = [&](std::size_t i) { return calls.begin() + static_cast<std::ptrdiff_t>(i); };

  Require(calls.size() - pos >= expected.before_search.size());
  Require(std::equal(expected.before_search.begin(), expected.before_search.end(), at(pos)));
  pos += expected.before_search.size();
  if (!expected.search) return pos;

  // The search's lines run up to the title's return.
  std::vector<std::string> lines;
  const std::string_view line_call = "line:";
  while (pos < calls.size() && calls[pos].starts_with(line_call))
    lines.push_back(calls[pos++].substr(line_call.size()));
  Require(calls.size() - pos >= expected.after_search.size());
  Require(std::equal(expected.after_search.begin(), expected.after_search.end(), at(pos)));
  pos += expected.after_search.size();
  // The polynomial as entered: the constant term is the one just accepted.
  entered[0] = model.equation.Coefficients[0];
  CheckSearchLines(entered, lines);
  ApplySearch(model);
  return pos;
}

void CheckSubmission(quelbrin::EntryDialogue& dialogue, RecordingWindow& window, Model& model,
                     std::string_view typed) {
  window.calls.clear();
  dialogue.Submit(typed);
  Require(CheckCalls(window.calls, 0, model, typed) == window.calls.size());
  Require(SameState(dialogue, model));
}

// A canonical decimal, or the stand-in for a sum beyond 64 bits.
bool IsSubmissionText(std::string_view text) {
  if (text == quelbrin::kOutOfRangeText) return true;
  if (text.empty()) return false;
  if (text == "0") return true;
  if (text.front() == '-') text.remove_prefix(1);
  return IsPositiveDecimal(text);
}

std::string JoinedList(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += text + ' ';
  return list;
}

// The coefficients texts[1..] written as a polynomial, highest power first,
// zero terms left out.
std::string Polynomial(const std::vector<std::string>& texts) {
  std::string polynomial = "0";
  const std::size_t n = texts.size() - 2;
  for (std::size_t i = 1; i < texts.size(); ++i) {
    if (texts[i] == "0") continue;
    const std::string& c = texts[i];
    polynomial +=
        (c[0] == '-' ? " - " + c.substr(1) : " + " + c) + "x^" + std::to_string(n + 1 - i);
  }
  return polynomial;
}

// What ReadPastedNumbers returns must be submittable and must read back the
// same from its own rendering.
void CheckPastedNumbers(const quelbrin::PastedNumbers& numbers, bool degree_expected) {
  Require(!numbers.texts.empty());
  for (const std::string& text : numbers.texts) Require(IsSubmissionText(text));
  using Form = quelbrin::PastedNumbers::Form;
  if (numbers.form == Form::kList) {
    const auto again = quelbrin::ReadPastedNumbers(JoinedList(numbers.texts), degree_expected);
    Require(again && again->form == Form::kList && again->texts == numbers.texts);
    return;
  }
  Require(degree_expected);
  const std::optional<std::string> degree = ReferenceCanonical(numbers.texts[0]);
  const std::int32_t n = degree ? CanonicalValue(*degree) : 0;
  if (n < 1 || n > quelbrin::kMaxDegree) {
    Require(numbers.texts.size() == 1);
    return;
  }
  Require(numbers.texts.size() == static_cast<std::size_t>(n) + 2);
  Require(numbers.texts[1] != "0");
  // Only coefficients within 32 bits read back as themselves.
  for (std::size_t i = 1; i < numbers.texts.size(); ++i) {
    if (!ReferenceCanonical(numbers.texts[i])) return;
  }
  const auto again = quelbrin::ReadPastedNumbers(Polynomial(numbers.texts), true);
  Require(again && again->form == Form::kPolynomial && again->texts == numbers.texts);
}

void CheckPaste(quelbrin::EntryDialogue& dialogue, RecordingWindow& window, Model& model,
                std::string_view text) {
  const std::optional<quelbrin::PastedNumbers> numbers =
      quelbrin::ReadPastedNumbers(text, model.step == 0);
  window.calls.clear();
  dialogue.Paste(text);
  const std::vector<Call>& calls = window.calls;
  if (!numbers) {
    Expectation report;
    Report(report, quelbrin::kNotAnEquationMessage);
    Require(calls == report.before_search);
    Require(SameState(dialogue, model));
    return;
  }
  CheckPastedNumbers(*numbers, model.step == 0);
  std::size_t pos = 0;
  for (const std::string& number : numbers->texts) {
    // The field shows the first eleven characters; the whole number is
    // what the dialogue reads.
    Require(pos < calls.size() && calls[pos] == Call("input:") + number.substr(0, 11));
    const std::int32_t step = model.step;
    pos = CheckCalls(calls, pos + 1, model, number);
    if (model.step == step) break;  // refused: the paste ends with its report
  }
  Require(pos == calls.size());
  Require(SameState(dialogue, model));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RecordingWindow window;
  quelbrin::EntryDialogue dialogue(window);
  Model model;
  Require(SameState(dialogue, model));
  Require(window.calls.empty());

  std::size_t start = 0;
  for (std::size_t count = 0; count < kMaxSubmissions && start <= input.size(); ++count) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view piece = input.substr(start, end - start);
    if (!piece.empty() && piece.front() == '\x16') {
      CheckPaste(dialogue, window, model, piece.substr(1));
    } else {
      CheckSubmission(dialogue, window, model, piece);
    }
    start = end + 1;
  }
  return 0;
}
