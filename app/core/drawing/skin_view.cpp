#include "app/core/drawing/skin_view.h"

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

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
  const std::u16string* text = element.attributeValueAt(index);
  return text ? parseDecimal(*text) : 0;
}

// A negative value counts from the far edge of the window.
std::int64_t resolved(std::int64_t value, std::int64_t reference) { return value < 0 ? value + reference : value; }

// Four attributes from `first` on as x, y, width, height, resolved against the window.
Box readBox(const _tagXMLNode& element, std::size_t first, std::int64_t windowW, std::int64_t windowH) {
  return Box{resolved(attributeNumber(element, first), windowW), resolved(attributeNumber(element, first + 1), windowH),
             resolved(attributeNumber(element, first + 2), windowW),
             resolved(attributeNumber(element, first + 3), windowH)};
}

bool isHidden(const _tagXMLNode& position) {
  const std::u16string* visible = position.attributeValueAt(4);
  return position.attributeCount() == 5 && visible && equalsIgnoreCase(*visible, u"false");
}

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

// Fills a rectangle, clipped once, row by row through the pitch.
void fillRect(CImage& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, COLORREF colour) {
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(x + w, image.GetWidth());
  const std::int64_t bottom = std::min<std::int64_t>(y + h, image.GetHeight());
  if (left >= right || top >= bottom) return;
  const std::int32_t bytes = image.GetBPP() / 8;
  for (std::int64_t row = top; row < bottom; ++row) {
    std::uint8_t* p = image.GetBits() + row * image.GetPitch() + left * bytes;
    for (std::int64_t col = left; col < right; ++col, p += bytes) {
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  }
}

// ---------------------------------------------------------------------------
// Window names on the contact sheet: a 5 x 7 capital font, one byte per row,
// bit 4 the leftmost pixel.

constexpr std::int32_t kGlyphWidth = 5;
constexpr std::int32_t kGlyphHeight = 7;
constexpr std::int32_t kGlyphAdvance = kGlyphWidth + 1;

using Glyph = std::array<std::uint8_t, kGlyphHeight>;

constexpr std::array<Glyph, 26> kLetters = {{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
}};

constexpr std::array<Glyph, 10> kDigits = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
}};

constexpr Glyph kUnderscore = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F};
constexpr Glyph kBlank = {};
// Any other character: an open box, so that a name's length still shows.
constexpr Glyph kUnknown = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

const Glyph& glyphOf(char c) {
  if (c >= 'a' && c <= 'z') return kLetters[static_cast<std::size_t>(c - 'a')];
  if (c >= 'A' && c <= 'Z') return kLetters[static_cast<std::size_t>(c - 'A')];
  if (c >= '0' && c <= '9') return kDigits[static_cast<std::size_t>(c - '0')];
  if (c == '_') return kUnderscore;
  if (c == ' ') return kBlank;
  return kUnknown;
}

std::int32_t labelWidth(std::string_view text) {
  return text.empty() ? 0 : static_cast<std::int32_t>(text.size()) * kGlyphAdvance - 1;
}

void drawLabel(CImage& image, std::int32_t x, std::int32_t y, std::string_view text, COLORREF colour) {
  for (const char c : text) {
    const Glyph& glyph = glyphOf(c);
    for (std::int32_t row = 0; row < kGlyphHeight; ++row) {
      for (std::int32_t col = 0; col < kGlyphWidth; ++col) {
        if (glyph[static_cast<std::size_t>(row)] & (0x10 >> col)) fillRect(image, x + col, y + row, 1, 1, colour);
      }
    }
    x += kGlyphAdvance;
  }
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

std::string unpackReason(std::int32_t status) {
  switch (status) {
    case PACKWELL_ERR_ARCHIVE:
      return "it is not a ZIP archive, or it is truncated or damaged";
    case PACKWELL_ERR_UNSAFE_ENTRY:
      return "it holds an entry that may not be unpacked (an absolute path, \"..\", a link or a device)";
    case PACKWELL_ERR_LIMIT:
      return "it holds more entries or bytes than the archive component unpacks";
    case PACKWELL_ERR_TARGET:
      return "the temporary folder cannot be written";
    case PACKWELL_ERR_PATH:
      return "its path is too long for the archive component";
    default:
      return "the archive component failed with status " + std::to_string(status);
  }
}

}  // namespace

std::string FormatSkinFinding(const SkinFinding& finding) { return finding.window + ": " + finding.message; }

CImage DrawSkinWindow(std::int32_t windowIndex, const _tagXMLNode& layoutRoot, const CImage& sheet,
                      std::vector<SkinFinding>* findings) {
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

    const Entry* firstState = nullptr;
    bool hasState = false;
    for (std::size_t j = 1; j < control.childCount(); ++j) {
      const _tagXMLAttribute* bitmap = control.children[j]->attributeAt(0);
      if (!bitmap || bitmap->name != u"bitmap") continue;
      const auto found = byName.find(bitmap->value);
      const Entry* entry = found == byName.end() ? nullptr : &entries[found->second];
      if (!entry) report.missingEntry(name, printable(bitmap->value));
      if (!hasState) firstState = entry;
      hasState = true;
    }
    if (isHidden(*position) || !firstState) continue;

    const Box place = readBox(*position, 0, windowW, windowH);
    if (place.empty()) {
      report.emptyControl(name, place);
      continue;
    }
    if (!place.inside(windowW, windowH)) report.controlOutside(name, place, windowW, windowH);
    const Box& state = firstState->box;
    sheet.copyBlock(image, place.x, place.y, std::min(place.w, state.w), std::min(place.h, state.h), state.x, state.y);
  }
  return image;
}

SkinContactSheet MakeSkinContactSheet(const std::vector<SkinWindowView>& windows) {
  SkinContactSheet sheet;
  if (windows.empty()) return sheet;
  const std::int64_t frameTop = kMargin + kGlyphHeight + kLabelGap;
  std::int64_t width = kMargin;
  std::int64_t height = 0;
  for (const SkinWindowView& window : windows) {
    width += std::max<std::int64_t>(window.image.GetWidth() + 2, labelWidth(window.name)) + kMargin;
    height = std::max<std::int64_t>(height, frameTop + window.image.GetHeight() + 2 + kMargin);
  }
  if (width > kMaxImageSide || height > kMaxImageSide ||
      !sheet.image.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 24))
    return SkinContactSheet();

  fillRect(sheet.image, 0, 0, width, height, kBackdrop);
  std::int32_t x = kMargin;
  for (const SkinWindowView& window : windows) {
    const std::int32_t w = window.image.GetWidth();
    const std::int32_t h = window.image.GetHeight();
    drawLabel(sheet.image, x, kMargin, window.name, kLabelColour);
    fillRect(sheet.image, x, frameTop, w + 2, h + 2, kSeparator);
    const POINT place{x + 1, static_cast<std::int32_t>(frameTop) + 1};
    window.image.BitBlt(sheet.image, place.x, place.y, w, h);
    sheet.places.push_back(place);
    x += std::max(w + 2, labelWidth(window.name)) + kMargin;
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
  if (unpacked != PACKWELL_OK) return fail(SkinViewStatus::kUnpackFailed, package, unpackReason(unpacked));
  return view(folder.path(), package.stem(), package);
}

SkinViewStatus SkinView::loadFolder(const fs::path& folder) {
  reset();
  return view(folder, (folder / "").parent_path().filename(), folder);
}

SkinViewStatus SkinView::view(const fs::path& folder, const fs::path& fallbackName, const fs::path& source) {
  for (std::size_t index = 0; index < kSkinLayoutNames.size(); ++index) {
    const std::string name(kSkinLayoutNames[index]);
    const std::string layoutFile = name + ".xml";
    const std::optional<fs::path> layoutPath = findFile(folder, layoutFile);
    if (index >= static_cast<std::size_t>(kSkinWindowCount)) {
      if (!layoutPath) addFileFinding(findings_, SkinFindingKind::kLayoutMissing, name, layoutFile, "is missing");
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

    _tagXMLNode root;
    if (!readLayout(*layoutPath, root)) {
      addFileFinding(findings_, SkinFindingKind::kLayoutDamaged, name, layoutFile, "cannot be read");
      continue;
    }
    CImage sheet;
    if (const ImageStatus loaded = sheet.Load(*bitmapPath); loaded != ImageStatus::kOk) {
      addFileFinding(findings_, SkinFindingKind::kBitmapUnreadable, name, bitmapFile,
                     std::string("cannot be read: ") + ImageStatusText(loaded));
      continue;
    }
    CImage image = DrawSkinWindow(static_cast<std::int32_t>(index), root, sheet, &findings_);
    if (!image.IsNull()) windows_.push_back(SkinWindowView{static_cast<std::int32_t>(index), name, std::move(image)});
  }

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
