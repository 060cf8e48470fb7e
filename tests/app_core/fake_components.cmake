# Stand-ins of the two optional components, for the tests of their loading
# only. Each variant is built into its own folder under this test build tree,
# never beside a program; a test copies the ones it needs into a temporary
# program folder.

set(FAKE_COMPONENTS_DIR ${CMAKE_CURRENT_BINARY_DIR}/fake_components)

# One fake library `fileName` (Upkeeper or Adstrip) built from `source` into
# FAKE_COMPONENTS_DIR/`variant`; the remaining arguments are its definitions.
function(fake_component variant fileName source)
  set(target fake_component_${variant})
  add_library(${target} MODULE ${source})
  skinpress_warnings(${target})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${fileName}
    PREFIX lib
    SUFFIX .so
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${FAKE_COMPONENTS_DIR}/${variant}
  )
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE ${ARGN})
  add_dependencies(test_app_core ${target})
endfunction()

fake_component(upkeeper Upkeeper fake_upkeeper.cpp)
fake_component(upkeeper_without_exit Upkeeper fake_upkeeper.cpp FAKE_UPKEEPER_WITHOUT_EXIT)
# Ready: the low 16 bits decide, whatever the high ones hold.
fake_component(adstrip_ready Adstrip fake_adstrip.cpp FAKE_ADSTRIP_STATUS=0xABCD0001u)
fake_component(adstrip_not_ready Adstrip fake_adstrip.cpp FAKE_ADSTRIP_STATUS=0u)
fake_component(adstrip_not_ready_high Adstrip fake_adstrip.cpp FAKE_ADSTRIP_STATUS=0x00070000u)
fake_component(adstrip_only_initialize Adstrip fake_adstrip.cpp FAKE_ADSTRIP_STATUS=1u FAKE_ADSTRIP_ONLY_INITIALIZE)
fake_component(adstrip_without_initialize Adstrip fake_adstrip.cpp FAKE_ADSTRIP_WITHOUT_INITIALIZE)

target_compile_definitions(test_app_core PRIVATE FAKE_COMPONENTS_DIR="${FAKE_COMPONENTS_DIR}")
