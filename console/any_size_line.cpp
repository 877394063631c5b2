#include "console/any_size_line.h"

#include <charconv>
#include <new>

#include "dialogue/entry_rules.h"
#include "dialogue/number_text.h"
#include "dialogue/texts.h"
#include "solver/decimal_linear.h"

namespace quelbrin {

namespace {

// Above this capacity a line's coefficient store is given back at the next
// line, so that one huge line does not hold its memory for the rest of the
// input.
constexpr std::size_t kKeptCapacity = 4096;

// Sets `value` to the integer `number` of `token`, writing a NUL after its
// digits. GMP converts long texts in subquadratic time.
void SetInteger(fmpz_t value, std::string& token, const SignedDigits& number) {
  const std::string_view digits = number.digits;
  if (digits.size() <= kWordDigits) {
    std::int64_t magnitude = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    fmpz_set_si(value, number.negative ? -magnitude : magnitude);
    return;
  }
  const std::size_t end = static_cast<std::size_t>(digits.data() - token.data()) + digits.size();
  // Past the digits stands a byte that Trim drops, or the end of the text.
  if (end < token.size()) token[end] = '\0';
  fmpz_set_str(value, digits.data(), 10);
  if (number.negative) fmpz_neg(value, value);
}

}  // namespace

AnySizeLine::AnySizeLine() { fmpz_poly_init(polynomial_); }

AnySizeLine::~AnySizeLine() {
  ClearCoefficients();
  fmpz_poly_clear(polynomial_);
}

void AnySizeLine::ClearCoefficients() {
  for (fmpz& c : coefficients_) fmpz_clear(&c);
  coefficients_.clear();
}

void AnySizeLine::Begin() {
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
  long_numbers_[0].reset();
  long_numbers_[1].reset();
  linear_answer_.reset();
  verdict_ = Verdict::kBlank;
  control_column_ = 0;
}

void AnySizeLine::Refuse(std::uint64_t column, std::string_view message) {
  if (verdict_ == Verdict::kRefused) return;
  verdict_ = Verdict::kRefused;
  refusal_.column = column;
  refusal_.message = message;
}

void AnySizeLine::Take(std::string& token, std::uint64_t column, std::uint64_t end_column) {
  if (verdict_ == Verdict::kRefused) return;
  const std::string_view text = Trim(token);
  if (text.empty()) {
    if (control_column_ == 0) control_column_ = column;
    return;
  }
  if (verdict_ == Verdict::kBlank) first_column_ = column;
  verdict_ = Verdict::kEquation;
  end_column_ = end_column;
  if (!degree_taken_) {
    const NumberVerdict degree = JudgeNumber(text, NumberAt::kDegree, kAnySizeLimits);
    if (!degree.accepted()) return Refuse(column, degree.refusal);
    degree_ = degree.value;
    degree_taken_ = true;
    return;
  }
  if (coefficients_.size() > static_cast<std::size_t>(degree_))
    return Refuse(column, kExtraNumberMessage);
  const NumberVerdict number = JudgeNumber(
      text, coefficients_.empty() ? NumberAt::kLeadingCoefficient : NumberAt::kLaterCoefficient,
      kAnySizeLimits);
  if (!number.accepted()) return Refuse(column, number.refusal);
  // An fmpz of zero is a valid value, so a store that has grown holds only
  // values that ClearCoefficients may clear.
  coefficients_.push_back(0);
  if (degree_ == 1 && number.digits.digits.size() > kWordDigits) {
    // Kept as text for End, the token taken over rather than copied.
    LongNumber& kept = long_numbers_[coefficients_.size() - 1].emplace();
    kept.at = static_cast<std::size_t>(number.digits.digits.data() - token.data());
    kept.length = number.digits.digits.size();
    kept.negative = number.digits.negative;
    kept.token.swap(token);
    return;
  }
  SetInteger(&coefficients_.back(), token, number.digits);
}

bool AnySizeLine::AnswerLinear() {
  DecimalInteger numbers[2];
  std::string short_texts[2];
  for (std::size_t i = 0; i < 2; ++i) {
    if (long_numbers_[i]) {
      const LongNumber& kept = *long_numbers_[i];
      numbers[i] = {kept.negative, std::string_view(kept.token).substr(kept.at, kept.length)};
    } else {
      const fmpz* value = &coefficients_[i];
      short_texts[i] = std::to_string(FLINT_ABS(fmpz_get_si(value)));
      numbers[i] = {fmpz_sgn(value) < 0, short_texts[i]};
    }
  }
  linear_answer_ = LinearRootText(numbers[0], numbers[1]);
  if (!linear_answer_) return false;
  linear_answer_->push_back('\n');
  return true;
}

AnySizeLine::Verdict AnySizeLine::End() {
  // Where a degree is expected, Trim's empty text is not one.
  if (verdict_ == Verdict::kBlank && control_column_ != 0)
    Refuse(control_column_, kAnySizeLimits.bad_degree);
  if (verdict_ != Verdict::kEquation || built_ || linear_answer_) return verdict_;
  if (coefficients_.size() != static_cast<std::size_t>(degree_) + 1) {
    // The degree was accepted, and the equation lacks numbers.
    message_ = MissingCoefficientsMessage(degree_);
    Refuse(end_column_, message_);
    return verdict_;
  }
  if (long_numbers_[0] || long_numbers_[1]) {
    try {
      if (AnswerLinear()) return verdict_;
    } catch (const std::bad_alloc&) {
      // The answer's text could not be made; the line is refused as a
      // search that runs out of memory refuses it.
      linear_answer_.reset();
      Refuse(first_column_, kOutOfMemoryMessage);
      return verdict_;
    }
    for (std::size_t i = 0; i < 2; ++i) {
      if (!long_numbers_[i]) continue;
      LongNumber& kept = *long_numbers_[i];
      SetInteger(&coefficients_[i], kept.token,
                 {kept.negative, std::string_view(kept.token).substr(kept.at, kept.length)});
    }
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
