#include "dialogue/paste_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dialogue/number_text.h"
#include "solver/equation.h"

namespace quelbrin {

namespace {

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
  explicit Scanner(std::string_view text) : rest_(text), size_(text.size()) {}

  bool AtEnd() const { return rest_.empty(); }
  // How many bytes have been taken so far.
  std::size_t Consumed() const { return size_ - rest_.size(); }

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
    if (rest_.empty()) return false;
    const auto first = static_cast<unsigned char>(rest_.front());
    if (first <= 32) {
      rest_.remove_prefix(1);
      return true;
    }
    // Every other blank starts with a byte above ASCII; a digit, the most
    // common byte of a long paste, is settled without a comparison.
    if (first < 0x80) return false;
    for (const std::string_view blank : kInvisibleBlanks) {
      if (Take(blank)) return true;
    }
    return false;
  }

  // A text without blanks here, the common case, costs one TakeBlank.
  void SkipBlanks() {
    while (TakeBlank()) SkipAscii(false);
  }

  // The ASCII blanks from here on, and the commas and semicolons too where
  // `separators`, at most `most` of them: the bulk of a long run of them, in
  // a tight loop.
  void SkipAscii(bool separators, std::size_t most = std::string_view::npos) {
    const std::size_t end = std::min(most, rest_.size());
    std::size_t count = 0;
    while (count < end && (static_cast<unsigned char>(rest_[count]) <= 32 ||
                           (separators && (rest_[count] == ',' || rest_[count] == ';'))))
      ++count;
    rest_.remove_prefix(count);
  }

  // '+' gives false, '-' or U+2212 true, anything else nullopt.
  std::optional<bool> TakeSign() {
    if (Take("+")) return false;
    if (Take("-") || Take(kMinusSign)) return true;
    return std::nullopt;
  }

  // The ASCII digits from here on, possibly none, at most `most` of them.
  std::string_view TakeDigits(std::size_t most = std::string_view::npos) {
    const std::size_t end = std::min(most, rest_.size());
    std::size_t count = 0;
    while (count < end && rest_[count] >= '0' && rest_[count] <= '9') ++count;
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
  std::size_t size_;
};

// Digits without their leading zeros; "0" for zeros only.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

bool TakeSeparator(Scanner& scanner) {
  return scanner.TakeBlank() || scanner.Take(",") || scanner.Take(";");
}

void SkipSeparators(Scanner& scanner) {
  while (TakeSeparator(scanner)) scanner.SkipAscii(true);
}

enum class ListItem { kNumber, kEnd, kNotAList };

// One integer of a list, after the separators before it and with the one
// after it; its canonical text goes to `number` unless that is null.
ListItem TakeListItem(Scanner& scanner, std::string* number) {
  SkipSeparators(scanner);
  if (scanner.AtEnd()) return ListItem::kEnd;
  const bool negative = scanner.TakeSign().value_or(false);
  const std::string_view digits = WithoutLeadingZeros(scanner.TakeDigits());
  if (digits.empty()) return ListItem::kNotAList;
  if (!scanner.AtEnd() && !TakeSeparator(scanner)) return ListItem::kNotAList;
  if (number != nullptr) {
    // Appended piece by piece: GCC 12 at -O3 takes "-" + std::string for an
    // overlapping copy (-Wrestrict) where there is none.
    number->clear();
    if (negative && digits != "0") *number += '-';
    *number += digits;
  }
  return ListItem::kNumber;
}

// The coefficient of one power, summed over the terms that write it.
struct Sum {
  std::int64_t value = 0;
  // The first term of this power written with a magnitude beyond 32 bits,
  // sign and digits: the coefficient is submitted as written, out of range
  // whatever the other terms add, as a typed one would be.
  std::optional<std::string> written_out_of_range;
  // Set by a sum beyond 64 bits, which needs billions of terms; no wrapped
  // value can reach the equation.
  bool overflow = false;

  bool IsZero() const { return value == 0 && !overflow && !written_out_of_range; }

  std::string Text() const {
    if (written_out_of_range) return *written_out_of_range;
    if (overflow) return std::string(kOutOfRangeText);
    return IntToStr(value);
  }
};

// Canonical digit strings of powers, in numeric order.
struct NumericOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  }
};

}  // namespace

class PastedNumberReader::Polynomial {
 public:
  explicit Polynomial(std::string_view text) : scanner_(text) {}

  // Reads on by whole terms until `bytes` more bytes are behind it, or to the
  // end. nullopt while text is left; then whether the whole text is a
  // polynomial equation.
  std::optional<bool> Read(std::size_t bytes) {
    const std::size_t start = scanner_.Consumed();
    do {
      switch (place_) {
        case Place::kSideStart:
          // Terms joined by signs; the first sign may be left out.
          scanner_.SkipBlanks();
          negative_ = scanner_.TakeSign().value_or(false);
          place_ = Place::kTerm;
          break;
        case Place::kTerm: {
          scanner_.SkipBlanks();
          // The right-hand side of '=' is subtracted.
          if (!ReadTerm(negative_ != right_side_)) return false;
          scanner_.SkipBlanks();
          const std::optional<bool> sign = scanner_.TakeSign();
          if (sign) {
            negative_ = *sign;
          } else {
            place_ = Place::kSideEnd;
          }
          break;
        }
        case Place::kSideEnd:
          scanner_.SkipBlanks();
          if (!right_side_ && scanner_.Take("=")) {
            right_side_ = true;
            place_ = Place::kSideStart;
            break;
          }
          return scanner_.AtEnd();
      }
    } while (scanner_.Consumed() - start < bytes);
    return std::nullopt;
  }

  std::vector<std::string> Texts() const {
    // The largest power above 1000 that is left standing; the map's order
    // puts it last.
    const std::string* high_degree = nullptr;
    for (const auto& [power, sum] : high_powers_) {
      if (!sum.IsZero()) high_degree = &power;
    }
    if (high_degree != nullptr) return {*high_degree};
    std::int32_t n = kMaxDegree;
    while (n > 0 && low_powers_[static_cast<std::size_t>(n)].IsZero()) --n;
    if (n == 0) return {"0"};
    std::vector<std::string> texts{IntToStr(n)};
    for (std::int32_t i = n; i >= 0; --i) {
      const Sum& sum = low_powers_[static_cast<std::size_t>(i)];
      texts.push_back(sum.Text());
    }
    return texts;
  }

 private:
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
      if (!sum.written_out_of_range) {
        std::string& written = sum.written_out_of_range.emplace(negative ? "-" : "");
        written += digits;
      }
    } else if (__builtin_add_overflow(sum.value, negative ? -*magnitude : *magnitude, &sum.value)) {
      sum.overflow = true;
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

  enum class Place { kSideStart, kTerm, kSideEnd };

  Scanner scanner_;
  Place place_ = Place::kSideStart;
  bool right_side_ = false;
  // The sign before the next term.
  bool negative_ = false;
  std::array<Sum, kMaxDegree + 1> low_powers_{};
  std::map<std::string, Sum, NumericOrder> high_powers_;
};

// A list is checked whole by one scanner before a second reads its numbers
// for Next.
class PastedNumberReader::List {
 public:
  explicit List(std::string_view text) : checker_(text), reader_(text) { SkipSeparators(reader_); }

  // Checks on through at least one and at most `bytes` more bytes, or to the
  // end, as TakeListItem reads: a separator at a time, and a run of digits in
  // stretches, so that no run of either, however long, is checked in one
  // call. nullopt while text is left; then whether the text is a list.
  std::optional<bool> Check(std::size_t bytes) {
    const std::size_t start = checker_.Consumed();
    const std::size_t end = start + std::max<std::size_t>(bytes, 1);
    // A sign or a separator of several bytes may step past the end.
    const auto left = [&] { return end - std::min(end, checker_.Consumed()); };
    while (checker_.Consumed() < end) {
      if (!in_number_) {
        checker_.SkipAscii(true, left());
        if (checker_.Consumed() == end) break;
        if (checker_.AtEnd()) return any_;
        if (TakeSeparator(checker_)) continue;
        checker_.TakeSign();
        in_number_ = true;
        has_digits_ = false;
      }
      if (!checker_.TakeDigits(left()).empty()) has_digits_ = true;
      if (checker_.Consumed() >= end) break;
      // The number ends at the end of the text or with a separator.
      if (!has_digits_) return false;
      any_ = true;
      in_number_ = false;
      if (checker_.AtEnd()) return true;
      if (!TakeSeparator(checker_)) return false;
    }
    return std::nullopt;
  }

  bool HasNext() const { return !reader_.AtEnd(); }

  void Next(std::string& text) {
    TakeListItem(reader_, &text);
    // Past the separators after it, so that HasNext knows about the end.
    SkipSeparators(reader_);
  }

 private:
  Scanner checker_;
  Scanner reader_;
  bool any_ = false;
  // Whether the checker is past a number's sign, and any of its digits.
  bool in_number_ = false;
  bool has_digits_ = false;
};

PastedNumberReader::PastedNumberReader(std::string text, bool degree_expected)
    : text_(std::move(text)), degree_expected_(degree_expected) {
  list_ = std::make_unique<List>(text_);
}

PastedNumberReader::~PastedNumberReader() = default;

PastedNumberReader::Progress PastedNumberReader::Read(std::size_t bytes) {
  if (progress_ != Progress::kReading) return progress_;
  if (polynomial_ == nullptr) {
    const std::optional<bool> listed = list_->Check(bytes);
    if (!listed) return progress_;
    if (*listed) {
      form_ = PastedNumbers::Form::kList;
      progress_ = Progress::kReadable;
    } else {
      list_.reset();
      if (degree_expected_) {
        polynomial_ = std::make_unique<Polynomial>(text_);
      } else {
        progress_ = Progress::kNeitherForm;
      }
    }
    return progress_;
  }
  const std::optional<bool> read = polynomial_->Read(bytes);
  if (!read) return progress_;
  if (*read) {
    polynomial_texts_ = polynomial_->Texts();
    form_ = PastedNumbers::Form::kPolynomial;
    progress_ = Progress::kReadable;
  } else {
    progress_ = Progress::kNeitherForm;
  }
  polynomial_.reset();
  return progress_;
}

bool PastedNumberReader::HasNext() const {
  if (progress_ != Progress::kReadable) return false;
  if (form_ == PastedNumbers::Form::kList) return list_->HasNext();
  return polynomial_next_ < polynomial_texts_.size();
}

void PastedNumberReader::Next(std::string& text) {
  if (form_ == PastedNumbers::Form::kList) {
    list_->Next(text);
  } else {
    text = std::move(polynomial_texts_[polynomial_next_++]);
  }
}

std::optional<PastedNumbers> ReadPastedNumbers(std::string_view text, bool degree_expected) {
  PastedNumberReader reader(std::string(text), degree_expected);
  while (reader.Read(std::numeric_limits<std::size_t>::max()) ==
         PastedNumberReader::Progress::kReading) {
  }
  if (reader.progress() == PastedNumberReader::Progress::kNeitherForm) return std::nullopt;
  PastedNumbers numbers{reader.form(), {}};
  while (reader.HasNext()) reader.Next(numbers.texts.emplace_back());
  return numbers;
}

}  // namespace quelbrin
