#pragma once

#include <string>
#include <vector>

#include "tools/skindata/canvas.h"
#include "tools/skindata/layout.h"

// The templates: main-window layouts of several sizes, their class bitmaps,
// samples and list previews.

namespace skindata {

/// One template as generated.
struct TemplatePlan {
  int number;
  int width;
  int height;
};

/// The templates we ship, template 1 first (the all-windows skin uses it).
const std::vector<TemplatePlan>& Templates();

/// A main-window layout with its class bitmap drawing.
struct MainWindow {
  LayoutPlan layout;
  RoleCanvas sheet{1, 1};
};

/// Builds the layout and class bitmap of a template.
MainWindow BuildMainWindow(const TemplatePlan& plan);

/// The template's sample bitmap (sample key colours).
RoleCanvas MainSample(const TemplatePlan& plan);

/// Renders a layout over a picture as the player shows it: each control's
/// first state (slider: track and thumb) lightened, darkened and accented by
/// the class drawing of `sheet` at the bitmap entry's place.
CImage PlayerView(const CImage& picture, const LayoutPlan& layout, const RoleCanvas& sheet);

}  // namespace skindata
