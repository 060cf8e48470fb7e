#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/export.h"
#include "engine/image/analyser_colours.h"
#include "engine/layout/image_map.h"
#include "engine/layout/window_color.h"
#include "engine/xml/xml_node.h"
#include "platform/geometry.h"
#include "platform/image.h"

class CSkinpress;

/// Pixel classes of a template bitmap.
enum PixelClass : std::int32_t {
  kClassUnchanged = 0,
  kClassLight = 1,   ///< white in the template bitmap
  kClassShadow = 2,  ///< black
  kClassBlue = 3,    ///< pure blue: recorded, never acted on
  kClassAccent = 4,  ///< pure red: replaced by the contrast colour
};

/// One bitmap entry of a window's bitmap group with the class of every pixel
/// of its rectangle, row by row (index j * width + i is pixel (x + i, y + j)).
/// The entry belongs to the layout tree, which must outlive the record.
struct SKINPRESS_API EachImageContents {
  _tagXMLNode* node = nullptr;
  std::vector<std::int32_t> classes;
};

/// A rectangle as left, top, width, height.
struct SKINPRESS_API ImageRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend constexpr bool operator==(const ImageRect&, const ImageRect&) = default;
};

/// Number of per-window images (window indexes 0 to 6; 6 is the band window).
inline constexpr int kWindowImageCount = 7;

/// The engine's image object: every bitmap the skin being edited needs, and
/// the composition, hit testing and moving that work on them. Pixels are read
/// and written through the bits address and signed pitch of each image; every
/// rectangle taken from a layout is clipped to the image before a pixel loop.
class SKINPRESS_API CImageControl {
 public:
  CImageControl();
  virtual ~CImageControl();
  // Records point into layout trees and images are large; copying is refused.
  CImageControl(const CImageControl&) = delete;
  CImageControl& operator=(const CImageControl&) = delete;

  void SetUseTemplate(std::int32_t flag) { useTemplate = flag; }
  void SetUseEqualizerImage(std::int32_t flag) { useEqualizerImage = flag; }

  // Colour functions (the same results as the free forms).
  COLORREF AddValue(COLORREF colour) const;
  COLORREF DelValue(COLORREF colour) const;
  COLORREF AutoChangeValue(COLORREF colour) const;
  COLORREF ReverseAutoColorConvert(COLORREF colour) const;
  /// out[0] = the colour, out[1] a darker, out[2] a brighter variant, as
  /// colour texts. Returns `out`.
  std::u16string* GetDarkBrightColorHexStr(COLORREF colour, std::u16string out[3]) const;
  /// The value of a hex text read from its last unit: digits count code - 48,
  /// every other unit code - 87 (right for lowercase a-f only). Wraps in 32 bits.
  std::int32_t StrhexToInt(std::u16string_view text) const;
  /// Writes blue, green, red of `colour` to p[0], p[1], p[2].
  void Set24BitPixel(std::uint8_t* pixel, COLORREF colour) const;
  /// base to the power exponent in wrapping 32-bit arithmetic.
  std::uint32_t Pow(std::uint32_t base, std::uint32_t exponent) const;
  /// Draws a closed one-pixel outline just outside `rect` in
  /// AutoColorConvert(colour). Pixels outside the image are skipped.
  void DrawOutline(const RECT& rect, CImage* image, COLORREF colour) const;

  // Image store.
  /// Loads the bitmaps of windows 0 to 6 (2 and 3 skipped unless skinType is 0)
  /// and the pixel classes of their bitmap groups. `layoutRoots` points at the
  /// thirteen roots of the layout set (null: every group counts as missing).
  /// Expects an empty store; a second call appends a second set of lists.
  /// Damaged layouts: a root without a bitmap group still gets its (empty)
  /// list; an entry with fewer than five attributes, a non-positive size or
  /// more pixels than its window bitmap (1024 * 1024 when the bitmap could not
  /// be loaded) is listed with an empty class array.
  void ReadImageSet(const std::u16string& themeFolder, _tagXMLNode* layoutRoots, const std::u16string& templatePath,
                    std::int32_t skinType);
  /// windowImages[index] for 0..6, else null.
  CImage* GetWindowImage(std::int32_t index);
  /// The first record of list `position` whose bitmap name equals `name`
  /// exactly; null when none or the list does not exist.
  EachImageContents* FindImage(std::u16string_view name, std::int32_t position);
  /// Same as FindImage.
  EachImageContents* GetImageNode(std::u16string_view name, std::int32_t position);
  /// Block copy of the whole source to (x, y) of the target, clipped to the target.
  void ImageCat(std::int32_t x, std::int32_t y, CImage* target, const CImage* source);
  /// Recolours an image in place by its class array (width * height entries,
  /// row by row): 1 +100, 2 -80, 4 the contrast colour. `colour` may be null
  /// (each pixel's own colour is the base). Pixels without a class entry stay.
  void AddImage(CImage* image, std::span<const std::int32_t> classes, const COLORREF* colour);
  /// Releases the images (not skin pictures 2 and 3) and the records.
  void ClearBmp();
  /// Releases every image and record.
  void DestroyImage();

  // Background composition.
  /// Distributes the user's 24-bit picture over the window pictures. Any
  /// skinType but 0 spreads it over all windows. A whole-skin size other than
  /// 550 x 500, 275 x 500 and 550 x 300 takes the regions of the 275-wide
  /// arrangement when 275 wide, of 550 x 300 when 300 high, else of 550 x 500;
  /// regions reaching beyond the picture copy what exists and stay black
  /// elsewhere. A 32-bit picture is converted (its fourth byte dropped).
  void SetBGImage(const CImage* picture, std::int32_t skinType);
  /// Pastes the band mini picture into the band samples at (1, 25).
  void SetBandMiniImage(const CImage* mini);

  // Hit testing and moving. Positions come from user-editable layouts: every
  // pixel loop is clipped to the pictures it touches, and an entry lacking
  // the child or attribute an operation addresses is skipped (a missing
  // number reads as 0).
  /// Attributes 0 to 3 of the control's position entry as left, top, width,
  /// height; all 0 without a position entry.
  ImageRect GetLayoutRect(const _tagXMLNode* control) const;
  /// Attributes 1 to 4 of a bitmap entry as x, y, width, height.
  ImageRect GetBitmapRect(const _tagXMLNode* bitmapEntry) const;
  /// The control at a point, trying the records of list `list` in order (the
  /// first bitmap entry wins). Kinds "Frame" and "Border" (exact case) and
  /// hidden controls are never hit; right and bottom edges are outside.
  /// Null when none; the result points into the layout tree.
  _tagXMLNode* GetImageInPoint(CSkinpress* layouts, POINT point, std::int32_t list);
  /// The first extra-list entry of layout `window` containing the point; null
  /// when none or the layout has no extra list.
  _tagXMLNode* GetGroupInPoint(CSkinpress* layouts, POINT point, std::int32_t window);
  /// 1 when a control of list `list` other than `moving` overlaps `rect`.
  /// Controls named like `moving` (any case), "Frame"/"Border" (exact case)
  /// and hidden controls do not count.
  std::int32_t ExistImageInRect(CSkinpress* layouts, const _tagXMLNode* moving, const RECT& rect, std::int32_t list);
  /// 1 when another group entry, or an ungrouped control that is not a
  /// "Frame"/"Border" (any case; hidden ones count), overlaps `rect`.
  std::int32_t ExistGroupInRect(CSkinpress* layouts, const _tagXMLNode* moving, const RECT& rect, std::int32_t window);
  /// Draws every control of the main window's control list on
  /// previewPictures[0]: outlines for Static/Slider/Custom, pixel classes
  /// coloured from the clean picture's colour at each control's corner for the
  /// rest. Pixels whose class index lies beyond the bitmap entry's class array
  /// are left as they are.
  void DisplayTransparentControlButtons(_tagXMLNode* controlList);
  /// The equalizer's form on previewPictures[1]: shades the picture's own
  /// pixels by class; hidden bitmap controls are drawn too.
  void DisplayTransparentEqualizerButtons(_tagXMLNode* controlList);
  /// Moves (and with `colour` recolours) one control on previewPictures[window]
  /// and writes its new place into the layout. Returns the rectangle used.
  /// A hidden control only has its left and top written and (0, 0, 0, 0) is
  /// returned; so it is, with nothing done, for a window outside 0 to 6 or a
  /// control without a position entry. Windows 4 to 6 have no skin picture:
  /// with useTemplate 1 they are restored from cleanPictures. Position
  /// attributes the entry lacks are not added.
  RECT MoveButton(_tagXMLNode* control, RECT rect, std::int32_t window, const CImage* image, const COLORREF* colour);

  // Sample recolouring.
  /// Repaints the key-coloured pixels of sampleImages[windowIndex] from
  /// sampleSources[windowIndex]; windows 4 to 6 then get their gradation in
  /// Etc1. Other pixels keep what the shown sample has. Nothing for an index
  /// outside 0 to 6.
  void SetSampleBgColor(const WindowColor& colours, std::int32_t windowIndex);
  /// Paints a vertical gradation from colour + 50 down to colour - 50 into the
  /// rectangle (clipped to the sample) of sampleImages[windowIndex]. A
  /// one-row rectangle gets the top colour.
  void SetSampleGradation(std::int32_t windowIndex, const RECT& rect, std::u16string_view colour);

  // Window recolouring. The target's bitmap is (re)created from window bitmap
  // windowIndex painted in the scheme's colours; the control lists are changed
  // in place. A window the store did not load yields an empty target.
  /// Paints the target from windowImages[windowIndex] by key colour, pastes
  /// the band mini picture (window 6, MiniPicture 1; the mini's bitmap is
  /// then released) and paints the "Gradation" controls of controlList (may
  /// be null). Returns target.
  CImage* SetWindowBgColor(CImage* target, const WindowColor& colours, std::uint32_t windowIndex,
                           _tagXMLNode* controlList, CImage* mini);
  void SetEquealizerImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours);
  void SetLyricWindowImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours);
  void SetPlaylistImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours);
  void SetControl_ShadeImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours);
  void SetLyric_ShadeImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours);
  /// bandList, bandVerticalList: control lists of the band's child layout and
  /// of its vertical form.
  void SetBandImage(CImage* target, _tagXMLNode* bandList, _tagXMLNode* bandVerticalList, const WindowColor& colours,
                    CImage* mini);
  /// The spectrum's bar colours are computed from Bg2 and Bg3; `spectrum` is
  /// accepted and not read.
  void SetControlImage(CImage* target, _tagXMLNode* controlList, const WindowColor& colours, const Spectrum* spectrum);

  // Sheet writers. The layout roots are changed in place so that their bitmap
  // groups describe the sheet; `path` carries no meaning. A sheet whose size
  // is beyond the image limits (kMaxImageSide, kMaxImagePixels) stays empty
  // and the layout is left as it was.
  /// Builds the main window's sheet: the skin picture and, packed in rows
  /// below it, the recoloured cut-out of every state of every control.
  void WriteTransparentControlImage(const std::u16string& path, CImage* sheet, _tagXMLNode* root,
                                    const ImageMap* imageMap, const Spectrum* spectrum);
  /// (clean picture width, top of the last row of the control sheet). Reads only.
  POINT CalcControlBmpHeight(_tagXMLNode* root, const ImageMap* imageMap);
  /// A copy of previewPictures[0] with every control of controlList recoloured.
  void GetTransparentControlImage(CImage* target, _tagXMLNode* controlList);
  /// (Re)creates target as a 24-bit rect.width x rect.height copy of the
  /// source's rectangle at (rect.left, rect.top). Returns target.
  CImage* GetButtonImage(CImage* target, ImageRect rect, const CImage* source);
  /// Gives every groupColors entry named like the element's attribute 0 (any
  /// case) the preview pixel of window windowIndex at the element's child 0
  /// position. Never adds entries.
  void ChangeGroupColor(_tagXMLNode* groupElement, std::int32_t windowIndex);
  /// The equalizer's sheet, built like the control sheet from skinPictures[1].
  void WriteTransparentEqualizerImage(const std::u16string& path, CImage* sheet, _tagXMLNode* root,
                                      const ImageMap* imageMap);
  /// (equalizer clean picture width, top of the last row). Also writes the
  /// background entry sizes and the thumbs' places into the bitmap group.
  POINT CalcEqualizerBmpHeight(_tagXMLNode* root, const ImageMap* imageMap);
  /// The lyric or playlist window image: the picture at (1, 1) and below it
  /// the state images derived from the strip and the user's colour; also
  /// colours the display control's properties and the "TotalTime" field.
  void WriteTransparentLyricImage(CImage* target, const CImage* picture, const CImage* strip, _tagXMLNode* root,
                                  COLORREF colour);
  /// The lyric writer reduced to button and toggle state images.
  void WriteTransparentPlaylistImage(CImage* target, const CImage* picture, const CImage* strip, _tagXMLNode* root);

  // The store. Public: the wizard reads several pictures directly.
  std::int32_t useEqualizerImage = 0;
  std::int32_t useTemplate = 1;
  std::int32_t mainWidth = 0;
  std::int32_t mainHeight = 0;
  std::array<CImage, kWindowImageCount> windowImages;
  CImage* currentImage = nullptr;
  std::map<std::u16string, COLORREF> groupColors;
  std::array<CImage, kWindowImageCount> spareImages;
  std::array<CImage, kWindowImageCount> previewPictures;
  std::array<CImage, 4> skinPictures;
  std::array<CImage, kWindowImageCount> cleanPictures;
  std::array<CImage, kWindowImageCount> sampleImages;
  std::array<CImage, kWindowImageCount> sampleSources;
  std::vector<std::vector<std::unique_ptr<EachImageContents>>> imageContents;

 protected:
  /// The colour of the first groupColors entry named groupName (any case); 0
  /// when none.
  COLORREF GetGroupColor(std::u16string_view groupName) const;
  /// Appends the list of one window, classifying pixels of currentImage.
  void ReadImage(_tagXMLNode* bitmapGroup);
  /// Deletes every record and empties imageContents.
  void RemoveImage();
  /// The position rectangle of a control entry (left, top, right, bottom);
  /// (0, 0, 0, 0) without a position entry. Right and bottom saturate at the
  /// 32-bit range.
  RECT GetButtonRect(const _tagXMLNode* control) const;
  /// Index of the control's "group" attribute (from attribute 2 on), or -1.
  std::int32_t IsGroupMember(const _tagXMLNode* control) const;
  /// The position rectangle of the control's group entry, or (-1, -1, -1, -1).
  RECT GetGroupRect(const _tagXMLNode* control) const;
};
