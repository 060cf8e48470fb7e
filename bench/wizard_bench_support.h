#pragma once

// What the wizard benchmarks share: the answers nobody gives, the built-in
// bitmaps nobody shows, the bundled data as a program folder, and the plain
// libjpeg-turbo decode of the photo as the yardstick.

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/pages/window_colour_panel.h"
#include "bench/photo_files.h"

#include <benchmark/benchmark.h>

namespace bench_support {

/// Colours are answered from a queue and messages kept (a save that
/// complains counts as failed); every other question is declined.
class BenchDialogs : public Dialogs {
 public:
  std::deque<COLORREF> colours;
  std::vector<std::string> messages;

  void showMessage(const std::string& text, const std::string&) override { messages.push_back(text); }
  bool askYesNo(const std::string&, const std::string&) override { return false; }
  std::optional<std::filesystem::path> openFile(const std::filesystem::path&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<COLORREF> chooseColour(COLORREF) override {
    if (colours.empty()) return std::nullopt;
    const COLORREF next = colours.front();
    colours.pop_front();
    return next;
  }
};

/// No built-in bitmap: the pictures of the template list are not measured.
class NoBitmaps : public ResourceBitmaps {
 public:
  std::shared_ptr<const CImage> bitmap(int) override { return nullptr; }
};

/// A listener of the colour panel that does nothing.
class QuietListener : public PanelListener {
 public:
  void recolourSelected() override {}
  void undoMove() override {}
  void setPickMode(bool) override {}
  void setButtonMode(bool) override {}
  void chooseBackgroundColour() override {}
  void windowColoursChanged(const WindowColor&, int) override {}
};

/// The repository's data folder as the program folder, with no environment.
inline AppEnvironment BundledEnvironment() {
  return AppEnvironment(std::filesystem::path(SKINPRESS_SOURCE_DIR) / "data" / "MireloSkinMaker",
                        [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
}

/// libjpeg-turbo decoding the photo, in seconds: the fastest of five,
/// measured once per run, so that every ratio is taken against the same,
/// strictest yardstick.
inline double decodeSeconds() {
  static const double fastest = [] {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(decodeWithLibjpeg(photoFiles().jpeg, nullptr));
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  }();
  return fastest;
}

}  // namespace bench_support
