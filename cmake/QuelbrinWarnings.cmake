# Strict warnings for the project's own targets only; third-party headers are
# included as system headers and stay out of it. Warnings become errors only
# with QUELBRIN_WERROR, which the test command and the fuzz build turn on: a
# warning that another compiler version adds must not stop a packager's or a
# user's build, but it must stop the project's own checks.
function(quelbrin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUELBRIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
