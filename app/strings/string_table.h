#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The wizard's string table: every user-visible text by its id, in Korean
// (the program's own language), UTF-8. The user interface installs a
// translator; until then, and for ids it does not translate, Korean is used.
// Plain C++: the wizard's logic picks texts here without any toolkit.

namespace strings {

/// A string id. The numbers are those of the program's string table; ids from
/// kFixedTextBase on are texts the program keeps in its code (region dialog
/// captions and message), given ids here so that they are translated too.
enum StringId : int {
  kVersion = 102,              // "v0.84"
  kProgramName = 103,          // "Mirelo 스킨메이커"
  kSkinTypeMainOnly = 104,     // skin type page, item 0
  kSkinTypeAllWindows = 105,   // skin type page, item 1
  kPrevButton = 106,           // "뒤로(&B)"
  kNextButton = 107,           // "다음(&N)"
  kFinishButton = 108,         // "완료(&F)"
  kExitButton = 109,           // "종료(&X)"
  kFrameSkinType = 110,        // frame caption, step 0
  kImageTooSmall = 111,        // type 0 minimum size message (a size text follows)
  kWarningMark = 112,          // "*주의"
  kTemplateChangeWarning = 113,
  kPictureSizeCaption = 114,
  kSkinSizeCaption = 115,
  kFrameColourCaption = 116,
  kPictureFrame = 117,
  kPreviewFrame = 118,
  kTemplateListFrame = 119,
  kLoadImageButton = 120,
  kLoadSkinButton = 121,
  kFrameImageLoad = 122,       // frame caption, step 1
  kFrameSkinSetting = 123,     // frame caption, step 2
  kTemplateNameBase = 124,     // 124 + digit: "템플릿1" .. "템플릿8" (125..132)
  kNoImageSelected = 143,
  kZoomIn = 151,               // "확대" (bottom label)
  kZoomOut = 152,              // "축소" (top label)
  kAssociationQuestion = 155,
  kImageTooSmallAllWindows = 166,
  kBannerFailed = 1030,

  kFixedTextBase = 9000,
  kRegionAreaSize = 9001,      // "사용할 영역 크기 : %d × %d"
  kRegionPictureSize = 9002,   // "입력 이미지 크기 : %d × %d"
  kRegionPictureTooSmall = 9003,
  kOkButton = 9004,            // "확인"
  kCancelButton = 9005,        // "취소"
};

/// The Korean text of an id; empty for an id the table does not hold.
std::string_view korean(int id);

/// The text of an id in the user's language: the installed translator's
/// answer, or the Korean text when there is none or it answers empty.
std::string text(int id);

/// Translates one entry; gets the id and its Korean text, returns the text
/// to show (empty: keep the Korean).
using Translator = std::function<std::string(int id, std::string_view korean)>;

/// Installs the translator used by `text` (an empty function removes it).
/// Set once at start-up, before any page is built.
void setTranslator(Translator translator);

/// Every id the table holds, in ascending order.
const std::vector<int>& allIds();

}  // namespace strings
