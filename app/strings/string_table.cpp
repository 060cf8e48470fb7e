#include "app/strings/string_table.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

// lupdate finds the entries by this macro's name; the disambiguation is the
// id, so that equal Korean texts (111 and 166, 293 and 294) stay separate
// messages. Without Qt it is only the text.
#ifndef QT_TRANSLATE_NOOP3
#define QT_TRANSLATE_NOOP3(context, text, disambiguation) text
#endif

namespace strings {
namespace {

// One message. `korean` points at a string literal, which lives as long as the program, so the
// views handed out by the lookup stay valid without a copy. In the table each id is given twice,
// as the constant and as the macro's last argument. The fallback macro above drops that last
// argument, so the compiler does not compare the two and they have to be kept equal by hand.
struct Entry {
  int id;
  const char* korean;
};

// Ascending by id: `korean` bisects.
constexpr Entry kEntries[] = {
    {kVersion, QT_TRANSLATE_NOOP3("strings", "v0.84", "102")},
    {kProgramName, QT_TRANSLATE_NOOP3("strings", "Mirelo 스킨메이커", "103")},
    {kSkinTypeMainOnly,
     QT_TRANSLATE_NOOP3("strings", "1. 메인창에 이미지 적용 + 나머지 창에 배경색 적용 (기존 방식)", "104")},
    {kSkinTypeAllWindows, QT_TRANSLATE_NOOP3("strings", "2. 전체 Mirelo 창에 하나의 이미지 적용", "105")},
    {kPrevButton, QT_TRANSLATE_NOOP3("strings", "뒤로(&B)", "106")},
    {kNextButton, QT_TRANSLATE_NOOP3("strings", "다음(&N)", "107")},
    {kFinishButton, QT_TRANSLATE_NOOP3("strings", "완료(&F)", "108")},
    {kExitButton, QT_TRANSLATE_NOOP3("strings", "종료(&X)", "109")},
    {kFrameSkinType, QT_TRANSLATE_NOOP3("strings", "스킨 적용 방식 설정", "110")},
    //: A size text follows directly, e.g. "200 × 130 또는 255 × 100".
    {kImageTooSmall, QT_TRANSLATE_NOOP3("strings", "이미지의 사이즈가 너무 작습니다.\r\n최소사이즈 :", "111")},
    {kWarningMark, QT_TRANSLATE_NOOP3("strings", "*주의", "112")},
    {kTemplateChangeWarning,
     QT_TRANSLATE_NOOP3("strings", "템플릿을 변경하면 편집 중인 이미지가 초기화됩니다.", "113")},
    {kPictureSizeCaption, QT_TRANSLATE_NOOP3("strings", "원본 이미지 사이즈", "114")},
    {kSkinSizeCaption, QT_TRANSLATE_NOOP3("strings", "스킨 사이즈", "115")},
    {kFrameColourCaption, QT_TRANSLATE_NOOP3("strings", "미리보기창 색상 변경", "116")},
    {kPictureFrame, QT_TRANSLATE_NOOP3("strings", "원본 이미지", "117")},
    {kPreviewFrame, QT_TRANSLATE_NOOP3("strings", "스킨 미리보기", "118")},
    {kTemplateListFrame, QT_TRANSLATE_NOOP3("strings", "템플릿 리스트", "119")},
    {kLoadImageButton, QT_TRANSLATE_NOOP3("strings", "이미지 불러오기", "120")},
    {kLoadSkinButton, QT_TRANSLATE_NOOP3("strings", "스킨 불러오기", "121")},
    {kFrameImageLoad, QT_TRANSLATE_NOOP3("strings", "스킨 기본 설정", "122")},
    {kFrameSkinSetting, QT_TRANSLATE_NOOP3("strings", "스킨 세부 설정", "123")},
    {kTemplateName1, QT_TRANSLATE_NOOP3("strings", "템플릿1", "125")},
    {kTemplateName2, QT_TRANSLATE_NOOP3("strings", "템플릿2", "126")},
    {kTemplateName3, QT_TRANSLATE_NOOP3("strings", "템플릿3", "127")},
    {kTemplateName4, QT_TRANSLATE_NOOP3("strings", "템플릿4", "128")},
    {kTemplateName5, QT_TRANSLATE_NOOP3("strings", "템플릿5", "129")},
    {kTemplateName6, QT_TRANSLATE_NOOP3("strings", "템플릿6", "130")},
    {kTemplateName7, QT_TRANSLATE_NOOP3("strings", "템플릿7", "131")},
    {kTemplateName8, QT_TRANSLATE_NOOP3("strings", "템플릿8", "132")},
    {kSkinAreaFrame, QT_TRANSLATE_NOOP3("strings", "현재 편집중인 스킨", "134")},
    {kCurrentColourCaption, QT_TRANSLATE_NOOP3("strings", "현재 스킨 배경 색상", "135")},
    {kPickModeCheck, QT_TRANSLATE_NOOP3("strings", "이미지에서 배경색 추출", "137")},
    {kButtonModeCheck, QT_TRANSLATE_NOOP3("strings", "Mirelo 버튼 편집", "138")},
    {kSelectionColourCaption, QT_TRANSLATE_NOOP3("strings", "버튼 선택영역 색상 변경", "140")},
    {kMouseColourCaption, QT_TRANSLATE_NOOP3("strings", "마우스 위치 색", "141")},
    {kSelectedColourCaption, QT_TRANSLATE_NOOP3("strings", "선택된 색", "142")},
    {kNoImageSelected,
     QT_TRANSLATE_NOOP3("strings", "이미지 파일을 선택하지 않았습니다.\r\n이미지 파일을 선택해 주세요.", "143")},
    {kUndoMoveButton, QT_TRANSLATE_NOOP3("strings", "버튼 위치 이전단계로 복구", "144")},
    {kPathNotFound, QT_TRANSLATE_NOOP3("strings", "경로를 찾을 수 없습니다.", "145")},
    {kFolderExists,
     QT_TRANSLATE_NOOP3("strings", "이미 같은 이름의 폴더가 존재합니다. 다른 이름을 선택해 주세요.", "146")},
    {kNotAProject, QT_TRANSLATE_NOOP3("strings",
                                      "스킨메이커 버전 v0.83 이상에서 만든 템플릿스킨이 아닙니다.\n"
                                      "스킨 불러오기는 스킨메이커 버전 v0.83이상에서 제작한 스킨만 가능합니다.",
                                      "148")},
    {kFileMissing, QT_TRANSLATE_NOOP3("strings", "존재하지 않는 파일입니다.", "149")},
    {kChooseBackgroundButton, QT_TRANSLATE_NOOP3("strings", "배경색 직접 선택", "150")},
    {kZoomIn, QT_TRANSLATE_NOOP3("strings", "확대", "151")},
    {kZoomOut, QT_TRANSLATE_NOOP3("strings", "축소", "152")},
    {kButtonColourButton, QT_TRANSLATE_NOOP3("strings", "버튼색 변경", "153")},
    {kAssociationQuestion, QT_TRANSLATE_NOOP3("strings",
                                              "\".skm\" 파일의 연결 프로그램이 스킨메이커로 되어 있지 않습니다.\r\n"
                                              "스킨메이커로 연결하시겠습니까?",
                                              "155")},
    {kNoteMainWindowOnly,
     QT_TRANSLATE_NOOP3("strings", "2. Mirelo 전체에 이미지를 적용하는 경우, 메인창 이외에는 수정이 불가능합니다.",
                        "156")},
    {kPreviewTitle, QT_TRANSLATE_NOOP3("strings", "제작한 스킨 미리보기", "157")},
    {kPreviewSaveButton, QT_TRANSLATE_NOOP3("strings", "저장하기", "158")},
    {kPreviewContinueButton, QT_TRANSLATE_NOOP3("strings", "계속 수정하기", "159")},
    {kNoButtonSelected, QT_TRANSLATE_NOOP3("strings", "선택된 버튼이 없습니다. 먼저 버튼을 선택해 주세요.", "160")},
    {kNoteBackgroundScope,
     QT_TRANSLATE_NOOP3("strings", "1. 선택된 배경색은 싱크가사창 뒷배경과 플레이리스트 뒷배경에만 적용됩니다.",
                        "161")},
    {kPlaylistBackgroundLabel, QT_TRANSLATE_NOOP3("strings", "재생 목록 배경색", "162")},
    //: A size text follows directly, e.g. "275 × 500 또는 550 × 300".
    {kImageTooSmallAllWindows,
     QT_TRANSLATE_NOOP3("strings", "이미지의 사이즈가 너무 작습니다.\r\n최소사이즈 :", "166")},
    {kWindowMain, QT_TRANSLATE_NOOP3("strings", "메인 창", "208")},
    {kWindowEqualizer, QT_TRANSLATE_NOOP3("strings", "이퀄라이저 창", "209")},
    {kWindowLyric, QT_TRANSLATE_NOOP3("strings", "싱크 가사 창", "210")},
    {kWindowPlaylist, QT_TRANSLATE_NOOP3("strings", "재생 목록 창", "211")},
    {kWindowBand, QT_TRANSLATE_NOOP3("strings", "밴드 창", "215")},
    {kColourBg, QT_TRANSLATE_NOOP3("strings", "기본 배경", "240")},
    {kColourBg2, QT_TRANSLATE_NOOP3("strings", "라인", "241")},
    {kColourBg3, QT_TRANSLATE_NOOP3("strings", "라인 그림자", "242")},
    {kColourFont, QT_TRANSLATE_NOOP3("strings", "기본 글자", "243")},
    {kColourFocusBg, QT_TRANSLATE_NOOP3("strings", "포커스 배경", "244")},
    {kColourFocusFont, QT_TRANSLATE_NOOP3("strings", "포커스 글자", "245")},
    {kColourFocusTop, QT_TRANSLATE_NOOP3("strings", "포커스 경계 Top", "246")},
    {kColourFocusBottom, QT_TRANSLATE_NOOP3("strings", "포커스 경계 Bottom", "247")},
    {kPanelMain, QT_TRANSLATE_NOOP3("strings", "메인 창 설정", "274")},
    {kPanelEqualizer, QT_TRANSLATE_NOOP3("strings", "이퀄라이저 창 색 설정", "276")},
    {kPanelLyric, QT_TRANSLATE_NOOP3("strings", "가사 창 색 설정", "277")},
    {kPanelPlaylist, QT_TRANSLATE_NOOP3("strings", "재생 목록 창 색 설정", "279")},
    {kPanelBand, QT_TRANSLATE_NOOP3("strings", "밴드 창 색 설정", "280")},
    {kLyricAuthorLinkLabel, QT_TRANSLATE_NOOP3("strings", "제작자 링크 ON", "281")},
    {kEqualizerBalanceVolumeLabel, QT_TRANSLATE_NOOP3("strings", "밸런스, 볼륨 배경", "288")},
    {kEqualizerSliderLabel, QT_TRANSLATE_NOOP3("strings", "EQ슬라이더 배경", "289")},
    {kEqualizerPresetLabel, QT_TRANSLATE_NOOP3("strings", "프리셋 표시 배경", "290")},
    {kLyricAuthorBackgroundLabel, QT_TRANSLATE_NOOP3("strings", "제작, 수정자 배경", "291")},
    {kLyricAuthorFrameLabel, QT_TRANSLATE_NOOP3("strings", "제작, 수정자 틀", "292")},
    {kLyricSliderLabel, QT_TRANSLATE_NOOP3("strings", "슬라이더 배경", "293")},
    {kPlaylistSliderLabel, QT_TRANSLATE_NOOP3("strings", "슬라이더 배경", "294")},
    {kBandTitleBackgroundLabel, QT_TRANSLATE_NOOP3("strings", "제목표시 배경", "300")},
    {kBandTitleFrameLabel, QT_TRANSLATE_NOOP3("strings", "제목표시 틀", "301")},
    {kLyricTextBackgroundLabel, QT_TRANSLATE_NOOP3("strings", "가사 내용 배경", "303")},
    // The layout names are file names inside the saved skin: their
    // translations must equal the text.
    //: File name inside the skin package. Keep unchanged.
    {kLayoutControl, QT_TRANSLATE_NOOP3("strings", "Control", "500")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutEqualizer, QT_TRANSLATE_NOOP3("strings", "Equalizer", "501")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutLyric, QT_TRANSLATE_NOOP3("strings", "Lyric", "502")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutPlaylist, QT_TRANSLATE_NOOP3("strings", "Playlist", "503")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutControlShade, QT_TRANSLATE_NOOP3("strings", "Control_Shade", "504")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutLyricShade, QT_TRANSLATE_NOOP3("strings", "Lyric_Shade", "505")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutMireloBand, QT_TRANSLATE_NOOP3("strings", "MireloBand", "506")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutMireloBandVert, QT_TRANSLATE_NOOP3("strings", "MireloBand_Vert", "507")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutMireloBandChild, QT_TRANSLATE_NOOP3("strings", "MireloBandChild", "508")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutMireloBandChildVert, QT_TRANSLATE_NOOP3("strings", "MireloBandChild_Vert", "509")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutMireloBandInfo, QT_TRANSLATE_NOOP3("strings", "MireloBandInfo", "510")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutMireloBandNotify, QT_TRANSLATE_NOOP3("strings", "MireloBandNotify", "511")},
    //: File name inside the skin package. Keep unchanged.
    {kLayoutSkinConfig, QT_TRANSLATE_NOOP3("strings", "SkinConfig", "512")},
    {kBannerFailed, QT_TRANSLATE_NOOP3("strings", "Adstrip.dll에서 정보를 읽는데 실패하였습니다.", "1030")},
    {kRegionAreaSize, QT_TRANSLATE_NOOP3("strings", "사용할 영역 크기 : %d × %d", "9001")},
    {kRegionPictureSize, QT_TRANSLATE_NOOP3("strings", "입력 이미지 크기 : %d × %d", "9002")},
    {kRegionPictureTooSmall, QT_TRANSLATE_NOOP3("strings", "이미지의 크기가 템플릿 그룹의 크기보다 작습니다.", "9003")},
    {kOkButton, QT_TRANSLATE_NOOP3("strings", "확인", "9004")},
    {kCancelButton, QT_TRANSLATE_NOOP3("strings", "취소", "9005")},
    //: Two minimum sizes, width × height each.
    {kMinimumSizeFormat, QT_TRANSLATE_NOOP3("strings", "%d × %d 또는 %d × %d", "9006")},
    {kRegionWholeFrame, QT_TRANSLATE_NOOP3("strings", "전체이미지", "9007")},
    {kBandPictureLabel, QT_TRANSLATE_NOOP3("strings", "이미지 넣기", "9008")},
    {kBandPictureOpen, QT_TRANSLATE_NOOP3("strings", "열기", "9009")},
    {kBandPictureSize, QT_TRANSLATE_NOOP3("strings", "이미지 크기 : %d × %d", "9010")},
    //: File dialog filter: description|patterns||. Translate the description only.
    {kSkinFileFilter, QT_TRANSLATE_NOOP3("strings", "ssk 스킨 파일 (*.ssk)|*.ssk||", "9011")},
    //: File dialog filter: description|patterns||. Translate the description only.
    {kProjectFileFilter, QT_TRANSLATE_NOOP3("strings", "skm 스킨 설정 파일 (*.skm)|*.skm||", "9012")},
    //: File dialog filter: description|patterns||. Translate the description only.
    {kPictureFileFilter,
     QT_TRANSLATE_NOOP3("strings", "BMP, JPEG Files (*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe||", "9013")},
    //: File dialog filter: description|patterns||. Translate the description only.
    {kBandPictureFileFilter,
     QT_TRANSLATE_NOOP3("strings", "BMP, JPG(*.bmp;*.jpg;*.jpeg;*.jpe)|*.bmp;*.jpg;*.jpeg;*.jpe||", "9014")},
    //: Names the file; the reason follows on the next line.
    {kPictureOpenFailed, QT_TRANSLATE_NOOP3("strings", "이미지 파일을 열 수 없습니다: %s", "9015")},
    {kReasonCannotOpen, QT_TRANSLATE_NOOP3("strings", "파일을 읽을 수 없습니다.", "9016")},
    {kReasonUnknownFormat, QT_TRANSLATE_NOOP3("strings", "BMP 또는 JPEG 파일이 아닙니다.", "9017")},
    {kReasonDamaged, QT_TRANSLATE_NOOP3("strings", "파일이 손상되었거나 중간에 잘렸습니다.", "9018")},
    {kReasonUnsupported, QT_TRANSLATE_NOOP3("strings", "지원하지 않는 형식의 이미지입니다.", "9019")},
    {kReasonTooLarge, QT_TRANSLATE_NOOP3("strings", "이미지가 너무 큽니다.", "9020")},
    {kNoTemplateFits,
     QT_TRANSLATE_NOOP3("strings", "이 이미지에 맞는 템플릿이 없습니다.\r\n더 큰 이미지를 선택해 주세요.", "9021")},
    {kArchiveComponentMissing,
     QT_TRANSLATE_NOOP3("strings", "압축 구성 요소(libPackwell.so)를 찾을 수 없어 스킨을 저장할 수 없습니다.", "9023")},
    {kSaveFailedKeptFolder,
     QT_TRANSLATE_NOOP3("strings", "저장하지 못했습니다. 작업한 내용은 다음 폴더에 남아 있습니다:\r\n%s", "9024")},
    {kProjectKeptElsewhere,
     QT_TRANSLATE_NOOP3(
         "strings", "같은 이름의 프로젝트 파일이 이미 있어서, 새 프로젝트는 다음 위치에 저장했습니다:\r\n%s", "9025")},
    {kSaveStepProject, QT_TRANSLATE_NOOP3("strings", "프로젝트 저장 중…", "9026")},
    {kSaveStepImages, QT_TRANSLATE_NOOP3("strings", "스킨 이미지 만드는 중…", "9027")},
    {kSaveStepLayouts, QT_TRANSLATE_NOOP3("strings", "스킨 파일 쓰는 중…", "9028")},
    {kSaveStepPacking, QT_TRANSLATE_NOOP3("strings", "압축하는 중…", "9029")},
    {kSuggestedColoursFrame, QT_TRANSLATE_NOOP3("strings", "사진에서 고른 추천 배경색", "9030")},
    {kSuggestedColourTip, QT_TRANSLATE_NOOP3("strings", "이 색을 스킨 배경색으로 씁니다", "9031")},
    {kReadabilityFrame, QT_TRANSLATE_NOOP3("strings", "글자 읽기 검사", "9032")},
    {kReadabilityAllGood, QT_TRANSLATE_NOOP3("strings", "모든 글자를 잘 읽을 수 있습니다.", "9033")},
    {kReadabilityItem, QT_TRANSLATE_NOOP3("strings", "%s · %s %s:1", "9034")},
    {kReadabilityFix, QT_TRANSLATE_NOOP3("strings", "읽기 쉽게 고치기", "9035")},
    {kReadabilityUndo, QT_TRANSLATE_NOOP3("strings", "고치기 전으로", "9036")},
    {kReadabilityDisplayText, QT_TRANSLATE_NOOP3("strings", "표시창 글자", "9037")},
    {kReadabilityMore, QT_TRANSLATE_NOOP3("strings", "그 밖에 %d개", "9038")},
    {kSuggestPlacement, QT_TRANSLATE_NOOP3("strings", "추천 배치", "9039")},
    {kSuggestPlacementTip,
     QT_TRANSLATE_NOOP3(
         "strings", "사진에서 눈에 띄는 부분이 스킨 안에, 버튼에 가리지 않게 놓이도록 위치와 확대를 고릅니다", "9040")},
    {kOpeningProject, QT_TRANSLATE_NOOP3("strings", "스킨 프로젝트 여는 중…", "9041")},
    {kSuggestedAccentTip,
     QT_TRANSLATE_NOOP3("strings", "사진의 다른 부분에서 고른 강조색입니다. 이 색을 스킨 배경색으로 씁니다", "9042")},
    {kSuggestedToneTip,
     QT_TRANSLATE_NOOP3("strings", "첫 번째 색을 밝거나 어둡게 한 색입니다. 이 색을 스킨 배경색으로 씁니다", "9043")},
    {kReadabilityNeedsPanel,
     QT_TRANSLATE_NOOP3("strings", "%s · %s %s:1 (글자색만으로는 %s:1, 뒤에 판을 깝니다)", "9050")},
    {kSaveFailedBecause, QT_TRANSLATE_NOOP3("strings", "%s 파일을 저장하지 못했습니다.\r\n%s", "9100")},
    {kReasonDiskFull, QT_TRANSLATE_NOOP3("strings", "디스크 공간이 부족합니다.", "9101")},
    {kReasonReadOnly, QT_TRANSLATE_NOOP3("strings", "읽기 전용 위치라서 쓸 수 없습니다.", "9102")},
    {kReasonNameTooLong, QT_TRANSLATE_NOOP3("strings", "파일 이름이나 경로가 너무 깁니다.", "9103")},
    {kReasonPermission, QT_TRANSLATE_NOOP3("strings", "이 위치에 쓸 권한이 없습니다.", "9104")},
    {kReasonSystem, QT_TRANSLATE_NOOP3("strings", "시스템 오류: %s", "9105")},
    {kReasonArchiveIncomplete,
     QT_TRANSLATE_NOOP3("strings", "압축한 파일을 확인해 보니 빠지거나 달라진 파일이 있습니다.", "9106")},
    {kWorkKeptAt, QT_TRANSLATE_NOOP3("strings", "작업한 프로젝트는 다음 위치에 보관했습니다:\r\n%s", "9107")},
    {kWorkNotKept, QT_TRANSLATE_NOOP3("strings", "작업한 내용을 보관하지 못했습니다.", "9108")},
    {kFileExistsNotReplaced, QT_TRANSLATE_NOOP3("strings", "%s 파일이 이미 있습니다.", "9109")},
    {kAskReplaceProject,
     QT_TRANSLATE_NOOP3("strings", "%s 파일이 이미 있습니다. 바꾸시겠습니까?\r\n이전 파일은 휴지통으로 옮겨집니다.",
                        "9110")},
    {kReasonTrashRefused, QT_TRANSLATE_NOOP3("strings", "이전 파일을 휴지통으로 옮길 수 없습니다. %s", "9111")},
    {kReasonAppeared, QT_TRANSLATE_NOOP3("strings", "저장하는 동안 같은 이름의 파일이 생겼습니다.", "9112")},
    {kPlayerNotThere,
     QT_TRANSLATE_NOOP3("strings", "플레이어(%s)를 실행할 수 없어서 스킨 보기 프로그램으로 보여 드립니다.", "9113")},
    {kUndoButton, QT_TRANSLATE_NOOP3("strings", "되돌리기", "9350")},
    {kRedoButton, QT_TRANSLATE_NOOP3("strings", "다시 하기", "9351")},
    {kUndoTip, QT_TRANSLATE_NOOP3("strings", "되돌리기: %s (Ctrl+Z)", "9352")},
    {kRedoTip, QT_TRANSLATE_NOOP3("strings", "다시 하기: %s (Ctrl+Shift+Z)", "9353")},
    {kNothingToUndo, QT_TRANSLATE_NOOP3("strings", "되돌릴 편집이 없습니다", "9354")},
    {kNothingToRedo, QT_TRANSLATE_NOOP3("strings", "다시 할 편집이 없습니다", "9355")},
    {kEditPickedColour, QT_TRANSLATE_NOOP3("strings", "사진에서 뽑은 배경색", "9356")},
    {kEditSuggestedColour, QT_TRANSLATE_NOOP3("strings", "추천 배경색 선택", "9357")},
    {kEditBackgroundColour, QT_TRANSLATE_NOOP3("strings", "직접 고른 배경색", "9358")},
    {kEditWindowColour, QT_TRANSLATE_NOOP3("strings", "창 색 변경", "9359")},
    {kEditBandPicture, QT_TRANSLATE_NOOP3("strings", "밴드 창 이미지 넣기", "9360")},
    {kEditReadabilityFix, QT_TRANSLATE_NOOP3("strings", "읽기 쉽게 고치기", "9361")},
    {kEditButtonMove, QT_TRANSLATE_NOOP3("strings", "버튼 이동", "9362")},
    {kEditButtonColour, QT_TRANSLATE_NOOP3("strings", "버튼색 변경", "9363")},
    {kUndoMoveTip, QT_TRANSLATE_NOOP3("strings", "마지막 편집이 버튼 이동일 때 그 이동을 되돌립니다", "9364")},
    {kDiscardStepEdits, QT_TRANSLATE_NOOP3("strings", "2단계에서 바꾼 색과 버튼 위치가 사라집니다. 계속할까요?", "9365")},
    {kRegionInstruction,
     QT_TRANSLATE_NOOP3("strings", "전체 이미지에서 사용할 곳을 누르거나 끌어서 틀을 옮기세요.", "9370")},
    {kZoomSliderTip, QT_TRANSLATE_NOOP3("strings", "사진을 줄이거나 키웁니다 (1–200%)", "9401")},
    {kLoadSkinTip, QT_TRANSLATE_NOOP3("strings", "저장한 스킨 프로젝트(.skm)를 다시 열어 이어서 고칩니다", "9402")},
    {kFrameChipTip, QT_TRANSLATE_NOOP3("strings", "선택 영역의 테두리를 이 색으로 그립니다", "9403")},
    {kMouseColourTip, QT_TRANSLATE_NOOP3("strings", "색을 고르는 동안 마우스 아래에 있는 색", "9404")},
    {kCurrentColourTip, QT_TRANSLATE_NOOP3("strings", "스킨의 지금 배경색", "9405")},
    {kWindowListTip, QT_TRANSLATE_NOOP3("strings", "색을 고칠 창을 고릅니다", "9406")},
    {kPickModeTip, QT_TRANSLATE_NOOP3("strings", "켜 두면 스킨을 눌러서 그 자리의 색을 배경색으로 씁니다", "9407")},
    {kButtonModeTip,
     QT_TRANSLATE_NOOP3("strings", "켜 두면 스킨의 버튼을 눌러 고르고 끌어서 옮깁니다 (Ctrl: 여러 개)", "9408")},
    {kPanelChipTip, QT_TRANSLATE_NOOP3("strings", "눌러서 이 색을 고릅니다", "9409")},
};

// Comparing neighbours is enough: if each id is less than the next, the whole table is in order.
// Gaps are allowed, so 123 followed by 125 passes, while 104 followed by 103 fails.
constexpr bool ascendingUnique() {
  for (std::size_t i = 1; i < std::size(kEntries); ++i) {
    // Equal ids fail too, hence `>=`. With an id listed twice the bisection would stop at the
    // first of the two, and the second text could not be reached.
    if (kEntries[i - 1].id >= kEntries[i].id) return false;
  }
  return true;
}
// The check runs during compilation, so the lookup can rely on the order without sorting or
// testing at run time. A new entry has to be inserted at its place by id; appended at the end with
// a smaller id, it stops the build here.
static_assert(ascendingUnique(), "string table entries must be sorted by id, each id once");

// The translator is set once at start-up but read from any page; a shared
// pointer copied under the lock lets `text` call it without holding the lock.
std::mutex translatorMutex;
// Null means that no translator is installed, which is the state at start-up, and `text` then
// returns the Korean. Access it only with `translatorMutex` held. The translator behind it is
// const and is called outside the lock, so several threads may be inside the same one at once and
// it has to cope with that.
std::shared_ptr<const Translator> installedTranslator;

// Returns a counted copy, not a reference. If `setTranslator` installs another translator while
// the caller is still using this one, the copy keeps the old one alive until the caller drops it.
std::shared_ptr<const Translator> currentTranslator() {
  // The returned copy is made before the lock is released, so no other thread can change the
  // pointer halfway through the copy.
  std::lock_guard lock(translatorMutex);
  return installedTranslator;
}

}  // namespace

// Bisects for the first entry whose id is not less than `id`, then checks that it is the one asked
// for. For 124, which has no entry, the search lands on 125 and the result is an empty view; an id
// above the last one lands on `end`, with the same result. The view refers to the table's own
// literal, so the caller need not keep anything alive.
std::string_view korean(int id) {
  const auto* end = std::end(kEntries);
  const auto* found =
      std::lower_bound(std::begin(kEntries), end, id, [](const Entry& entry, int key) { return entry.id < key; });
  // The order of the two tests matters: `end` lies past the last entry, so its id must not be
  // read.
  if (found == end || found->id != id) return {};
  return found->korean;
}

// The text to show for `id`, as a string the caller owns. The lookup comes first because the
// translator is given the Korean source along with the id.
std::string text(int id) {
  const std::string_view source = korean(id);
  // An id without an entry ends here with an empty string, and the translator is not asked, so it
  // sees only ids that the table holds.
  if (source.empty()) return {};
  // `translator` keeps its share for the whole block, and the mutex is already free when the call
  // is made. The translator may therefore take its time, or call `setTranslator` itself, without
  // blocking on a lock held by this thread.
  if (const auto translator = currentTranslator()) {
    std::string translated = (*translator)(id, source);
    // An empty result counts as "no translation" and falls through to the Korean. A translator can
    // thus report a message it lacks by returning an empty string, but it cannot blank one out.
    if (!translated.empty()) return translated;
  }
  return std::string(source);
}

// Replaces the translator for later `text` calls; a call that already holds the old one finishes
// with it. Passing an empty one removes the translator and brings the Korean back. Strings
// returned earlier are copies and do not change, so shown texts have to be fetched again.
void setTranslator(Translator translator) {
  std::shared_ptr<const Translator> next;
  // An empty translator becomes a null pointer. Wrapped like the others, it would give a non-null
  // pointer, pass the test in `text` and then be called with nothing inside. The allocation is
  // also done before the lock is taken, which keeps the locked part short.
  if (translator) next = std::make_shared<const Translator>(std::move(translator));
  std::lock_guard lock(translatorMutex);
  // The previous translator loses this owner here. It is destroyed at once unless a running `text`
  // call still holds a copy, in which case it goes when that call ends.
  installedTranslator = std::move(next);
}

// Every id of the table, ascending and without repeats, because it is copied in table order. The
// list is built on the first call and then shared; the language makes that first initialisation
// thread-safe, and the reference stays valid until the program's static objects are destroyed.
const std::vector<int>& allIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> result;
    result.reserve(std::size(kEntries));
    for (const Entry& entry : kEntries) result.push_back(entry.id);
    return result;
  }();
  return ids;
}

// Replaces each "%d" with the next of `numbers` and each "%s" with the next of `texts`, from left
// to right. The two lists advance separately: "%s: %d" with {7} and {"A"} gives "A: 7". A
// translation may therefore move a "%s" past a "%d", but it cannot reorder two placeholders of the
// same kind. Spare arguments are ignored, and a placeholder without an argument stays in the text
// as written.
std::string fill(std::string_view format, std::initializer_list<long long> numbers,
                 std::initializer_list<std::string_view> texts) {
  std::string out;
  // Only a first guess at the length; the string still grows if the inserted values need more
  // room.
  out.reserve(format.size() + 16);
  const long long* number = numbers.begin();
  const std::string_view* text = texts.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A "%" at the very end has no letter after it and is copied as it is, so "100%" stays "100%".
    // There is no escape either: "%%" comes out as both characters.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 'd' && number != numbers.end()) {
        out += std::to_string(*number++);
        // Steps over the letter, and the loop's own increment then passes it: a "%d" at index 0
        // continues at index 2. In "%d × %d" with {275, 500} the second placeholder takes 500,
        // giving "275 × 500".
        ++i;
        continue;
      }
      if (format[i + 1] == 's' && text != texts.end()) {
        // The inserted text goes straight to the output and is not scanned again, so a path that
        // itself contains "%d" is shown unchanged and uses up no number.
        out += *text++;
        ++i;
        continue;
      }
    }
    // Copies single bytes. That keeps UTF-8 text whole, because the bytes of a multi-byte
    // character are all above 0x7F and cannot be mistaken for "%".
    out += format[i];
  }
  return out;
}

}  // namespace strings
