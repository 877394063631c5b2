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
execute_process(
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr "--name=${NAME}" "--include=${INCLUDE}" "${PROGRAM}"
  OUTPUT_VARIABLE page
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()

# help2man sets every word that starts with "-" in bold as an option. The
# program has no single-dash options, so such a word is a negative number
# (-2147483647, -p/q) and stays in the text font.
string(REGEX REPLACE "\\\\fB\\\\-([^\\\\-][^\\\\]*)\\\\fR" "\\\\-\\1" page "${page}")

string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${plain}")
endif()
