# Writes the artwork into a fresh folder, once per test run, for the artwork
# tests to compare with the committed files.
#   cmake -DARTWORK_TOOL=<artwork> -DARTWORK_OUTPUT=<folder> -P generate_artwork.cmake
file(REMOVE_RECURSE "${ARTWORK_OUTPUT}")
execute_process(COMMAND "${ARTWORK_TOOL}" "${ARTWORK_OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "artwork failed (${result})")
endif()
