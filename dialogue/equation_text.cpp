#include "dialogue/equation_text.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "dialogue/number_text.h"
#include "solver/equation.h"

namespace quelbrin {

namespace {

// The longest text the dialogue accepts, -2147483647.
constexpr std::size_t kLongestNumber = 11;

constexpr std::string_view kMinusSign = "\u2212";
constexpr std::string_view kNoBreakSpace = "\u00a0";
constexpr std::string_view kInvisibleBlanks[] = {kNoBreakSpace, "\u200b", "\u200c", "\u200d",
                                                 "\u200e",      "\u200f", "\u2060", "\ufeff"};
constexpr std::string_view kMiddleDot = "\u00b7";
constexpr std::array<std::string_view, 4> kLettersX = {"x", "X", "\u0445", "\u0425"};
// The superscript digits 0 to 9, which Unicode keeps in two blocks.
constexpr std::array<std::string_view, 10> kSuperscriptDigits = {
    "\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
    "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};

// A read position in UTF-8 text. Every Take consumes only on success.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(text) {}

  bool AtEnd() const { return rest_.empty(); }

  bool Take(std::string_view token) {
    if (!rest_.starts_with(token)) return false;
    rest_.remove_prefix(token.size());
    return true;
  }

  // One blank: a byte of code 32 or less (as Trim counts them), a no-break
  // space, or an invisible format character (zero-width spaces and joiners,
  // the direction marks, the word joiner, the byte order mark) that text
  // copied from web pages carries between numbers.
  bool TakeBlank() {
    if (!rest_.empty() && static_cast<unsigned char>(rest_.front()) <= 32) {
      rest_.remove_prefix(1);
      return true;
    }
    for (const std::string_view blank : kInvisibleBlanks) {
      if (Take(blank)) return true;
    }
    return false;
  }

  void SkipBlanks() {
    while (TakeBlank()) {
    }
  }

  // '+' gives false, '-' or U+2212 true, anything else nullopt.
  std::optional<bool> TakeSign() {
    if (Take("+")) return false;
    if (Take("-") || Take(kMinusSign)) return true;
    return std::nullopt;
  }

  // The ASCII digits from here on, possibly none.
  std::string_view TakeDigits() {
    std::size_t count = 0;
    while (count < rest_.size() && rest_[count] >= '0' && rest_[count] <= '9') ++count;
    const std::string_view digits = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return digits;
  }

  // The superscript digits from here on, as ASCII digits.
  std::string TakeSuperscriptDigits() {
    std::string digits;
    for (bool found = true; found;) {
      found = false;
      for (std::size_t d = 0; d < kSuperscriptDigits.size() && !found; ++d) {
        if (Take(kSuperscriptDigits[d])) {
          digits += static_cast<char>('0' + d);
          found = true;
        }
      }
    }
    return digits;
  }

  bool TakeX() {
    for (std::string_view x : kLettersX) {
      if (Take(x)) return true;
    }
    return false;
  }

 private:
  std::string_view rest_;
};

// Digits without their leading zeros; "0" for zeros only.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// The text to submit for a canonical decimal.
std::string Submission(std::string text) {
  return text.size() <= kLongestNumber ? text : std::string(kOutOfRangeText);
}

std::optional<std::vector<std::string>> ReadList(std::string_view text) {
  Scanner scanner(text);
  const auto take_separator = [&] {
    return scanner.TakeBlank() || scanner.Take(",") || scanner.Take(";");
  };
  std::vector<std::string> texts;
  for (;;) {
    while (take_separator()) {
    }
    if (scanner.AtEnd()) break;
    const bool negative = scanner.TakeSign().value_or(false);
    const std::string_view digits = WithoutLeadingZeros(scanner.TakeDigits());
    if (digits.empty()) return std::nullopt;
    if (!scanner.AtEnd() && !take_separator()) return std::nullopt;
    // Appended piece by piece: GCC 12 at -O3 takes "-" + std::string for an
    // overlapping copy (-Wrestrict) where there is none.
    std::string number;
    if (negative && digits != "0") number += '-';
    number += digits;
    texts.push_back(Submission(std::move(number)));
  }
  if (texts.empty()) return std::nullopt;
  return texts;
}

// The coefficient of one power, summed over the terms that write it.
struct Sum {
  std::int64_t value = 0;
  // Set by a written coefficient beyond 32 bits, or by a sum beyond 64 bits,
  // which needs billions of terms; such a coefficient is never submitted as a
  // number, so no wrapped value can reach the equation.
  bool out_of_range = false;

  bool IsZero() const { return value == 0 && !out_of_range; }
};

// Canonical digit strings of powers, in numeric order.
struct NumericOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  }
};

class PolynomialReader {
 public:
  explicit PolynomialReader(std::string_view text) : scanner_(text) {}

  // Reads the whole text; false when it is not a polynomial equation.
  bool Read() {
    if (!ReadSide(false)) return false;
    scanner_.SkipBlanks();
    if (scanner_.Take("=") && !ReadSide(true)) return false;
    scanner_.SkipBlanks();
    return scanner_.AtEnd();
  }

  std::vector<std::string> Texts() const {
    // The largest power above 1000 that is left standing; the map's order
    // puts it last.
    const std::string* high_degree = nullptr;
    for (const auto& [power, sum] : high_powers_) {
      if (!sum.IsZero()) high_degree = &power;
    }
    if (high_degree != nullptr) return {Submission(*high_degree)};
    std::int32_t n = kMaxDegree;
    while (n > 0 && low_powers_[static_cast<std::size_t>(n)].IsZero()) --n;
    if (n == 0) return {"0"};
    std::vector<std::string> texts{IntToStr(n)};
    for (std::int32_t i = n; i >= 0; --i) {
      const Sum& sum = low_powers_[static_cast<std::size_t>(i)];
      texts.push_back(sum.out_of_range ? std::string(kOutOfRangeText)
                                       : Submission(IntToStr(sum.value)));
    }
    return texts;
  }

 private:
  // Terms joined by signs; the first sign may be left out. `subtract` for the
  // right-hand side of '='.
  bool ReadSide(bool subtract) {
    scanner_.SkipBlanks();
    bool negative = scanner_.TakeSign().value_or(false);
    for (;;) {
      scanner_.SkipBlanks();
      if (!ReadTerm(negative != subtract)) return false;
      scanner_.SkipBlanks();
      const std::optional<bool> sign = scanner_.TakeSign();
      if (!sign) return true;
      negative = *sign;
    }
  }

  bool ReadTerm(bool negative) {
    const std::string_view digits = WithoutLeadingZeros(scanner_.TakeDigits());
    bool has_x = false;
    if (digits.empty()) {
      if (!scanner_.TakeX()) return false;
      has_x = true;
    } else {
      scanner_.SkipBlanks();
      const bool times = scanner_.Take("*") || scanner_.Take(kMiddleDot);
      if (times) scanner_.SkipBlanks();
      has_x = scanner_.TakeX();
      if (times && !has_x) return false;
    }

    std::string power = has_x ? "1" : "0";
    if (has_x) {
      scanner_.SkipBlanks();
      if (scanner_.Take("^") || scanner_.Take("**")) {
        scanner_.SkipBlanks();
        const std::string_view written = scanner_.TakeDigits();
        if (written.empty()) return false;
        power = WithoutLeadingZeros(written);
      } else if (std::string written = scanner_.TakeSuperscriptDigits(); !written.empty()) {
        power = WithoutLeadingZeros(written);
      }
    }

    // A written coefficient is read like a typed one: at most 2147483647.
    const std::optional<std::int32_t> magnitude =
        digits.empty() ? std::optional<std::int32_t>(1) : StrToInt(digits);
    Sum& sum = PowerSum(power);
    if (!magnitude) {
      sum.out_of_range = true;
    } else if (__builtin_add_overflow(sum.value, negative ? -*magnitude : *magnitude, &sum.value)) {
      sum.out_of_range = true;
    }
    return true;
  }

  Sum& PowerSum(const std::string& power) {
    // Four digits without leading zeros are below 10000, so stoi is safe.
    if (power.size() <= 4) {
      const int value = std::stoi(power);
      if (value <= kMaxDegree) return low_powers_[static_cast<std::size_t>(value)];
    }
    return high_powers_[power];
  }

  Scanner scanner_;
  std::array<Sum, kMaxDegree + 1> low_powers_{};
  std::map<std::string, Sum, NumericOrder> high_powers_;
};

}  // namespace

std::optional<PastedNumbers> ReadPastedNumbers(std::string_view text, bool degree_expected) {
  if (auto texts = ReadList(text))
    return PastedNumbers{PastedNumbers::Form::kList, std::move(*texts)};
  if (!degree_expected) return std::nullopt;
  PolynomialReader reader(text);
  if (!reader.Read()) return std::nullopt;
  return PastedNumbers{PastedNumbers::Form::kPolynomial, reader.Texts()};
}

}  // namespace quelbrin
