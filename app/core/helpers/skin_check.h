#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/helpers/readability.h"

class AppEnvironment;

/// The readability report of a packed skin.
struct PackageCheck {
  bool ok = false;
  std::string error;  // why the package could not be read
  std::vector<ReadabilityItem> items;
  /// Whether the windows' colour schemes were known: they come from the
  /// project saved beside the skin (same name, ".skm"); without it only the
  /// texts the skin itself shows are checked (the main window's displays and
  /// the texts over the picture of an all-window skin).
  bool schemesKnown = false;
  int skinType = 0;
};

/// Checks a ".ssk" as the readability check of step 2 checks the skin being
/// edited: the windows are drawn from the package's own layouts and bitmaps
/// (as the skin viewer draws them), the schemes read from the project beside
/// it. Temporary folders are removed afterwards.
PackageCheck CheckPackageReadability(const std::filesystem::path& package, const AppEnvironment& environment);
