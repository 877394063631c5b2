# Writes the manual page of a program from its own --help and --version
# output with help2man, then compresses it as Debian wants (gzip -9n: best
# compression, no name or time stamp, so that builds are reproducible).
#
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DINCLUDE=... -DOUTPUT=x.1.gz
#         -DSOURCE_DATE_EPOCH=... -P man_page.cmake
foreach(variable HELP2MAN PROGRAM NAME INCLUDE OUTPUT SOURCE_DATE_EPOCH)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "man_page.cmake: ${variable} is not set")
  endif()
endforeach()

# help2man dates the page from SOURCE_DATE_EPOCH: the release date, not the
# day of the build.
set(ENV{SOURCE_DATE_EPOCH} "${SOURCE_DATE_EPOCH}")
# The include file's examples hold Russian text: help2man reads and writes
# UTF-8 only in a UTF-8 locale (C.UTF-8 keeps the month names English).
execute_process(
  COMMAND "${HELP2MAN}" --locale=C.UTF-8 --no-info --no-discard-stderr "--name=${NAME}" "--include=${INCLUDE}" "${PROGRAM}"
  OUTPUT_VARIABLE page
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()

# help2man sets every word that starts with "-" in bold as an option. A word
# of a digit or "p" after the "-" is a negative number (-2147483647, -p/q)
# and stays in the text font.
string(REGEX REPLACE "\\\\fB\\\\-([0-9p][^\\\\]*)\\\\fR" "\\\\-\\1" page "${page}")

# --help ends its options with the exit status, which the page has as a
# section of its own (EXIT STATUS, from the include file): the copy among the
# options goes, up to the next section.
string(FIND "${page}" ".SS \"Exit status:\"" start)
if(start GREATER_EQUAL 0)
  string(SUBSTRING "${page}" ${start} -1 rest)
  string(FIND "${rest}" "\n.SH " length)
  if(length LESS 0)
    message(FATAL_ERROR "man_page.cmake: no section after the exit status")
  endif()
  math(EXPR length "${length} + 1")
  string(SUBSTRING "${page}" 0 ${start} head)
  string(SUBSTRING "${rest}" ${length} -1 tail)
  set(page "${head}${tail}")
endif()

string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${plain}")
endif()
