#pragma once

#include <array>
#include <string>

#include "engine/export.h"

/// The spectrum analyser's colours as colour texts ("%02x%02x%02x" of red,
/// green, blue, lowercase). The wizard fills it before a save; the engine
/// copies it into the main window's "Custom" control. The wizard keeps the
/// text controls that show these colours itself: the engine has no use for
/// them.
struct SKINPRESS_API Spectrum {
  /// The lightest analyser colour.
  std::u16string lightColor = u"000000";
  /// Entry 0 the base colour, entry 9 the light colour, 1 to 8 the steps between.
  std::array<std::u16string, 10> barColors{u"000000", u"000000", u"000000", u"000000", u"000000",
                                           u"000000", u"000000", u"000000", u"000000", u"000000"};
};
