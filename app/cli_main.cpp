#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "console/buffered_output.h"
#include "console/console_session.h"
#include "console/library_memory.h"

namespace {

constexpr const char* kHelp = R"(Usage: quelbrin-cli [OPTION]... [FILE]...
Find every rational root of polynomial equations with integer coefficients.

Reads each FILE in turn, or standard input when FILE is - or there is none;
a UTF-8 byte-order mark at the start of each is skipped. The input holds
whitespace-separated numbers: for each equation the degree (1..1000), then
the coefficients from the highest power down to the constant term (each in
-2147483647..2147483647). These are the window's limits; only
--roots --any-size lifts them.

By default standard output carries exactly the transcript of the window's
dialogue, one line per line, UTF-8: the echo of every accepted number, then
the roots as reduced fractions (0, p/q or -p/q) or a line saying that there
is none. As in the window, a refused number is left out and the next number
takes its place, and an equation may go on from one FILE into the next.

With --roots, each input line that is not blank is one equation, and
standard output carries one line for each, in the same order: its roots in
listing order separated by single blanks, an empty line when it has none, or
the word "error" when the line is not one admissible equation (a refused
number, too few or too many numbers, degree 0, a zero leading coefficient,
no number at all). A line is blank, and skipped, when it holds nothing but
blanks, tabs, carriage returns, vertical tabs and form feeds; a line of
other control characters (such as ESC or NUL) is not, and gets "error". The
end of a FILE ends its last line.

Each refusal is reported on standard error, after all the output before it,
as "quelbrin-cli: FILE:LINE:COLUMN: message", with - as the FILE of standard
input and the window's own message. Lines and columns count from 1; a tab
moves to the next multiple of 8 plus 1, and a UTF-8 character is one column.
Output is written in large blocks, and whenever no more input is ready, so a
program that writes one equation into a pipe gets its answer at once.

When standard input is a terminal, its lines are read with a line editor
(libedit; see editrc(5)) that has no line length limit; Tab types a tab,
which separates numbers as a blank does, and Ctrl+D on an empty line ends
the input. In the transcript mode, the introduction and a prompt, each time
a line is awaited, are shown on standard output when it is the same
terminal, else on standard error; a refusal rings the terminal bell.

A number may be of any length, but at most 64 bytes of it are kept: leading
zeros and control characters are set aside first, and whatever still does
not fit is refused like any other number out of range.

With --roots --any-size, the line mode takes equations of any size: the
degree in 1..1000000 and coefficients that are decimal integers of any
length, each kept whole, with the same optional sign and leading zeros. The
roots are found without enumerating divisors and listed in the same format
and order. Memory grows linearly with the longest line; a line that needs
more than the process can get is refused with a message where the memory is
the program's own to ask for; otherwise the program stops, after writing out
every answer before that line, with "quelbrin-cli: FILE:LINE: out of memory"
and the status 2: never a wrong answer. The transcript mode keeps the
window's limits: --any-size without --roots is a usage error.

Options:
      --roots    write one line per equation line instead of the transcript
                 (see above); no introduction, no prompt
      --any-size
                 with --roots: any degree up to 1000000 and coefficients of
                 any length (see above)
      --line-buffered
                 write each answer and message as soon as it is made, not
                 in large blocks; either way every write ends at a line end,
                 so that programs writing to one pipe or file keep their
                 lines whole
  -h, --help     display this help and exit
  -V, --version  display the version and exit

Exit status:
  0  every FILE was read, nothing was refused and, for the transcript, the
     input ended between equations
  1  a number or a line was refused, or an equation was left incomplete
  2  trouble: a usage error, a FILE that could not be read, output that
     could not be written, or too little memory to go on; as with grep and
     cmp, 2 wins over 1

Examples:
  printf '2 1 0 -1\n' | quelbrin-cli
  printf '2 1 0 -1\n2 1 O -4\n1 2 3\n2 1 0 1\n' | quelbrin-cli --roots
  printf '1 12345678901234567890 -1\n' | quelbrin-cli --roots --any-size
)";

constexpr const char* kVersion = "quelbrin-cli " QUELBRIN_VERSION "\n";

// Writes `text` to standard output; a failed write is an error of its own.
int WriteAndExit(const char* text) {
  const int error = quelbrin::WriteAll(STDOUT_FILENO, text);
  if (error == 0) return 0;
  std::fprintf(stderr, "quelbrin-cli: standard output: %s\n", std::strerror(error));
  return quelbrin::kExitTrouble;
}

int UsageError(const std::string& what) {
  std::fprintf(stderr, "quelbrin-cli: %s\nTry 'quelbrin-cli --help' for more information.\n",
               what.c_str());
  return quelbrin::kExitTrouble;
}

// The message for an option that getopt_long refused, in getopt's own
// wording. getopt_long sets optopt to the refused short option, or to the
// value of a long option given an argument that it does not take, or to 0 for
// a long option that it does not know. No short option of these is refused on
// its own, so a value of `options` can only be a long option's.
std::string RefusedOption(const option* options, const char* argument) {
  for (const option* o = options; o->name != nullptr; ++o) {
    if (o->val == optopt)
      return std::string("option '--") + o->name + "' doesn't allow an argument";
  }
  if (optopt != 0) return std::string("invalid option -- '") + char(optopt) + "'";
  return std::string("unrecognized option '") + argument + "'";
}

}  // namespace

int main(int argc, char** argv) {
  // GMP and FLINT would abort when out of memory, losing the answers
  // gathered; the session writes them out first.
  quelbrin::InstallLibraryAllocators();
  enum { kRootsOption = 256, kAnySizeOption, kLineBufferedOption };
  constexpr option kOptions[] = {{"roots", no_argument, nullptr, kRootsOption},
                                 {"any-size", no_argument, nullptr, kAnySizeOption},
                                 {"line-buffered", no_argument, nullptr, kLineBufferedOption},
                                 {"help", no_argument, nullptr, 'h'},
                                 {"version", no_argument, nullptr, 'V'},
                                 {nullptr, 0, nullptr, 0}};
  quelbrin::ConsoleOptions options;
  // The messages are the program's own, named "quelbrin-cli" whatever the
  // path it was started by.
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "hV", kOptions, nullptr)) != -1;) {
    switch (c) {
      case kRootsOption:
        options.output = quelbrin::ConsoleOutput::kRoots;
        break;
      case kAnySizeOption:
        options.any_size = true;
        break;
      case kLineBufferedOption:
        options.line_buffered = true;
        break;
      case 'h':
        return WriteAndExit(kHelp);
      case 'V':
        return WriteAndExit(kVersion);
      default:
        return UsageError(RefusedOption(kOptions, argv[optind - 1]));
    }
  }
  if (options.any_size && options.output != quelbrin::ConsoleOutput::kRoots)
    return UsageError("--any-size needs --roots: the transcript keeps the window's limits");
  for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);

  // The prompts go to the terminal that the user types at: standard output
  // when it is that terminal, else standard error. With neither on a terminal
  // there is nowhere to show them, and the input is read as from a file.
  const bool output_is_terminal = isatty(STDOUT_FILENO) == 1;
  if (output_is_terminal) options.line_buffered = true;
  if (isatty(STDIN_FILENO) == 1) {
    if (output_is_terminal) {
      options.terminal = STDOUT_FILENO;
    } else if (isatty(STDERR_FILENO) == 1) {
      options.terminal = STDERR_FILENO;
    }
  }
  try {
    return quelbrin::RunConsoleSession(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, options);
  } catch (const std::bad_alloc&) {
    // Memory that the session could not turn into a refused line, such as
    // the output's own buffer; whatever was written before is correct.
    std::fputs("quelbrin-cli: out of memory\n", stderr);
    return quelbrin::kExitTrouble;
  }
}
