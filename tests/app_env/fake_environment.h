#pragma once

// Environment variables for a test, without touching the process's own.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/desktop/environment.h"

namespace testing_support {

/// A reader that knows exactly `values`; every other variable is unset.
inline EnvironmentReader FakeEnvironment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace testing_support
