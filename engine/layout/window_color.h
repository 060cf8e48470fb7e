#pragma once

#include <cstdint>
#include <string>

#include "engine/export.h"

/// The colour scheme of one player window: twelve colour texts (six lowercase
/// hex digits, red first) and the band window's mini-picture flag.
struct SKINPRESS_API WindowColor {
  std::u16string Bg = u"000000";
  std::u16string Bg2 = u"000000";
  std::u16string Bg3 = u"000000";
  std::u16string Font = u"000000";
  std::u16string FocusBg = u"000000";
  std::u16string FocusFont = u"000000";
  std::u16string FocusTop = u"000000";
  std::u16string FocusBottom = u"000000";
  std::u16string Etc1 = u"000000";
  std::u16string Etc2 = u"000000";
  std::u16string Etc3 = u"000000";
  std::u16string Etc4 = u"000000";
  /// 1 when the band window shows a mini picture.
  std::int32_t MiniPicture = 0;
};
