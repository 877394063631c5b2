#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "console/console_session.h"

namespace {

constexpr const char* kHelp = R"(Usage: quelbrin-cli [OPTION]...
Find every rational root of polynomial equations with integer coefficients.

Standard input holds whitespace-separated numbers: for each equation the
degree (1..1000), then the coefficients from the highest power down to the
constant term (each in -2147483647..2147483647).

When standard input is not a terminal, standard output carries exactly the
transcript, one line per line, UTF-8: the echo of every accepted number, then
the roots as reduced fractions (0, p/q or -p/q) or a line saying that there is
none. It is written in large blocks, and whenever no more input is ready, so
a program that writes one equation into a pipe gets its answer at once. Each
refused number is reported on standard error, one line each, after all the
output that comes before it.
When standard input is a terminal, the introduction and a prompt before each
number are shown too, every line is written at once, and a refused number
rings the terminal bell.

A number may be of any length, but at most 64 bytes of it are kept: leading
zeros and control characters are set aside first, and whatever still does
not fit is refused like any other number out of range.

Options:
  --roots    write one line per completed equation instead of the transcript:
             its roots in listing order separated by single blanks, or an
             empty line when it has none; no introduction, no prompt
  --help     display this help and exit
  --version  display the version and exit

Exit status: 0 when the input ended between equations and nothing was refused;
1 when an equation was left incomplete, a number was refused or the output
could not be written; 2 for a usage error.

Examples:
  printf '2 1 0 -1\n' | quelbrin-cli
  printf '2 1 0 -1\n3 1 0 0 0\n1 2 3\n' | quelbrin-cli --roots
)";

}  // namespace

int main(int argc, char** argv) {
  quelbrin::ConsoleOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("quelbrin-cli " QUELBRIN_VERSION "\n", stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--roots") == 0) {
      options.output = quelbrin::ConsoleOutput::kRoots;
      continue;
    }
    std::fprintf(stderr, "quelbrin-cli: unexpected argument '%s'\nTry 'quelbrin-cli --help'.\n",
                 argv[i]);
    return 2;
  }
  options.interactive = isatty(STDIN_FILENO) == 1;
  return quelbrin::RunConsoleSession(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, options);
}
