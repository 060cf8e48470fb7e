#pragma once

// Shared by the fake optional components: each call is appended as one line
// to the file named by SKINPRESS_FAKE_COMPONENT_LOG, so a test sees the calls
// of every library it loaded in order, also of one that was unloaded since.

#include <cstdio>
#include <cstdlib>

namespace fake_component {

inline constexpr const char* kLogVariable = "SKINPRESS_FAKE_COMPONENT_LOG";

/// Appends one line; nothing when the variable is unset.
inline void log(const char* line) {
  const char* path = std::getenv(kLogVariable);
  if (path == nullptr) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

}  // namespace fake_component
