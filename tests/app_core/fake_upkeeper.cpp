// A stand-in of the updater for the tests: records its calls. Built with
// FAKE_UPKEEPER_WITHOUT_EXIT it lacks "Upkeeper_Exit".

#include <string>

#include "app/core/desktop/optional_components.h"
#include "tests/app_core/fake_component_log.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void logWithName(const char* call, const char* programName) {
  fake_component::log((std::string(call) + " " + (programName != nullptr ? programName : "<null>")).c_str());
}

}  // namespace

// Declared through the contract's types, so a signature that drifts from it
// does not compile.
FAKE_EXPORT UpkeeperInitFunction Upkeeper_Init;
void Upkeeper_Init(const char* programName) { logWithName("Upkeeper_Init", programName); }

#ifndef FAKE_UPKEEPER_WITHOUT_EXIT
FAKE_EXPORT UpkeeperExitFunction Upkeeper_Exit;
void Upkeeper_Exit(const char* programName) { logWithName("Upkeeper_Exit", programName); }
#endif
