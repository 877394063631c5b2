#pragma once

// Every text the program shows a user, in one place: the window's and the
// console's front ends, the entry dialogue and its transcript all take their
// texts from here. All are UTF-8.

#include <array>
#include <string_view>

namespace quelbrin {

// The transcript's first lines, before any equation.
inline constexpr std::array<std::string_view, 2> kIntroduction = {
    "Программа находит рациональные корни", "уравнения с целыми коэффициентами."};

// The window's title, and its title while a search runs.
inline constexpr std::string_view kWindowTitle = "Dorvath's Quelbrin";
inline constexpr std::string_view kBusyTitle = "Thinking...";

// The entry dialogue's prompts: for the degree, and "Введите n коэффициент
// уравнения:" for the coefficient of x^n.
inline constexpr std::string_view kDegreePrompt = "Введите степень уравнения (не более 1000):";
inline constexpr std::string_view kCoefficientPromptStart = "Введите ";
inline constexpr std::string_view kCoefficientPromptEnd = " коэффициент уравнения:";

// The transcript's echo of an accepted degree ("Степень уравнения: n") and
// coefficient ("n коэффициент уравнения равен: v").
inline constexpr std::string_view kDegreeEcho = "Степень уравнения: ";
inline constexpr std::string_view kCoefficientEcho = " коэффициент уравнения равен: ";

// The entry dialogue's reports of a refused number.
inline constexpr std::string_view kBadDegreeMessage =
    "Степень уравнения должна быть в пределе 1...1000.";
// The range it names starts at -2147483648, which is itself refused
// (kWindowLimits accepts -2147483647..2147483647): the message is the
// dialogue's own text and is kept word for word all the same.
inline constexpr std::string_view kBadCoefficientMessage =
    "Коэффициенты уравнения должны быть в пределе -2147483648...2147483647.";
inline constexpr std::string_view kZeroLeadingMessage =
    "Старший коэффициент уравнения не может быть равен 0.";
// A pasted text that is neither a list of integers nor, where a degree is
// expected, a polynomial in x.
inline constexpr std::string_view kNotAnEquationMessage =
    "Ожидался список целых чисел или, при вводе степени, многочлен от x.";

// The refusals of equations of any size where the window's range messages do
// not apply, in the style of the dialogue's own.
inline constexpr std::string_view kAnySizeBadDegreeMessage =
    "Степень уравнения должна быть в пределе 1...1000000.";
inline constexpr std::string_view kNotAnIntegerMessage =
    "Коэффициенты уравнения должны быть целыми числами.";
// For an equation whose numbers or search need more memory than there is.
inline constexpr std::string_view kOutOfMemoryMessage = "Для этого уравнения не хватает памяти.";

// The refusals of a line mode's line that holds a wrong count of numbers:
// one after the constant term, and "Не хватает коэффициентов уравнения: для
// степени n их нужно n + 1." for one that ends early.
inline constexpr std::string_view kExtraNumberMessage =
    "Лишнее число после свободного члена уравнения.";
inline constexpr std::string_view kMissingCoefficientsStart =
    "Не хватает коэффициентов уравнения: для степени ";
inline constexpr std::string_view kMissingCoefficientsMiddle = " их нужно ";
inline constexpr std::string_view kMissingCoefficientsEnd = ".";
// A line mode's output line for an input line that is not one admissible
// equation. No root listing holds a letter, so it cannot be mistaken for one.
inline constexpr std::string_view kRefusedLine = "error";

// The transcript's lines after an equation's constant term.
inline constexpr std::string_view kRootsHeading = "Рациональные корни этого уравнения:";
inline constexpr std::string_view kNoRootsLine = "Это уравнение не имеет рациональных корней.";

// The window's own texts: the banner above the transcript, the transcript's
// name for a screen reader, the captions of the buttons and of the input
// field's menu entry that pastes a whole equation ('&' marks the access key),
// and the notice shown when the window closes.
inline constexpr std::string_view kBanner = "Рациональные корни уравнений";
inline constexpr std::string_view kTranscriptName = "Протокол";
inline constexpr std::string_view kOkCaption = "OK";
inline constexpr std::string_view kCloseCaption = "&Close";
inline constexpr std::string_view kPasteEquationCaption = "Вставить урав&нение";
inline constexpr std::string_view kClosingNotice = "Работа с программой завершена. До свидания!";

}  // namespace quelbrin
