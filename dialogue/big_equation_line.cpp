#include "dialogue/big_equation_line.h"

#include <charconv>
#include <optional>

#include "dialogue/entry_dialogue.h"
#include "dialogue/number_text.h"

namespace quelbrin {

namespace {

// Above this capacity a line's coefficient store is given back at the next
// line, so that one huge line does not hold its memory for the rest of the
// input.
constexpr std::size_t kKeptCapacity = 4096;

// A decimal integer as Trim and StrToInt read one, without its range: the
// sign and the digits without their leading zeros ("" for zero), within the
// token.
struct Digits {
  bool negative = false;
  std::size_t start = 0;  // in the token
  std::size_t size = 0;
};

std::optional<Digits> ReadDigits(std::string_view token) {
  const std::string_view text = Trim(token);
  if (text.empty()) return std::nullopt;
  Digits digits;
  std::size_t at = static_cast<std::size_t>(text.data() - token.data());
  const std::size_t end = at + text.size();
  if (token[at] == '+' || token[at] == '-') {
    digits.negative = token[at] == '-';
    ++at;
  }
  if (at == end) return std::nullopt;
  for (std::size_t i = at; i < end; ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
  }
  while (at < end && token[at] == '0') ++at;
  digits.start = at;
  digits.size = end - at;
  return digits;
}

// Sets `value` to the integer `digits` of `token`, writing a NUL after them.
// GMP converts long texts in subquadratic time.
void SetInteger(fmpz_t value, std::string& token, const Digits& digits) {
  // 18 digits fit a signed 64-bit word whatever they are.
  if (digits.size <= 18) {
    std::int64_t magnitude = 0;
    std::from_chars(token.data() + digits.start, token.data() + digits.start + digits.size,
                    magnitude);
    fmpz_set_si(value, digits.negative ? -magnitude : magnitude);
    return;
  }
  const std::size_t end = digits.start + digits.size;
  // Past the digits stands a byte that Trim drops, or the end of the text.
  if (end < token.size()) token[end] = '\0';
  fmpz_set_str(value, token.c_str() + digits.start, 10);
  if (digits.negative) fmpz_neg(value, value);
}

}  // namespace

BigEquationLine::BigEquationLine() { fmpz_poly_init(polynomial_); }

BigEquationLine::~BigEquationLine() {
  ClearCoefficients();
  fmpz_poly_clear(polynomial_);
}

void BigEquationLine::ClearCoefficients() {
  for (fmpz& c : coefficients_) fmpz_clear(&c);
  coefficients_.clear();
}

void BigEquationLine::Begin() {
  ClearCoefficients();
  // Swapping with an empty store gives the memory back without allocating.
  if (coefficients_.capacity() > kKeptCapacity) std::vector<fmpz>().swap(coefficients_);
  if (polynomial_->alloc > static_cast<slong>(kKeptCapacity)) {
    fmpz_poly_clear(polynomial_);
    fmpz_poly_init(polynomial_);
  } else {
    fmpz_poly_zero(polynomial_);
  }
  degree_taken_ = false;
  built_ = false;
  verdict_ = Verdict::kBlank;
}

void BigEquationLine::Refuse(std::uint64_t column, std::string_view message) {
  if (verdict_ == Verdict::kRefused) return;
  verdict_ = Verdict::kRefused;
  refusal_.column = column;
  refusal_.message = message;
}

void BigEquationLine::Take(std::string& token, std::uint64_t column, std::uint64_t end_column) {
  if (verdict_ == Verdict::kRefused) return;
  if (Trim(token).empty()) return;
  if (verdict_ == Verdict::kBlank) first_column_ = column;
  verdict_ = Verdict::kEquation;
  end_column_ = end_column;
  const std::optional<Digits> digits = ReadDigits(token);
  if (!degree_taken_) {
    // Seven digits without leading zeros are below 10 000 000.
    if (!digits || digits->negative || digits->size == 0 || digits->size > 7)
      return Refuse(column, kAnySizeBadDegreeMessage);
    std::int32_t degree = 0;
    std::from_chars(token.data() + digits->start, token.data() + digits->start + digits->size,
                    degree);
    if (degree > kAnySizeMaxDegree) return Refuse(column, kAnySizeBadDegreeMessage);
    degree_ = degree;
    degree_taken_ = true;
    return;
  }
  if (coefficients_.size() > static_cast<std::size_t>(degree_))
    return Refuse(column, kExtraNumberMessage);
  if (!digits) return Refuse(column, kNotAnIntegerMessage);
  if (coefficients_.empty() && digits->size == 0) return Refuse(column, kZeroLeadingMessage);
  // An fmpz of zero is a valid value, so a store that has grown holds only
  // values that ClearCoefficients may clear.
  coefficients_.push_back(0);
  SetInteger(&coefficients_.back(), token, *digits);
}

BigEquationLine::Verdict BigEquationLine::End() {
  if (verdict_ != Verdict::kEquation || built_) return verdict_;
  if (coefficients_.size() != static_cast<std::size_t>(degree_) + 1) {
    // The degree was accepted, and the equation lacks numbers.
    message_ = MissingCoefficientsMessage(degree_);
    Refuse(end_column_, message_);
    return verdict_;
  }
  const slong length = slong{degree_} + 1;
  fmpz_poly_fit_length(polynomial_, length);
  for (slong i = 0; i < length; ++i)
    fmpz_swap(polynomial_->coeffs + (length - 1 - i), &coefficients_[static_cast<std::size_t>(i)]);
  _fmpz_poly_set_length(polynomial_, length);
  built_ = true;
  return verdict_;
}

}  // namespace quelbrin
