// A stand-in of the banner library for the tests: records its calls and
// answers "Adstrip_Initialize" with FAKE_ADSTRIP_STATUS. FAKE_ADSTRIP_ONLY_INITIALIZE
// leaves out the other three exports, FAKE_ADSTRIP_WITHOUT_INITIALIZE that one.

#include <cinttypes>
#include <cstdio>

#include "app/core/desktop/optional_components.h"
#include "tests/app_core/fake_component_log.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Declared through the contract's types, so a signature that drifts from it
// does not compile.
#ifndef FAKE_ADSTRIP_WITHOUT_INITIALIZE
FAKE_EXPORT AdstripInitializeFunction Adstrip_Initialize;
std::uint32_t Adstrip_Initialize(void) {
  fake_component::log("Adstrip_Initialize");
  return FAKE_ADSTRIP_STATUS;
}
#endif

#ifndef FAKE_ADSTRIP_ONLY_INITIALIZE
FAKE_EXPORT AdstripExecuteFunction Adstrip_Execute;
void Adstrip_Execute(std::int32_t slot, std::uintptr_t window) {
  char line[80];
  std::snprintf(line, sizeof line, "Adstrip_Execute %" PRId32 " %" PRIuPTR, slot, window);
  fake_component::log(line);
}

FAKE_EXPORT AdstripDeleteAreaFunction Adstrip_DeleteArea;
void Adstrip_DeleteArea(std::int32_t slot) {
  char line[80];
  std::snprintf(line, sizeof line, "Adstrip_DeleteArea %" PRId32, slot);
  fake_component::log(line);
}

FAKE_EXPORT AdstripFinalizeFunction Adstrip_Finalize;
void Adstrip_Finalize(void) { fake_component::log("Adstrip_Finalize"); }
#endif
