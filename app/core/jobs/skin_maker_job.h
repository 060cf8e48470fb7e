#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/helpers/colour_suggestions.h"
#include "app/core/helpers/placement_suggestion.h"
#include "app/core/base/window_schemes.h"
#include "engine/layout/skin_data.h"
#include "platform/geometry.h"

class AppEnvironment;

/// One colour item of one window, as the command line's --window-colour
/// gives it.
struct WindowColourEdit {
  int window = 0;
  ColourItem item = ColourItem::kBg;
  COLORREF colour = 0;
};

/// Everything one skin made without the wizard's window needs: the choices a
/// user would make on the three pages.
struct MakeOptions {
  std::filesystem::path picture;
  int skinType = ST_USEONLYMAIN;
  std::optional<int> detail;          // layout variant, skin type 1
  std::optional<int> templateNumber;  // skin type 0
  std::optional<int> zoom;            // 1..200
  std::optional<POINT> start;         // on the zoomed picture
  bool autoStart = false;             // or the suggested placement (its zoom too), as its button gives it
  std::optional<COLORREF> colour;     // the background colour, as the colour dialog gives it
  bool autoColour = false;            // or the first colour step 2 proposes, as its chip gives it
  std::optional<POINT> pick;          // or picked from the main window picture at this point
  std::vector<WindowColourEdit> windowColours;
  bool fixContrast = false;  // then every text that does not read is made to, as step 2's fix does
  bool panels = true;        // the fix may lay a panel behind a text no colour makes readable
  std::optional<std::filesystem::path> bandPicture;
  POINT bandRegion{0, 0};
  std::filesystem::path output;  // the .ssk; the .skm goes beside it
  /// Whether an existing .ssk or .skm of the output's name is replaced (the
  /// old pair then goes to the trash); otherwise the job fails naming it.
  bool overwrite = false;
};

struct MakeResult {
  bool ok = false;
  /// What went wrong, for the user (the wizard's own message where it has one).
  std::string error;
  std::filesystem::path package;
  std::filesystem::path project;
  /// The placement --start auto chose, with the subject it found.
  std::optional<PlacementSuggestion> placement;
};

/// What a job reports while it runs.
using MakeProgress = std::function<void(const std::string& stage)>;

/// Makes one skin through the wizard's own pages and save, with the user's
/// answers given in advance: the same steps, messages and files as a user
/// clicking through. Every call has its own engine objects, so calls may
/// run on several threads at once.
MakeResult MakeSkin(const MakeOptions& options, const AppEnvironment& environment, const MakeProgress& progress = {});

/// The background colours step 2 would propose for a picture placed as the
/// options say (picture, skin type, detail, template, zoom, start). Empty
/// with `error` set when the picture cannot be placed.
/// With autoStart, `placement` (when not null) receives the placement chosen.
std::optional<std::vector<ColourProposal>> SuggestColoursFor(const MakeOptions& options,
                                                               const AppEnvironment& environment, std::string& error,
                                                               std::optional<PlacementSuggestion>* placement = nullptr);
