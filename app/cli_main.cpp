#include <unistd.h>

#include <cstring>
#include <iostream>

#include "console/console_session.h"

namespace {

constexpr const char* kHelp = R"(Usage: quelbrin-cli [--help | --version]

Finds every rational root of polynomial equations with integer coefficients.
Standard input holds whitespace-separated numbers: for each equation the
degree (1..1000), then the coefficients from the highest power down to the
constant term (each in -2147483647..2147483647).

When standard input is not a terminal, standard output carries exactly the
transcript, one line per line, UTF-8: the echo of every accepted number, then
the roots as reduced fractions (0, p/q or -p/q) or a line saying that there is
none. Each refused number is reported on standard error, one line each.
When standard input is a terminal, the introduction and a prompt before each
number are shown too, and a refused number rings the terminal bell.

Exit status: 0 when the input ended between equations and nothing was refused;
1 when an equation was left incomplete or a number was refused; 2 for a usage
error.

Example: printf '2 1 0 -1\n' | quelbrin-cli

Options:
  --help     show this help and exit
  --version  show the version and exit
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << kHelp;
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "quelbrin-cli " QUELBRIN_VERSION "\n";
    return 0;
  }
  if (argc > 1) {
    std::cerr << "quelbrin-cli: unexpected argument '" << argv[1] << "'\n"
              << "Try 'quelbrin-cli --help'.\n";
    return 2;
  }
  return quelbrin::RunConsoleSession(std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1);
}
