# The parts of the build that need a library or tool which a user's plain
# build can do without (the tests, the benchmarks, quelbrin-cli's generated
# manual page) each have a switch of three values:
#   AUTO (the default)  the part is built when what it needs is found;
#   ON                  what it needs is required, so that a build which asks
#                       for the part (the test command's, the package's)
#                       stops at configure time instead of silently lacking it;
#   OFF                 the part is left out and nothing is looked for.
#
#   quelbrin_optional(<switch> <part> PACKAGE <package>)
#   quelbrin_optional(<switch> <part> PROGRAM <variable> <program>)
#
# declares the cache switch (<part> names what it builds), looks for the package (find_package) or the
# program (find_program into <variable>), and sets <switch>_ENABLED in the
# caller's scope to whether the part is built.
function(quelbrin_optional switch part kind name)
  set(${switch} AUTO CACHE STRING "Build ${part}: AUTO (when found), ON (required) or OFF")
  set_property(CACHE ${switch} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${switch}}" value)
  if(value STREQUAL "AUTO")
    set(required FALSE)
  elseif(${switch})
    set(required TRUE)
  else()
    set(${switch}_ENABLED FALSE PARENT_SCOPE)
    return()
  endif()

  if(kind STREQUAL "PACKAGE")
    if(required)
      find_package(${name} REQUIRED)
    else()
      find_package(${name} QUIET)
    endif()
    set(found ${${name}_FOUND})
    set(what "${name}")
  elseif(kind STREQUAL "PROGRAM")
    set(program ${ARGV4})
    if(required)
      find_program(${name} ${program} REQUIRED)
    else()
      find_program(${name} ${program})
    endif()
    set(found ${${name}})
    set(what "${program}")
  else()
    message(FATAL_ERROR "quelbrin_optional: ${kind} is neither PACKAGE nor PROGRAM")
  endif()

  if(found)
    set(${switch}_ENABLED TRUE PARENT_SCOPE)
  else()
    message(STATUS "Not building ${part}: ${what} not found (${switch}=ON requires it)")
    set(${switch}_ENABLED FALSE PARENT_SCOPE)
  endif()
endfunction()
