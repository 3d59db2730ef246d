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

# One test NAME, labelled LABEL, that stands for tests that cannot run here and says WHY: shown
# as skipped, and under CI, where scripts/test sets everything up, a failure at once.
function(swirl_skipped_test name label why)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "The ${label} tests cannot run: ${why}")
  endif()
  message(WARNING "The ${label} tests show as one skipped test, ${name}: ${why}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: ${why}")
  set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_REGULAR_EXPRESSION "SKIPPED:")
endfunction()

# Without a python3 that has Xlib, PIL and numpy, the tests labelled LABEL are one test that says why.
# The caller returns after it.
function(swirl_no_x_python_test label)
  swirl_skipped_test(${label}.cases ${label} "no python3 has Xlib, PIL and numpy (Debian: python3-xlib, python3-pil, python3-numpy)")
endfunction()

# One CTest test PREFIX.CASE for each case SCRIPT declares, run as
#   SWIRL_X_PYTHON SCRIPT ARGUMENTS... CASE AFTER...
# with LABELS, TIMEOUT (s) and ENVIRONMENT (PYTHONPATH=... first: SWIRL_PYTHONPATH, or PYTHONPATH
# given), a case that exits with SWIRL_SKIP_CODE shown as skipped. EXCEPT names cases left out.
# The names of the tests made go into the variable named by TESTS, when given.
function(swirl_add_python_cases prefix script)
  cmake_parse_arguments(PARSE_ARGV 2 given "" "TIMEOUT;PYTHONPATH;TESTS" "ARGUMENTS;AFTER;LABELS;ENVIRONMENT;EXCEPT")
  set(python_path ${SWIRL_PYTHONPATH})
  if(given_PYTHONPATH)
    set(python_path ${given_PYTHONPATH})
  endif()
  if(NOT given_TIMEOUT)
    message(FATAL_ERROR "swirl_add_python_cases(${prefix}): every test needs a TIMEOUT")
  endif()
  swirl_python_cases(cases ${script} ${python_path})
  if(given_EXCEPT)
    list(REMOVE_ITEM cases ${given_EXCEPT})
  endif()
  set(made "")
  foreach(case IN LISTS cases)
    add_test(NAME ${prefix}.${case} COMMAND ${SWIRL_X_PYTHON} ${script} ${given_ARGUMENTS} ${case} ${given_AFTER})
    set_tests_properties(${prefix}.${case} PROPERTIES TIMEOUT ${given_TIMEOUT} LABELS "${given_LABELS}"
                         SKIP_RETURN_CODE ${SWIRL_SKIP_CODE} ENVIRONMENT "${python_path};${given_ENVIRONMENT}")
    list(APPEND made ${prefix}.${case})
  endforeach()
  if(given_TESTS)
    set(${given_TESTS} ${made} PARENT_SCOPE)
  endif()
endfunction()
