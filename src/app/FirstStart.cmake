# Run with cmake -P at build time: makes the demonstration runs that a first
# start of veldra-viewer roots its folder tree at (the program finds them in
# the build tree or, installed, in its share folder), once.
#   DEMO_DIR   folder of demonstration runs
#   GENERATOR  the run generator tools/make_run_fixtures.py (may be missing), PYTHON its interpreter
set(stamp "${DEMO_DIR}.generated")
if(NOT EXISTS "${stamp}")
  file(MAKE_DIRECTORY "${DEMO_DIR}")
  if(EXISTS "${GENERATOR}" AND PYTHON)
    execute_process(COMMAND "${PYTHON}" "${GENERATOR}" "${DEMO_DIR}" --demo
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    if(result EQUAL 0)
      file(WRITE "${stamp}" "")
    else()
      message(WARNING "demonstration runs not made (${result}): ${errors}")
    endif()
  endif()
endif()

