#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The wizard's string table: every user-visible text by its id, in Korean
// (the program's own language), UTF-8. The user interface installs a
// translator; until then, and for ids it does not translate, Korean is used.
// Plain C++: the wizard's logic picks texts here without any toolkit.
//
// Texts keep their line breaks as the program has them ("\r\n", once "\n")
// and their "&" mnemonics; the widgets convert both when they show a text.

namespace strings {

/// A string id. The numbers are those of the program's string table; ids from
/// kFixedTextBase on are texts the program keeps in its code (region dialog
/// captions and message, panel captions, size format, file filters), given
/// ids here so that they are translated too.
enum StringId : int {
  kVersion = 102,             // "v0.84"
  kProgramName = 103,         // "Mirelo 스킨메이커"
  kSkinTypeMainOnly = 104,    // skin type page, item 0
  kSkinTypeAllWindows = 105,  // skin type page, item 1
  kPrevButton = 106,          // "뒤로(&B)"
  kNextButton = 107,          // "다음(&N)"
  kFinishButton = 108,        // "완료(&F)"
  kExitButton = 109,          // "종료(&X)"
  kFrameSkinType = 110,       // frame caption, step 0
  kImageTooSmall = 111,       // type 0 minimum size message (a size text follows)
  kWarningMark = 112,         // "*주의"
  kTemplateChangeWarning = 113,
  kPictureSizeCaption = 114,
  kSkinSizeCaption = 115,
  kFrameColourCaption = 116,
  kPictureFrame = 117,
  kPreviewFrame = 118,
  kTemplateListFrame = 119,
  kLoadImageButton = 120,
  kLoadSkinButton = 121,
  kFrameImageLoad = 122,    // frame caption, step 1
  kFrameSkinSetting = 123,  // frame caption, step 2
  kTemplateNameBase = 124,  // 124 + digit: "템플릿1" .. "템플릿8" (125..132); 124 itself has no text
  kTemplateName1 = 125,
  kTemplateName2 = 126,
  kTemplateName3 = 127,
  kTemplateName4 = 128,
  kTemplateName5 = 129,
  kTemplateName6 = 130,
  kTemplateName7 = 131,
  kTemplateName8 = 132,
  kSkinAreaFrame = 134,  // skin setting page: frame around the skin being edited
  kCurrentColourCaption = 135,
  kPickModeCheck = 137,    // "이미지에서 배경색 추출"
  kButtonModeCheck = 138,  // "Mirelo 버튼 편집"
  kSelectionColourCaption = 140,
  kMouseColourCaption = 141,
  kSelectedColourCaption = 142,
  kNoImageSelected = 143,
  kUndoMoveButton = 144,
  kPathNotFound = 145,  // save: the chosen folder's parent does not exist
  kFolderExists = 146,  // save: the skin or project folder exists already
  kNotAProject = 148,   // project load: the archive lacks the two project files ("\n", not "\r\n")
  kFileMissing = 149,   // project load: the chosen file does not exist
  kChooseBackgroundButton = 150,
  kZoomIn = 151,   // "확대" (bottom label)
  kZoomOut = 152,  // "축소" (top label)
  kButtonColourButton = 153,
  kAssociationQuestion = 155,
  kNoteMainWindowOnly = 156,  // skin type 1 note, control 1038
  kPreviewTitle = 157,
  kPreviewSaveButton = 158,
  kPreviewContinueButton = 159,
  kNoButtonSelected = 160,
  kNoteBackgroundScope = 161,  // skin type 1 note, control 1039
  kPlaylistBackgroundLabel = 162,
  kImageTooSmallAllWindows = 166,  // same Korean as 111, kept apart
  kWindowMain = 208,               // window list items
  kWindowEqualizer = 209,
  kWindowLyric = 210,
  kWindowPlaylist = 211,
  kWindowBand = 215,  // "리모컨": the band window
  kColourBg = 240,    // colour panel, default item labels
  kColourBg2 = 241,
  kColourBg3 = 242,
  kColourFont = 243,
  kColourFocusBg = 244,
  kColourFocusFont = 245,
  kColourFocusTop = 246,
  kColourFocusBottom = 247,
  kPanelMain = 274,  // colour panel frame captions by window
  kPanelEqualizer = 276,
  kPanelLyric = 277,
  kPanelPlaylist = 279,
  kPanelBand = 280,
  kLyricAuthorLinkLabel = 281,  // colour panel, per-window item labels
  kEqualizerBalanceVolumeLabel = 288,
  kEqualizerSliderLabel = 289,
  kEqualizerPresetLabel = 290,
  kLyricAuthorBackgroundLabel = 291,
  kLyricAuthorFrameLabel = 292,
  kLyricSliderLabel = 293,
  kPlaylistSliderLabel = 294,  // same Korean as 293, kept apart
  kBandTitleBackgroundLabel = 300,
  kBandTitleFrameLabel = 301,
  kLyricTextBackgroundLabel = 303,
  kLayoutNameBase = 500,  // 500 + layout index: the layout and bitmap file names
  kLayoutControl = 500,   // file names, never translated
  kLayoutEqualizer = 501,
  kLayoutLyric = 502,
  kLayoutPlaylist = 503,
  kLayoutControlShade = 504,
  kLayoutLyricShade = 505,
  kLayoutMireloBand = 506,
  kLayoutMireloBandVert = 507,
  kLayoutMireloBandChild = 508,
  kLayoutMireloBandChildVert = 509,
  kLayoutMireloBandInfo = 510,
  kLayoutMireloBandNotify = 511,
  kLayoutSkinConfig = 512,
  kBannerFailed = 1030,

  kFixedTextBase = 9000,
  kRegionAreaSize = 9001,     // "사용할 영역 크기 : %d × %d"
  kRegionPictureSize = 9002,  // "입력 이미지 크기 : %d × %d"
  kRegionPictureTooSmall = 9003,
  kOkButton = 9004,               // "확인"
  kCancelButton = 9005,           // "취소"
  kMinimumSizeFormat = 9006,      // "%d × %d or %d × %d", appended to 111 and 166
  kRegionWholeFrame = 9007,       // "전체이미지" (region dialog, control 1272)
  kBandPictureLabel = 9008,       // "이미지 넣기" (colour panel, 1202)
  kBandPictureOpen = 9009,        // "열기" (colour panel, 1122)
  kBandPictureSize = 9010,        // "이미지 크기 : %d × %d" (colour panel, 1269)
  kSkinFileFilter = 9011,         // save dialog filter, "|" separated, ends in "||"
  kProjectFileFilter = 9012,      // project open dialog filter
  kPictureFileFilter = 9013,      // picture open dialog filter (image load page)
  kBandPictureFileFilter = 9014,  // band picture open dialog filter (colour panel)
  kPictureOpenFailed = 9015,
  kReasonCannotOpen = 9016,
  kReasonUnknownFormat = 9017,
  kReasonDamaged = 9018,
  kReasonUnsupported = 9019,
  kReasonTooLarge = 9020,
  kNoTemplateFits = 9021,
  kArchiveComponentMissing = 9023,
  kSaveFailedKeptFolder = 9024,
  kProjectKeptElsewhere = 9025,
  kSaveStepProject = 9026,
  kSaveStepImages = 9027,
  kSaveStepLayouts = 9028,
  kSaveStepPacking = 9029,
  kSuggestedColoursFrame = 9030,
  kSuggestedColourTip = 9031,
  kReadabilityFrame = 9032,
  kReadabilityAllGood = 9033,
  kReadabilityItem = 9034,
  kReadabilityFix = 9035,
  kReadabilityUndo = 9036,
  kReadabilityDisplayText = 9037,
  kReadabilityMore = 9038,
  kSuggestPlacement = 9039,
  kSuggestPlacementTip = 9040,
  kOpeningProject = 9041,
  kSuggestedAccentTip = 9042,
  kSuggestedToneTip = 9043,
  kReadabilityNeedsPanel = 9050,
  // A save that fails says why (9100-9119).
  kSaveFailedBecause = 9100,
  kReasonDiskFull = 9101,
  kReasonReadOnly = 9102,
  kReasonNameTooLong = 9103,
  kReasonPermission = 9104,
  kReasonSystem = 9105,
  kReasonArchiveIncomplete = 9106,
  kWorkKeptAt = 9107,
  kWorkNotKept = 9108,
  kFileExistsNotReplaced = 9109,
  kAskReplaceProject = 9110,
  kReasonTrashRefused = 9111,
  kReasonAppeared = 9112,
  kPlayerNotThere = 9113,
  // Step 2's one history: its buttons, their tooltips and the edits they name (9350-9369).
  kUndoButton = 9350,
  kRedoButton = 9351,
  kUndoTip = 9352,
  kRedoTip = 9353,
  kNothingToUndo = 9354,
  kNothingToRedo = 9355,
  kEditPickedColour = 9356,
  kEditSuggestedColour = 9357,
  kEditBackgroundColour = 9358,
  kEditWindowColour = 9359,
  kEditBandPicture = 9360,
  kEditReadabilityFix = 9361,
  kEditButtonMove = 9362,
  kEditButtonColour = 9363,
  kUndoMoveTip = 9364,
  kDiscardStepEdits = 9365,  // question before Next from step 1 rebuilds an edited step 2
  // The band picture's region dialog says what to do (9370).
  kRegionInstruction = 9370,
  // Tooltips of the controls whose caption does not say what they do.
  kZoomSliderTip = 9401,
  kLoadSkinTip = 9402,
  kFrameChipTip = 9403,
  kMouseColourTip = 9404,
  kCurrentColourTip = 9405,
  kWindowListTip = 9406,
  kPickModeTip = 9407,
  kButtonModeTip = 9408,
  kPanelChipTip = 9409,
};

/// The Korean text of an id; empty for an id the table does not hold. The
/// view points into static storage and is NUL-terminated.
std::string_view korean(int id);

/// The text of an id in the user's language: the installed translator's
/// answer, or the Korean text when there is none or it answers empty. Empty
/// for an id the table does not hold (the translator is not asked).
std::string text(int id);

/// Translates one entry; gets the id and its Korean text, returns the text
/// to show (empty: keep the Korean).
using Translator = std::function<std::string(int id, std::string_view korean)>;

/// Installs the translator used by `text` (an empty function removes it).
/// Set once at start-up, before any page is built; `text` may be called from
/// any thread, also while this runs.
void setTranslator(Translator translator);

/// Every id the table holds, in ascending order.
const std::vector<int>& allIds();

/// A table text with its "%d" slots filled from `numbers` and its "%s"
/// slots from `texts`, each in order; slots without a value stay as they are.
std::string fill(std::string_view format, std::initializer_list<long long> numbers,
                 std::initializer_list<std::string_view> texts = {});

}  // namespace strings
