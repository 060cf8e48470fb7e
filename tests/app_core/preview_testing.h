#pragma once

// A skin built from the bundled data the way the skin setting page's entry
// routine builds it, for the preview tests of the model and of the widgets.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/core/drawing/skin_sheets.h"
#include "engine/image/image_control.h"
#include "engine/layout/skin_data.h"
#include "engine/layout/skinpress.h"
#include "engine/layout/window_color.h"
#include "platform/text.h"
#include "tests/app_core/wizard_testing.h"

namespace preview_testing {

/// The skin of `templateNumber` over a picture: for skin type 0 the picture
/// has the template's main window size, for type 1 the whole-skin size of the
/// detail type (template 1, as the wizard uses for that type). The picture is
/// the top-left part of `source` when one is given (MainColor is then its
/// first pixel, as the page takes it), else a pattern whose pixels all differ
/// (MainColor is then a colour that no mask rule makes by chance; the
/// pattern's first pixel is black). The samples are recoloured in a scheme of
/// distinct colours.
struct BuiltSkin {
  CSkinpress layouts;
  CImageControl images;
  SkinData data;
  CImage picture;
  WindowColor scheme;

  BuiltSkin(std::int32_t skinType, std::int32_t templateNumber, std::int32_t detailSkinType = 0,
            const CImage* source = nullptr) {
    data.SkinType = skinType;
    data.Template = templateNumber;
    data.DetailSkinType = detailSkinType;
    const std::filesystem::path program = wizard_testing::kBundledProgram.parent_path();
    const std::u16string theme = Utf8ToUtf16((program / "theme" / "Basic13").string()) + u"/";
    const std::u16string templateFile = Utf8ToUtf16(
        (program / "template" / "template" / ("template" + std::to_string(templateNumber) + ".xml")).string());
    layouts.ClearXml();
    images.DestroyImage();
    layouts.SetUseTemplate(1);
    images.SetUseEqualizerImage(0);
    layouts.SetUseEqualizerImage(0);
    layouts.ReadXmlFile(theme, templateFile, skinType, detailSkinType);
    const SIZE skin = mainWindowSize();
    layouts.ConvertNegativeSize(0, skin.cx, skin.cy, 0);
    images.ReadImageSet(theme, layouts.layoutRoots, templateFile, skinType);

    const SIZE whole = skinType == ST_USEALLWINDOW ? wholeSize(detailSkinType) : skin;
    if (source) {
      picture.Create(whole.cx, whole.cy, 24);
      source->BitBlt(picture, 0, 0, whole.cx, whole.cy);
      data.MainColor = picture.GetPixel(0, 0);
    } else {
      picture = wizard_testing::PatternPicture(whole.cx, whole.cy);
      data.MainColor = RGB(0x30, 0x80, 0xc0);
    }
    images.SetBGImage(&picture, skinType);
    images.DisplayTransparentControlButtons(controlList());

    scheme.Bg = u"3080c0";
    scheme.Bg2 = u"94e4ff";
    scheme.Bg3 = u"003070";
    scheme.Font = u"101010";
    scheme.FocusBg = u"c04030";
    scheme.FocusFont = u"f0f0f0";
    scheme.FocusTop = u"60a0e0";
    scheme.FocusBottom = u"204060";
    scheme.Etc1 = u"808080";
    for (std::int32_t w = 1; w <= 6; ++w) {
      if (skinType == ST_USEALLWINDOW && (w == 2 || w == 3)) continue;
      images.SetSampleBgColor(scheme, w);
    }
  }

  /// The Control layout's control list.
  _tagXMLNode* controlList() { return layouts.layoutRoots[0].childAt(1); }

  /// What the save's writers take besides the engine objects: the skin's
  /// data, the samples' scheme for every window, the bundled theme.
  SkinSheetSources sheetSources() const {
    SkinSheetSources sources;
    sources.data = data;
    sources.colours.fill(scheme);
    sources.themeFolder = wizard_testing::kBundledProgram.parent_path() / "theme" / "Basic13";
    return sources;
  }

  /// The main window's size from the window entry's position (child 0 of the
  /// first control entry).
  SIZE mainWindowSize() {
    const _tagXMLNode* list = controlList();
    const _tagXMLNode* window = list ? list->childAt(0) : nullptr;
    const _tagXMLNode* position = window ? window->childAt(0) : nullptr;
    const std::u16string* w = position ? position->attributeValueAt(2) : nullptr;
    const std::u16string* h = position ? position->attributeValueAt(3) : nullptr;
    if (!w || !h) {
      ADD_FAILURE() << "the Control layout has no window entry";
      return SIZE{0, 0};
    }
    return SIZE{std::stoi(Utf16ToUtf8(*w)), std::stoi(Utf16ToUtf8(*h))};
  }

  static SIZE wholeSize(std::int32_t detailSkinType) {
    return detailSkinType == 1 ? SIZE{275, 500} : detailSkinType == 2 ? SIZE{550, 300} : SIZE{550, 500};
  }
};

}  // namespace preview_testing
