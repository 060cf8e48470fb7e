# Stand-ins of the archive component whose packing goes wrong in one chosen
# way, for the tests of what a save keeps when an archive is not whole. Each
# variant is built into its own folder under this test build tree; a test
# links the one it needs into a temporary program folder. Whatever a variant
# does not break is done by the real component.

set(BROKEN_PACKWELL_DIR ${CMAKE_CURRENT_BINARY_DIR}/broken_packwell)

# One libPackwell.so into BROKEN_PACKWELL_DIR/`variant`. `mode`: what AddEx
# does instead of packing (see broken_packwell.cpp); `breaks`: the file whose
# presence in the source folder selects the folders it breaks ("" for all).
function(broken_packwell variant mode breaks)
  set(target broken_packwell_${variant})
  add_library(${target} MODULE broken_packwell.cpp)
  skinpress_warnings(${target})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Packwell
    PREFIX lib
    SUFFIX .so
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${BROKEN_PACKWELL_DIR}/${variant}
  )
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE PACKWELL_BUILDING_COMPONENT
    BROKEN_PACKWELL_MODE=${mode} BROKEN_PACKWELL_BREAKS="${breaks}"
    REAL_PACKWELL="$<TARGET_FILE:Packwell>")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${target} Packwell)
  add_dependencies(test_app_core ${target})
endfunction()

broken_packwell(nothing 0 "")
broken_packwell(garbage 1 "")
broken_packwell(empty 2 "")
broken_packwell(truncated 3 "")
broken_packwell(garbage_project 1 "SkinMaker.xml")
broken_packwell(truncated_project 3 "SkinMaker.xml")
broken_packwell(garbage_skin 1 "Control.xml")
broken_packwell(truncated_skin 3 "Control.xml")
broken_packwell(nothing_skin 0 "Control.xml")
broken_packwell(folders_only 4 "")

target_compile_definitions(test_app_core PRIVATE BROKEN_PACKWELL_DIR="${BROKEN_PACKWELL_DIR}")
