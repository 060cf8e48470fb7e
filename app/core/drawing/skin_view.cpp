#include "app/core/drawing/skin_view.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "app/core/drawing/pixel_font.h"
#include "engine/image/colour.h"
#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// Entries before the first state image of the lyric and playlist windows: the
// pieces of the window face, which has no single background entry.
constexpr std::size_t kLyricFaceEntries = 17;
constexpr std::size_t kPlaylistFaceEntries = 9;

// Names longer than this are cut in messages; layouts are user-editable.
constexpr std::size_t kMaxPrintedName = 64;

// ---------------------------------------------------------------------------
// Layout values. Sums of two 32-bit values are held in 64 bits, so saturated
// numbers from a damaged file cannot overflow.

struct Box {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  bool inside(std::int64_t width, std::int64_t height) const {
    return x >= 0 && y >= 0 && x + w <= width && y + h <= height;
  }
  bool meets(std::int64_t width, std::int64_t height) const {
    return x < width && y < height && x + w > 0 && y + h > 0;
  }
};

std::int64_t attributeNumber(const _tagXMLNode& element, std::size_t index) {
  return layout_schema::intAttribute(&element, index);
}

// A negative value counts from the far edge of the window.
std::int64_t resolved(std::int64_t value, std::int64_t reference) { return value < 0 ? value + reference : value; }

// Four attributes from `first` on as x, y, width, height, resolved against the window.
Box readBox(const _tagXMLNode& element, std::size_t first, std::int64_t windowW, std::int64_t windowH) {
  return Box{resolved(attributeNumber(element, first), windowW), resolved(attributeNumber(element, first + 1), windowH),
             resolved(attributeNumber(element, first + 2), windowW),
             resolved(attributeNumber(element, first + 3), windowH)};
}

bool isHidden(const _tagXMLNode& position) { return layout_schema::isHiddenPosition(&position); }

// ---------------------------------------------------------------------------
// Findings: every message is made here.

std::string printable(std::u16string_view text) {
  std::u16string cut(text.substr(0, kMaxPrintedName));
  // Names go to a terminal: no control characters (C0, DEL, C1).
  for (char16_t& c : cut) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) c = u'?';
  }
  std::string out = Utf16ToUtf8(cut);
  if (text.size() > kMaxPrintedName) out += "...";
  return out;
}

std::string sizeText(std::int64_t w, std::int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

std::string boxText(const Box& box) {
  return "(" + std::to_string(box.x) + ", " + std::to_string(box.y) + ") " + sizeText(box.w, box.h);
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

class FindingSink {
 public:
  FindingSink(std::vector<SkinFinding>* findings, std::string window)
      : findings_(findings), window_(std::move(window)) {}

  void add(SkinFindingKind kind, std::string subject, std::string message) const {
    if (findings_) findings_->push_back(SkinFinding{kind, window_, std::move(subject), std::move(message)});
  }

  void noWindowEntry() const { add(SkinFindingKind::kLayoutDamaged, {}, "the layout has no window entry"); }
  void unusableSize(std::int64_t w, std::int64_t h) const {
    add(SkinFindingKind::kWindowUnusable, {},
        "the window size " + sizeText(w, h) + " is empty or larger than " + std::to_string(kMaxSkinWindowSide) +
            " on a side; the window is not drawn");
  }
  void noBackground() const {
    add(SkinFindingKind::kLayoutDamaged, {}, "the layout has no background entry; the window is drawn on black");
  }
  void sizeMismatch(std::int64_t w, std::int64_t h, const std::string& entry, const Box& background) const {
    const std::string what = entry.empty() ? "the window face" : "its background entry " + quoted(entry);
    add(SkinFindingKind::kWindowSizeMismatch, entry,
        "the window is " + sizeText(w, h) + " but " + what + " is " + sizeText(background.w, background.h));
  }
  void emptyEntry(const std::string& entry, const Box& box) const {
    add(SkinFindingKind::kEmptyRectangle, entry, "bitmap entry " + quoted(entry) + " has no area: " + boxText(box));
  }
  void entryOutside(const std::string& entry, const Box& box, const CImage& sheet) const {
    add(SkinFindingKind::kEntryOutsideSheet, entry,
        "bitmap entry " + quoted(entry) + " at " + boxText(box) + " lies " +
            (box.meets(sheet.GetWidth(), sheet.GetHeight()) ? "partly" : "wholly") + " outside the " +
            sizeText(sheet.GetWidth(), sheet.GetHeight()) + " bitmap");
  }
  void missingEntry(const std::string& control, const std::string& entry) const {
    add(SkinFindingKind::kMissingBitmapEntry, control,
        "control " + quoted(control) + " names bitmap entry " + quoted(entry) + ", which the layout lacks");
  }
  void emptyControl(const std::string& control, const Box& box) const {
    add(SkinFindingKind::kEmptyRectangle, control, "control " + quoted(control) + " has no area: " + boxText(box));
  }
  void controlOutside(const std::string& control, const Box& box, std::int64_t w, std::int64_t h) const {
    add(SkinFindingKind::kControlOutsideWindow, control,
        "control " + quoted(control) + " at " + boxText(box) + " lies " + (box.meets(w, h) ? "partly" : "wholly") +
            " outside the " + sizeText(w, h) + " window");
  }

 private:
  std::vector<SkinFinding>* findings_;
  std::string window_;
};

void addFileFinding(std::vector<SkinFinding>& findings, SkinFindingKind kind, const std::string& window,
                    const std::string& file, const std::string& reason) {
  findings.push_back(SkinFinding{kind, window, {}, quoted(file) + " " + reason});
}

// ---------------------------------------------------------------------------
// Drawing.

struct Entry {
  std::u16string_view name;
  Box box;
};

std::string windowName(std::int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < kSkinLayoutNames.size())
    return std::string(kSkinLayoutNames[static_cast<std::size_t>(index)]);
  return "window " + std::to_string(index);
}

std::string controlName(const _tagXMLNode& control, std::size_t position) {
  const std::u16string* name = control.attributeValueAt(0);
  if (!name || name->empty()) return "#" + std::to_string(position);
  return printable(*name);
}

// The rectangle the window's background is cut from: entry 0, or for the
// lyric and playlist windows the union of their face pieces.
std::optional<Box> backgroundBox(std::int32_t windowIndex, const std::vector<Entry>& entries) {
  std::size_t faceEntries = 0;
  if (windowIndex == 2) faceEntries = kLyricFaceEntries;
  if (windowIndex == 3) faceEntries = kPlaylistFaceEntries;
  if (faceEntries == 0) {
    if (entries.empty()) return std::nullopt;
    return entries.front().box;
  }
  std::optional<Box> face;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  for (std::size_t i = 0; i < std::min(faceEntries, entries.size()); ++i) {
    const Box& b = entries[i].box;
    if (b.empty()) continue;
    if (!face) {
      face = Box{b.x, b.y, 0, 0};
      right = b.x + b.w;
      bottom = b.y + b.h;
    }
    face->x = std::min(face->x, b.x);
    face->y = std::min(face->y, b.y);
    right = std::max(right, b.x + b.w);
    bottom = std::max(bottom, b.y + b.h);
  }
  if (face) {
    face->w = right - face->x;
    face->h = bottom - face->y;
  }
  return face;
}

constexpr COLORREF kBackdrop = RGB(128, 128, 128);
constexpr COLORREF kSeparator = RGB(0, 0, 0);
constexpr COLORREF kLabelColour = RGB(255, 255, 255);
constexpr std::int32_t kMargin = 8;
constexpr std::int32_t kLabelGap = 3;

// ---------------------------------------------------------------------------
// Files of an unpacked skin.

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. Entries are never links (the component
// refuses them), and remove_all does not follow links anyway.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (base / "mirelo-skin-view-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The file of that name in the folder, matched without regard to case; none
// when it is missing or not a regular file.
std::optional<fs::path> findFile(const fs::path& folder, const std::string& name) {
  const fs::path path = ResolvePath(folder / name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

// A layout parsed into `root`; false when the file cannot be read.
bool readLayout(const fs::path& file, _tagXMLNode& root) {
  const std::optional<std::u16string> text = ReadTextFile(EnginePath(file));
  if (!text) return false;
  ParseLayoutText(*text, &root);
  return true;
}

// ---------------------------------------------------------------------------
// Sliders, the analyser and sample texts.

bool isKind(const _tagXMLNode& control, std::u16string_view kind) {
  const std::u16string* value = control.attributeValueAt(1);
  return value && equalsIgnoreCase(*value, kind);
}

const _tagXMLNode* childNamed(const _tagXMLNode& control, std::u16string_view element) {
  for (const auto& child : control.children) {
    if (child->name == element) return child.get();
  }
  return nullptr;
}

// A six-digit colour text, red first; none for anything else.
std::optional<COLORREF> colourText(const std::u16string* text) {
  if (!text || text->size() != 6) return std::nullopt;
  for (const char16_t c : *text) {
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex) return std::nullopt;
  }
  return HexToColor(*text);
}

// The value of the first property child named `property` (any case).
std::optional<COLORREF> propertyColour(const _tagXMLNode& control, std::u16string_view property) {
  for (const auto& child : control.children) {
    const std::u16string* name = child->attributeValueAt(0);
    if (name && equalsIgnoreCase(*name, property)) return colourText(child->attributeValueAt(2));
  }
  return std::nullopt;
}

std::int64_t propertyNumber(const _tagXMLNode& control, std::u16string_view property, std::int64_t fallback) {
  for (const auto& child : control.children) {
    const std::u16string* name = child->attributeValueAt(0);
    if (name && equalsIgnoreCase(*name, property)) {
      const std::u16string* value = child->attributeValueAt(2);
      return value ? parseDecimal(*value) : fallback;
    }
  }
  return fallback;
}

RECT rectOf(const Box& box) {
  return RECT{static_cast<std::int32_t>(std::clamp<std::int64_t>(box.x, -kMaxSkinWindowSide, 2 * kMaxSkinWindowSide)),
              static_cast<std::int32_t>(std::clamp<std::int64_t>(box.y, -kMaxSkinWindowSide, 2 * kMaxSkinWindowSide)),
              static_cast<std::int32_t>(std::clamp<std::int64_t>(box.x + box.w, -kMaxSkinWindowSide, 2 * kMaxSkinWindowSide)),
              static_cast<std::int32_t>(std::clamp<std::int64_t>(box.y + box.h, -kMaxSkinWindowSide, 2 * kMaxSkinWindowSide))};
}

// The player's sample texts, in the drawing's font.
constexpr std::string_view kSampleTitle = "MIRELO - SAMPLE TRACK";
constexpr std::string_view kSampleLyrics[] = {"THE RIVER KEEPS ITS SONG", "UNDER A PAPER MOON",
                                              "WE WALK THE LONG WAY HOME", "LIGHTS ON THE WATER",
                                              "AND THE NIGHT GOES ON",     "SING IT ONCE AGAIN",
                                              "UNTIL THE MORNING"};
constexpr std::string_view kSampleRows[] = {"1. MORNING TRAIN  3:41", "2. PAPER MOON  4:05",  "3. BLUE HOUR  3:12",
                                            "4. LONG WAY HOME  5:20", "5. SLOW RIVER  2:58", "6. NIGHT BUS  4:44",
                                            "7. LAST LIGHT  3:33",    "8. OPEN ROAD  4:10",  "9. HOMEWARD  3:27"};

void addText(std::vector<SampleText>& texts, const _tagXMLNode& control, std::string_view text, const Box& box,
             std::optional<COLORREF> colour) {
  if (!colour || box.empty()) return;
  const std::u16string* name = control.attributeValueAt(0);
  texts.push_back(SampleText{name ? *name : std::u16string(), std::string(text), rectOf(box), *colour, false, {}});
}

// Lines of `lineHeight` stacked from the area's top; the middle one focused.
template <typename Line>
void addLines(std::vector<SampleText>& texts, const _tagXMLNode& control, const Box& area, std::int64_t lineHeight,
              std::span<const std::string_view> samples, Line line) {
  if (area.empty() || lineHeight <= 0) return;
  const std::int64_t count = std::min<std::int64_t>(area.h / lineHeight, static_cast<std::int64_t>(samples.size()));
  const std::int64_t top = area.y + (area.h - count * lineHeight) / 2;
  for (std::int64_t i = 0; i < count; ++i) {
    SampleText text;
    const std::u16string* name = control.attributeValueAt(0);
    text.control = name ? *name : std::u16string();
    text.text = std::string(samples[static_cast<std::size_t>(i)]);
    text.area = rectOf(Box{area.x, top + i * lineHeight, area.w, lineHeight});
    text.focused = i == count / 2;
    if (!line(text)) continue;
    texts.push_back(std::move(text));
  }
}

// Sample bar heights of the analyser, in sixteenths of its height.
constexpr int kBarHeights[] = {9, 13, 15, 12, 10, 11, 8, 9, 7, 6, 8, 5, 4, 5, 3, 2};

void drawAnalyser(CImage& image, const _tagXMLNode& control, const Box& box) {
  if (box.empty()) return;
  // Bar colours stand in property children 5 to 14, bottom to top.
  std::vector<COLORREF> colours;
  for (std::size_t k = 5; k <= 14; ++k) {
    const _tagXMLNode* child = control.childAt(k);
    if (const std::optional<COLORREF> c = child ? colourText(child->attributeValueAt(2)) : std::nullopt)
      colours.push_back(*c);
  }
  if (colours.empty()) return;
  const std::int64_t bars = std::size(kBarHeights);
  const std::int64_t pitch = std::max<std::int64_t>(box.w / bars, 2);
  for (std::int64_t b = 0; b < bars && (b + 1) * pitch <= box.w; ++b) {
    const std::int64_t height = box.h * kBarHeights[b] / 16;
    for (std::int64_t row = 0; row < height; ++row) {
      const std::size_t level =
          static_cast<std::size_t>(row * static_cast<std::int64_t>(colours.size()) / std::max<std::int64_t>(box.h, 1));
      FillPixels(image, box.x + b * pitch, box.y + box.h - 1 - row, pitch - 1, 1,
                 colours[std::min(level, colours.size() - 1)]);
    }
  }
}

// The filled part up to the thumb and the thumb, over the track already
// drawn. Nothing is read outside the sheet (copyBlock clips).
void drawSlider(CImage& image, const CImage& sheet, const _tagXMLNode& control, const Box& place,
                const std::vector<Entry>& entries, const std::unordered_map<std::u16string_view, std::size_t>& byName,
                const SkinDrawOptions& options, const ControlLook& look) {
  const auto entryOf = [&](std::u16string_view element) -> const Entry* {
    const _tagXMLNode* child = childNamed(control, element);
    const std::u16string* name = child ? child->attributeValueAt(0) : nullptr;
    if (!name) return nullptr;
    const auto found = byName.find(*name);
    return found == byName.end() ? nullptr : &entries[found->second];
  };
  const double fraction = look.slider ? std::clamp(*look.slider, 0.0, 1.0) : options.atRest ? 0.0 : options.sliderPosition;
  const Entry* thumb = entryOf(u"thumb");
  const Entry* thumbDown = look.held ? entryOf(u"thumbDown") : nullptr;
  const RECT slider = rectOf(place);
  const RECT at = thumb ? SliderThumbRect(slider, SIZE{static_cast<std::int32_t>(std::min<std::int64_t>(thumb->box.w, kMaxSkinWindowSide)),
                                                          static_cast<std::int32_t>(std::min<std::int64_t>(thumb->box.h, kMaxSkinWindowSide))},
                                          fraction)
                        : SliderThumbRect(slider, SIZE{0, 0}, fraction);
  if (const Entry* advanced = entryOf(u"advanced"); advanced && fraction > 0) {
    const bool across = place.w >= place.h;
    if (across) {
      const std::int64_t filled = std::min<std::int64_t>((at.left + at.right) / 2 - place.x, std::min(place.w, advanced->box.w));
      if (filled > 0)
        sheet.copyBlock(image, place.x, place.y, filled, std::min(place.h, advanced->box.h), advanced->box.x, advanced->box.y);
    } else {
      // Upright sliders fill from the bottom up to the thumb.
      const std::int64_t from = std::max<std::int64_t>((at.top + at.bottom) / 2 - place.y, 0);
      const std::int64_t height = std::min(place.h, advanced->box.h) - from;
      if (height > 0)
        sheet.copyBlock(image, place.x, place.y + from, std::min(place.w, advanced->box.w), height, advanced->box.x,
                        advanced->box.y + from);
    }
  }
  // A held thumb shows its pressed image where the thumb stands.
  if (const Entry* shown = thumbDown && !thumbDown->box.empty() ? thumbDown : thumb; shown && !shown->box.empty())
    sheet.copyBlock(image, at.left, at.top, shown->box.w, shown->box.h, shown->box.x, shown->box.y);
}

}  // namespace

std::string FormatSkinFinding(const SkinFinding& finding) { return finding.window + ": " + finding.message; }

RECT SampleTextBand(const RECT& area) {
  // As DrawPixelTextIn places a line: two pixels in, rows centred.
  const std::int32_t top = area.top + (area.bottom - area.top - kPixelFontHeight) / 2;
  return RECT{std::min(area.left + 2, area.right), std::max(top, area.top), std::max(area.right - 2, area.left),
              std::min(top + kPixelFontHeight, area.bottom)};
}

RECT SliderThumbRect(const RECT& slider, SIZE thumb, double fraction) {
  const double f = std::clamp(fraction, 0.0, 1.0);
  const std::int64_t w = std::int64_t{slider.right} - slider.left;
  const std::int64_t h = std::int64_t{slider.bottom} - slider.top;
  std::int64_t x = slider.left, y = slider.top;
  if (w >= h) {
    x += static_cast<std::int64_t>(std::lround(static_cast<double>(std::max<std::int64_t>(w - thumb.cx, 0)) * f));
    y += (h - thumb.cy) / 2;
  } else {
    y += static_cast<std::int64_t>(std::lround(static_cast<double>(std::max<std::int64_t>(h - thumb.cy, 0)) * f));
    x += (w - thumb.cx) / 2;
  }
  return rectOf(Box{x, y, thumb.cx, thumb.cy});
}

std::optional<COLORREF> DisplayTextColour(const _tagXMLNode& control) {
  const _tagXMLNode* colour = control.childAt(2);
  return colour ? colourText(colour->attributeValueAt(2)) : std::nullopt;
}

std::vector<SampleText> SampleTextsOf(std::int32_t windowIndex, const _tagXMLNode& layoutRoot, SIZE window) {
  std::vector<SampleText> texts;
  const _tagXMLNode* controls = layoutRoot.childAt(1);
  if (!controls) return texts;
  for (std::size_t i = 1; i < controls->childCount(); ++i) {
    const _tagXMLNode& control = *controls->children[i];
    const _tagXMLNode* position = control.childAt(0);
    const std::u16string* name = control.attributeValueAt(0);
    if (!position || !name || isHidden(*position)) continue;
    const Box box = readBox(*position, 0, window.cx, window.cy);
    const auto is = [&](std::u16string_view n) { return equalsIgnoreCase(*name, n); };
    switch (windowIndex) {
      case 0:
        if (is(u"Display")) addText(texts, control, kSampleTitle, box, DisplayTextColour(control));
        if (is(u"DispBitrate")) addText(texts, control, "128K", box, DisplayTextColour(control));
        if (is(u"DispFreq")) addText(texts, control, "44KHZ", box, DisplayTextColour(control));
        if (is(u"DispTime")) addText(texts, control, "01:23", box, DisplayTextColour(control));
        break;
      case 1:
        if (is(u"StaticEQName")) addText(texts, control, "FLAT", box, DisplayTextColour(control));
        break;
      case 2:
        if (*name == u"LyricCustomControl") {
          const std::optional<COLORREF> font = propertyColour(control, u"FontColor[0]");
          const std::optional<COLORREF> focus = propertyColour(control, u"HighlightColor[0]");
          addLines(texts, control, box, 14, kSampleLyrics, [&](SampleText& t) {
            const std::optional<COLORREF> c = t.focused && focus ? focus : font;
            if (!c) return false;
            t.colour = *c;
            return true;
          });
        }
        break;
      case 3:
        if (*name == u"Playlist") {
          const std::optional<COLORREF> font = propertyColour(control, u"FontColor[0]");
          const std::optional<COLORREF> focus = propertyColour(control, u"NameActivateColor[0]");
          const std::optional<COLORREF> band = propertyColour(control, u"HighlightColor[0]");
          const std::int64_t rowHeight = std::clamp<std::int64_t>(propertyNumber(control, u"ItemHeight", 13), 9, 64);
          addLines(texts, control, box, rowHeight, kSampleRows, [&](SampleText& t) {
            const std::optional<COLORREF> c = t.focused && focus ? focus : font;
            if (!c) return false;
            t.colour = *c;
            if (t.focused) t.band = band;
            return true;
          });
        }
        if (is(u"TotalTime")) addText(texts, control, "41:50", box, propertyColour(control, u"FontColor"));
        break;
      case 4:
        if (is(u"Display")) addText(texts, control, kSampleTitle, box, DisplayTextColour(control));
        break;
      case 5:
        if (is(u"Display")) {
          const _tagXMLNode* colour = control.childAt(3);
          addText(texts, control, kSampleTitle, box, colour ? colourText(colour->attributeValueAt(0)) : std::nullopt);
        }
        break;
      case 6:
      case 7:
        if (*name == u"StaticTitle") addText(texts, control, "MIRELO", box, DisplayTextColour(control));
        break;
      default:
        break;
    }
  }
  return texts;
}

CImage DrawSkinWindow(std::int32_t windowIndex, const _tagXMLNode& layoutRoot, const CImage& sheet,
                      std::vector<SkinFinding>* findings, const SkinDrawOptions& options,
                      std::vector<SampleText>* texts, const std::vector<ControlLook>* looks) {
  const FindingSink report(findings, windowName(windowIndex));
  const _tagXMLNode* controls = layoutRoot.childAt(1);
  const _tagXMLNode* windowEntry = controls ? controls->childAt(0) : nullptr;
  const _tagXMLNode* windowPosition = windowEntry ? windowEntry->childAt(0) : nullptr;
  if (!windowPosition) {
    report.noWindowEntry();
    return CImage();
  }
  // A negative window size would count from its own far edge: still negative.
  const std::int64_t windowW = attributeNumber(*windowPosition, 2);
  const std::int64_t windowH = attributeNumber(*windowPosition, 3);
  CImage image;
  if (windowW <= 0 || windowH <= 0 || windowW > kMaxSkinWindowSide || windowH > kMaxSkinWindowSide ||
      !image.Create(static_cast<std::int32_t>(windowW), static_cast<std::int32_t>(windowH), 24)) {
    report.unusableSize(windowW, windowH);
    return CImage();
  }

  // Every entry is checked once; lookups by name take the first entry of that
  // name, exactly as written.
  std::vector<Entry> entries;
  std::unordered_map<std::u16string_view, std::size_t> byName;
  if (const _tagXMLNode* list = layoutRoot.childAt(0); const _tagXMLNode* group = list ? list->childAt(0) : nullptr) {
    entries.reserve(group->childCount());
    for (const std::unique_ptr<_tagXMLNode>& child : group->children) {
      const std::u16string* name = child->attributeValueAt(0);
      Entry entry{name ? std::u16string_view(*name) : std::u16string_view(), readBox(*child, 1, windowW, windowH)};
      byName.emplace(entry.name, entries.size());
      entries.push_back(entry);
      if (entry.box.empty()) {
        report.emptyEntry(printable(entry.name), entry.box);
      } else if (!entry.box.inside(sheet.GetWidth(), sheet.GetHeight())) {
        report.entryOutside(printable(entry.name), entry.box, sheet);
      }
    }
  }

  if (const std::optional<Box> background = backgroundBox(windowIndex, entries)) {
    const bool face = windowIndex == 2 || windowIndex == 3;
    if (background->w != windowW || background->h != windowH)
      report.sizeMismatch(windowW, windowH, face ? std::string() : printable(entries.front().name), *background);
    sheet.copyBlock(image, 0, 0, windowW, windowH, background->x, background->y);
  } else {
    report.noBackground();
  }

  // Control 0 is the window entry itself.
  for (std::size_t i = 1; controls && i < controls->childCount(); ++i) {
    const _tagXMLNode& control = *controls->children[i];
    const _tagXMLNode* position = control.childAt(0);
    if (!position) continue;
    const std::string name = controlName(control, i);

    const ControlLook look = looks && i < looks->size() ? (*looks)[i] : ControlLook{};
    const Entry* firstState = nullptr;
    const Entry* lookState = nullptr;
    std::size_t stateCount = 0;
    for (std::size_t j = 1; j < control.childCount(); ++j) {
      const _tagXMLAttribute* bitmap = control.children[j]->attributeAt(0);
      if (!bitmap || bitmap->name != u"bitmap") continue;
      const auto found = byName.find(bitmap->value);
      const Entry* entry = found == byName.end() ? nullptr : &entries[found->second];
      if (!entry) report.missingEntry(name, printable(bitmap->value));
      if (stateCount == 0) firstState = entry;
      if (stateCount == look.state) lookState = entry;
      ++stateCount;
    }
    if (isHidden(*position) || !firstState) continue;

    const Box place = readBox(*position, 0, windowW, windowH);
    if (place.empty()) {
      report.emptyControl(name, place);
      continue;
    }
    if (!place.inside(windowW, windowH)) report.controlOutside(name, place, windowW, windowH);
    const Box& state = (lookState && !isKind(control, u"Slider") ? lookState : firstState)->box;
    sheet.copyBlock(image, place.x, place.y, std::min(place.w, state.w), std::min(place.h, state.h), state.x, state.y);
    if (isKind(control, u"Slider")) drawSlider(image, sheet, control, place, entries, byName, options, look);
  }

  if (!options.atRest) {
    for (std::size_t i = 1; controls && i < controls->childCount(); ++i) {
      const _tagXMLNode& control = *controls->children[i];
      const _tagXMLNode* position = control.childAt(0);
      const std::u16string* name = control.attributeValueAt(0);
      if (position && name && !isHidden(*position) && equalsIgnoreCase(*name, u"Spectrum"))
        drawAnalyser(image, control, readBox(*position, 0, windowW, windowH));
    }
  }
  if (!options.atRest && options.texts) {
    const std::vector<SampleText> shown =
        SampleTextsOf(windowIndex, layoutRoot, SIZE{static_cast<std::int32_t>(windowW), static_cast<std::int32_t>(windowH)});
    for (const SampleText& text : shown) {
      if (text.band)
        FillPixels(image, text.area.left, text.area.top, text.area.right - text.area.left,
                   text.area.bottom - text.area.top, *text.band);
      const bool centred = windowIndex == 2;
      DrawPixelTextIn(image, text.area, text.text, text.colour, centred);
    }
    if (texts) texts->insert(texts->end(), shown.begin(), shown.end());
  }
  return image;
}

std::vector<SkinWindowView> DrawSkinFiles(const SkinFiles& files, const SkinDrawOptions& options,
                                          std::vector<SkinFinding>* findings) {
  std::vector<SkinWindowView> windows;
  for (std::size_t index = 0; index < kSkinLayoutNames.size(); ++index) {
    if (!files.present[index]) continue;
    // The band's other forms are drawn from the band's bitmap.
    const bool bandForm = index == 7 || index == 10 || index == 11;
    if (index >= static_cast<std::size_t>(kSkinWindowCount) && !bandForm) continue;
    const CImage& sheet = files.bitmaps[bandForm ? 6 : index];
    if (sheet.IsNull()) continue;
    SkinWindowView view{static_cast<std::int32_t>(index), std::string(kSkinLayoutNames[index]), CImage(), {}};
    view.image = DrawSkinWindow(view.index, files.layouts->layoutRoots[index], sheet, findings, options, &view.texts);
    if (!view.image.IsNull()) windows.push_back(std::move(view));
  }
  return windows;
}

SkinContactSheet MakeSkinContactSheet(const std::vector<SkinWindowView>& windows) {
  SkinContactSheet sheet;
  if (windows.empty()) return sheet;
  const std::int64_t frameTop = kMargin + kPixelFontHeight + kLabelGap;
  std::int64_t width = kMargin;
  std::int64_t height = 0;
  for (const SkinWindowView& window : windows) {
    width += std::max<std::int64_t>(window.image.GetWidth() + 2, PixelTextWidth(window.name)) + kMargin;
    height = std::max<std::int64_t>(height, frameTop + window.image.GetHeight() + 2 + kMargin);
  }
  if (width > kMaxImageSide || height > kMaxImageSide ||
      !sheet.image.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 24))
    return SkinContactSheet();

  FillPixels(sheet.image, 0, 0, width, height, kBackdrop);
  std::int32_t x = kMargin;
  for (const SkinWindowView& window : windows) {
    const std::int32_t w = window.image.GetWidth();
    const std::int32_t h = window.image.GetHeight();
    DrawPixelText(sheet.image, x, kMargin, window.name, kLabelColour);
    FillPixels(sheet.image, x, frameTop, w + 2, h + 2, kSeparator);
    const POINT place{x + 1, static_cast<std::int32_t>(frameTop) + 1};
    window.image.BitBlt(sheet.image, place.x, place.y, w, h);
    sheet.places.push_back(place);
    x += std::max(w + 2, PixelTextWidth(window.name)) + kMargin;
  }
  return sheet;
}

SkinContactSheet MakeSkinDockSheet(const std::vector<SkinWindowView>& windows) {
  SkinContactSheet sheet;
  if (windows.empty()) return sheet;
  const auto columnOf = [](std::int32_t index) { return index == 0 || index == 1 || index == 3 ? 0 : index == 2 ? 1 : 2; };
  const std::int64_t labelHeight = kPixelFontHeight + kLabelGap;
  // Column widths and heights: each window is its label, its framed picture
  // and a margin.
  std::array<std::int64_t, 3> widths{}, heights{};
  for (const SkinWindowView& window : windows) {
    const std::size_t column = static_cast<std::size_t>(columnOf(window.index));
    widths[column] = std::max<std::int64_t>(widths[column], std::max<std::int64_t>(window.image.GetWidth() + 2,
                                                                                   PixelTextWidth(window.name)));
    heights[column] += labelHeight + window.image.GetHeight() + 2 + kMargin;
  }
  std::array<std::int64_t, 3> lefts{};
  std::int64_t width = kMargin;
  for (std::size_t c = 0; c < 3; ++c) {
    lefts[c] = width;
    if (widths[c] > 0) width += widths[c] + kMargin;
  }
  const std::int64_t height = kMargin + *std::max_element(heights.begin(), heights.end());
  if (width > kMaxImageSide || height > kMaxImageSide ||
      !sheet.image.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 24))
    return SkinContactSheet();

  FillPixels(sheet.image, 0, 0, width, height, kBackdrop);
  std::array<std::int64_t, 3> tops{kMargin, kMargin, kMargin};
  for (const SkinWindowView& window : windows) {
    const std::size_t column = static_cast<std::size_t>(columnOf(window.index));
    const std::int32_t x = static_cast<std::int32_t>(lefts[column]);
    const std::int32_t y = static_cast<std::int32_t>(tops[column]);
    const std::int32_t w = window.image.GetWidth();
    const std::int32_t h = window.image.GetHeight();
    DrawPixelText(sheet.image, x, y, window.name, kLabelColour);
    FillPixels(sheet.image, x, y + labelHeight, w + 2, h + 2, kSeparator);
    const POINT place{x + 1, y + static_cast<std::int32_t>(labelHeight) + 1};
    window.image.BitBlt(sheet.image, place.x, place.y, w, h);
    sheet.places.push_back(place);
    tops[column] += labelHeight + h + 2 + kMargin;
  }
  return sheet;
}

const SkinWindowView* SkinView::findWindow(std::string_view name) const {
  for (const SkinWindowView& window : windows_) {
    if (EqualsIgnoreAsciiCase(window.name, name)) return &window;
  }
  return nullptr;
}

void SkinView::reset() {
  status_ = SkinViewStatus::kNoWindow;
  errorMessage_.clear();
  skinName_.clear();
  windows_.clear();
  findings_.clear();
}

SkinViewStatus SkinView::fail(SkinViewStatus status, const fs::path& package, std::string detail) {
  const std::string file = quoted(package.string());
  switch (status) {
    case SkinViewStatus::kOk:
      errorMessage_.clear();
      break;
    case SkinViewStatus::kPackageMissing:
      errorMessage_ = "cannot open " + file + ": " + (detail.empty() ? "no such file" : detail);
      break;
    case SkinViewStatus::kComponentMissing:
      errorMessage_ =
          "cannot unpack " + file + ": the archive component " + PackwellLibrary::kFileName + " is not available";
      break;
    case SkinViewStatus::kNoTemporaryFolder:
      errorMessage_ = "cannot unpack " + file + ": no temporary folder can be made";
      break;
    case SkinViewStatus::kUnpackFailed:
      errorMessage_ = "cannot unpack " + file + ": " + detail;
      break;
    case SkinViewStatus::kNoWindow:
      errorMessage_ = file + " holds no window that can be drawn";
      break;
  }
  status_ = status;
  return status;
}

SkinViewStatus SkinView::load(const fs::path& package, const PackwellLibrary& archive) {
  reset();
  std::error_code ec;
  if (!fs::is_regular_file(package, ec))
    return fail(SkinViewStatus::kPackageMissing, package, fs::exists(package, ec) ? "not a file" : "no such file");
  if (!archive.canUnpack()) return fail(SkinViewStatus::kComponentMissing, package);
  const TemporaryFolder folder;
  if (folder.path().empty()) return fail(SkinViewStatus::kNoTemporaryFolder, package);
  const std::int32_t unpacked = archive.extract(package, folder.path());
  if (unpacked != PACKWELL_OK) return fail(SkinViewStatus::kUnpackFailed, package, PackwellUnpackReason(unpacked));
  return view(folder.path(), package.stem(), package);
}

SkinViewStatus SkinView::loadFolder(const fs::path& folder) {
  reset();
  return view(folder, (folder / "").parent_path().filename(), folder);
}

SkinViewStatus SkinView::view(const fs::path& folder, const fs::path& fallbackName, const fs::path& source) {
  files_ = SkinFiles();
  for (std::size_t index = 0; index < kSkinLayoutNames.size(); ++index) {
    const std::string name(kSkinLayoutNames[index]);
    const std::string layoutFile = name + ".xml";
    const std::optional<fs::path> layoutPath = findFile(folder, layoutFile);
    _tagXMLNode& root = files_.layouts->layoutRoots[index];
    if (index >= static_cast<std::size_t>(kSkinWindowCount)) {
      if (!layoutPath) {
        addFileFinding(findings_, SkinFindingKind::kLayoutMissing, name, layoutFile, "is missing");
      } else if (readLayout(*layoutPath, root)) {
        files_.present[index] = true;
      } else {
        addFileFinding(findings_, SkinFindingKind::kLayoutDamaged, name, layoutFile, "cannot be read");
      }
      continue;
    }

    const std::string bitmapFile = name + ".bmp";
    const std::optional<fs::path> bitmapPath = findFile(folder, bitmapFile);
    // A skin may leave a window out altogether (the save writes a layout only
    // with its bitmap), but never the main window.
    if (!layoutPath && (bitmapPath || index == 0))
      addFileFinding(findings_, SkinFindingKind::kLayoutMissing, name, layoutFile, "is missing");
    if (!layoutPath) continue;
    if (!bitmapPath) {
      addFileFinding(findings_, SkinFindingKind::kBitmapMissing, name, bitmapFile, "is missing");
      continue;
    }

    if (!readLayout(*layoutPath, root)) {
      addFileFinding(findings_, SkinFindingKind::kLayoutDamaged, name, layoutFile, "cannot be read");
      continue;
    }
    CImage& sheet = files_.bitmaps[index];
    if (const ImageStatus loaded = sheet.Load(*bitmapPath); loaded != ImageStatus::kOk) {
      sheet.Destroy();
      addFileFinding(findings_, SkinFindingKind::kBitmapUnreadable, name, bitmapFile,
                     std::string("cannot be read: ") + ImageStatusText(loaded));
      continue;
    }
    files_.present[index] = true;
  }
  windows_ = DrawSkinFiles(files_, options_, &findings_);

  skinName_ = printable(Utf8ToUtf16(fallbackName.string()));
  if (const std::optional<fs::path> config = findFile(folder, std::string(kSkinLayoutNames[12]) + ".xml")) {
    _tagXMLNode root;
    if (readLayout(*config, root)) {
      for (const std::size_t child : {std::size_t{4}, std::size_t{0}}) {
        const _tagXMLNode* element = root.childAt(child);
        const std::u16string* value = element ? element->attributeValueAt(0) : nullptr;
        if (value && !value->empty()) {
          skinName_ = printable(*value);
          break;
        }
      }
    }
  }
  if (windows_.empty()) return fail(SkinViewStatus::kNoWindow, source);
  status_ = SkinViewStatus::kOk;
  return status_;
}
