# SPDX-License-Identifier: MIT
# What every folder of Python tests does alike: list a script's cases, say which programs its
# cases would skip for, and stand in one skipped test when no python3 can drive X.

# The cases SCRIPT declares (`SCRIPT --list`, under SWIRL_X_PYTHON) into OUT; CMake runs again
# when the script changes. A third argument replaces the PYTHONPATH=... the script runs with.
function(swirl_python_cases out script)
  set(python_path ${SWIRL_PYTHONPATH})
  if(ARGC GREATER 2)
    set(python_path ${ARGV2})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${python_path} ${SWIRL_X_PYTHON} ${script} --list OUTPUT_VARIABLE cases
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${cases}" PARENT_SCOPE)
endfunction()

# Looks up each program (PREFIX plus its name, upper case, is its cache variable): the WHAT
# cases that run a missing one show as skipped, and fail under CI, where scripts/test installs
# them all. PACKAGES names the Debian packages that have them.
function(swirl_find_case_programs what prefix packages)
  set(missing "")
  foreach(program IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${prefix}${program}" variable)
    string(TOUPPER "${variable}" variable)
    find_program(${variable} ${program})
    if(NOT ${variable})
      list(APPEND missing ${program})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(WARNING "The ${what} cases that run ${missing} show as skipped: not installed (Debian: ${packages}).")
  endif()
endfunction()

# Without a python3 that has Xlib and PIL, the tests labelled LABEL are one test that says why:
# shown as skipped, and a failure under CI. The caller returns after it.
function(swirl_no_x_python_test label)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "No python3 with Xlib and PIL for the ${label} tests (Debian: python3-xlib, python3-pil).")
  endif()
  message(WARNING "The ${label} tests show as one skipped test: no python3 has Xlib and PIL "
                  "(Debian: python3-xlib, python3-pil).")
  add_test(NAME ${label}.cases COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: no python3 with Xlib and PIL")
  set_tests_properties(${label}.cases PROPERTIES LABELS ${label} SKIP_REGULAR_EXPRESSION "SKIPPED:")
endfunction()
