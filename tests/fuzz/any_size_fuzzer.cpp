// Feeds arbitrary bytes to the line mode of any size (--roots --any-size) of a
// whole console session, twice:
//
// - as they are: one output line per input line that holds a byte other than
//   a separator, "error" exactly when a naive model of the rule refuses the
//   line (a line of control bytes alone among them), and
//   on every other line only roots of that line's equation, by exact
//   evaluation, distinct and in listing order;
// - as the recipe of a planted equation: (b x - a)^m times a cofactor, all
//   read from the bytes, a and b of up to 128 bits, written with the signs,
//   leading zeros and separators the bytes choose. Its one output line must
//   list exactly the rational roots that FLINT's factorisation finds, a/b
//   among them.
//
// Any failed check traps, so libFuzzer keeps the input.

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_session.h"
#include "solver/flint_handles.h"
#include "solver/lifted_roots.h"
#include "tests/fuzz/console_fuzz.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/support/console_run.h"
#include "tests/support/listing_order.h"
#include "tests/support/polynomial.h"

namespace {

using quelbrin::Fmpq;
using quelbrin::Fmpz;
using quelbrin::FmpzPoly;
using quelbrin::fuzz::Bytes;
using quelbrin::fuzz::Numbers;
using quelbrin::fuzz::Require;
using quelbrin::fuzz::SessionLines;

SessionLines RunAnySize(std::string_view input) {
  return quelbrin::fuzz::RunInMemory(input, quelbrin::AnySizeMode());
}

// Checks that `answer` lists roots of `poly` only, each reduced, in listing
// order without repeats, and returns them.
std::vector<quelbrin::BigFraction> CheckListing(const fmpz_poly_t poly, const std::string& answer) {
  std::vector<quelbrin::BigFraction> roots;
  Fmpq q, value;
  std::size_t start = 0;
  while (start < answer.size()) {
    std::size_t end = answer.find(' ', start);
    if (end == std::string::npos) end = answer.size();
    Require(end > start);  // single blanks only
    const std::string text = answer.substr(start, end - start);
    Require(fmpq_set_str(q.v, text.c_str(), 10) == 0);
    // Reduced as written: the text reads back as itself.
    Require(quelbrin::RootText(quelbrin::BigFraction(q.v)) == text);
    fmpz_poly_evaluate_fmpq(value.v, poly, q.v);
    Require(fmpq_is_zero(value.v));
    if (!roots.empty()) Require(quelbrin::support::ListedEarlier(roots.back().Value(), q.v));
    roots.emplace_back(q.v);
    start = end + 1;
  }
  return roots;
}

// Sets `value` to a decimal integer of any length: an optional sign, then
// digits only.
bool ReadInteger(fmpz_t value, std::string_view text) {
  std::string digits(text);
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.erase(0, 1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  fmpz_set_str(value, digits.c_str(), 10);
  if (negative) fmpz_neg(value, value);
  return true;
}

// The model's equation of one line, or nullopt when it refuses the line; an
// empty polynomial for a blank line.
std::optional<bool> ModelLine(std::string_view line, fmpz_poly_t poly) {
  fmpz_poly_zero(poly);
  const std::vector<std::string_view> numbers = Numbers(line);
  if (numbers.empty()) {
    if (quelbrin::fuzz::IsBlank(line)) return false;
    return std::nullopt;
  }
  Fmpz value;
  bool good = ReadInteger(value.v, numbers[0]) && fmpz_cmp_si(value.v, 1) >= 0 &&
              fmpz_cmp_si(value.v, 1000000) <= 0 && numbers.size() == fmpz_get_ui(value.v) + 2;
  for (std::size_t i = 1; good && i < numbers.size(); ++i) {
    good = ReadInteger(value.v, numbers[i]) && !(i == 1 && fmpz_is_zero(value.v));
    if (good) fmpz_poly_set_coeff_fmpz(poly, static_cast<slong>(numbers.size() - 1 - i), value.v);
  }
  if (!good) return std::nullopt;
  return true;
}

void CheckRawBytes(std::string_view bytes) {
  const SessionLines run = RunAnySize(bytes);
  const std::string_view input = quelbrin::fuzz::WithoutByteOrderMark(bytes);
  FmpzPoly poly;
  std::size_t answer = 0;
  std::size_t refused = 0;
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::optional<bool> verdict = ModelLine(input.substr(start, end - start), poly.v);
    start = end + 1;
    if (verdict == false) continue;
    Require(answer < run.answers.size());
    const std::string& line = run.answers[answer++];
    if (!verdict) {
      Require(line == quelbrin::kRefusedLine);
      ++refused;
      continue;
    }
    CheckListing(poly.v, line);
  }
  Require(answer == run.answers.size());
  Require(run.messages.size() == refused + (refused > 0 ? 1 : 0));
  Require(run.status == (refused > 0 ? 1 : 0));
}

void CheckPlanted(std::string_view input) {
  Bytes bytes(input);
  Fmpz a, b, c;
  bytes.Integer(a.v);
  bytes.Integer(b.v);
  if (fmpz_is_zero(b.v)) fmpz_one(b.v);
  const int multiplicity = 1 + bytes.Next() % 4;
  const std::uint8_t style = bytes.Next();

  // The cofactor: at most 40 coefficients from the bytes, 1 when none.
  quelbrin::support::Polynomial poly;
  FmpzPoly cofactor;
  for (slong i = 0; i < 40 && !bytes.empty(); ++i) {
    bytes.Integer(c.v);
    fmpz_poly_set_coeff_fmpz(cofactor.v, i, c.v);
  }
  if (!fmpz_poly_is_zero(cofactor.v)) poly.MultiplyBy(cofactor.v);
  poly.MultiplyByLinear(b.v, a.v, multiplicity);

  // The line, written as the style bits choose.
  std::string line = std::to_string(poly.Degree());
  for (slong i = poly.Degree(); i >= 0; --i) {
    line += (style & 1) != 0 && i % 3 == 0 ? '\t' : ' ';
    std::string number = quelbrin::DecimalText(poly.Get()->coeffs + i);
    if ((style & 2) != 0 && number[0] != '-') number = "+" + number;
    if ((style & 4) != 0 && i % 2 == 0)
      number.insert(number[0] == '-' || number[0] == '+' ? 1 : 0, "000");
    line += number;
  }
  line += (style & 8) != 0 ? "\r\n" : "\n";

  const SessionLines run = RunAnySize(line);
  Require(run.status == 0 && run.messages.empty() && run.answers.size() == 1);
  const std::vector<quelbrin::BigFraction> listed = CheckListing(poly.Get(), run.answers[0]);

  // The rational roots are the roots of the linear factors over Z.
  quelbrin::FmpzPolyFactor factors;
  fmpz_poly_factor(factors.v, poly.Get());
  std::size_t linear = 0;
  Fmpq root;
  for (slong i = 0; i < factors.v->num; ++i) {
    const fmpz_poly_struct* f = factors.v->p + i;
    if (fmpz_poly_degree(f) != 1) continue;
    ++linear;
    fmpz_neg(c.v, f->coeffs);
    fmpq_set_fmpz_frac(root.v, c.v, f->coeffs + 1);
    Require(std::any_of(listed.begin(), listed.end(), [&](const quelbrin::BigFraction& r) {
      return fmpq_equal(r.Value(), root.v);
    }));
  }
  Require(listed.size() == linear);
  fmpq_set_fmpz_frac(root.v, a.v, b.v);
  Require(std::any_of(listed.begin(), listed.end(), [&](const quelbrin::BigFraction& r) {
    return fmpq_equal(r.Value(), root.v);
  }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRawBytes(bytes);
  CheckPlanted(bytes);
  return 0;
}
