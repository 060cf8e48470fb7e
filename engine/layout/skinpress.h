#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/export.h"
#include "engine/layout/image_map.h"
#include "engine/layout/skin_data.h"
#include "engine/layout/window_color.h"
#include "engine/xml/xml_node.h"
#include "platform/geometry.h"

/// Window indexes of the layout set.
inline constexpr int kLayoutCount = 13;

/// Ordered map from a layout name to a root element; the map's user owns the
/// elements.
using LayoutMap = std::map<std::u16string, _tagXMLNode*>;

/// The thirteen layout documents of a player skin as element trees, plus the
/// project tree that becomes "SkinMaker.xml" and the configuration tree read
/// back from a project file. Every lookup hands out non-owning pointers into
/// the trees; every operation that addresses entries by position skips
/// entries that lack the addressed child or attribute.
class SKINPRESS_API CSkinpress {
 public:
  CSkinpress();
  ~CSkinpress();
  // The roots hold parent pointers into their subtrees; copying is refused.
  CSkinpress(const CSkinpress&) = delete;
  CSkinpress& operator=(const CSkinpress&) = delete;

  void SetUseTemplate(std::int32_t flag) { useTemplate = flag; }
  void SetUseEqualizerImage(std::int32_t flag) { useEqualizerImage = flag; }

  /// Reads the layout set for a template and skin type. The theme folder ends
  /// with a separator. Reads nothing when the theme folder is not a folder;
  /// a missing file leaves its root as it was. Roots are not cleared first.
  void ReadXmlFile(const std::u16string& themeFolder, const std::u16string& templateFile, std::int32_t skinType,
                   std::int32_t detailSkinType);
  /// Reads one layout into root `index` (see ReadXmlFile for the file names).
  void ReadEachXmlFile(const std::u16string& path, const std::u16string& windowName, std::int32_t index,
                       std::int32_t skinType, std::int32_t detailSkinType);

  /// The first direct child of root `index` whose attribute 0 equals `name`
  /// without regard to case; null when none or the index is out of range.
  _tagXMLNode* FindNode(std::int32_t index, std::u16string_view name);
  /// The control entry that uses a bitmap entry (first match, case-sensitive);
  /// for "MIRSKIN_SPECTRUM" the first control entry with exactly 16 children.
  /// Null when none, or when the entry does not sit in a layout root.
  static _tagXMLNode* FindBitmaptoLayout(const _tagXMLNode* bitmapEntry);

  /// Destroys every descendant; the element keeps its name, text and attributes.
  static void DestroyXml(_tagXMLNode* element);
  /// DestroyXml on the thirteen layout roots, then projectRoot, then configRoot.
  void ClearXml();
  /// Deep copy of source appended into target (target's own content stays in front).
  static void CopyXml(_tagXMLNode* target, const _tagXMLNode* source);

  /// The text of an element and its subtree, in the player's layout format.
  static std::u16string MakeXmlString(const _tagXMLNode* element);
  /// Writes MakeXmlString of the element as CP949; 1 on success, 0 when the
  /// file cannot be created (nothing is written then).
  static std::int32_t WriteXmlFile(const std::u16string& path, const _tagXMLNode* element);
  /// Writes each tree of the map into a new folder (one level) as key + ".xml".
  /// Returns 0 and writes nothing when the folder already exists or cannot be
  /// made; 0 also when a tree could not be written (the others still are).
  static std::int32_t CreateXml(const std::u16string& folder, const LayoutMap& map);
  /// Destroys every element the map points to and empties it; null is ignored.
  static void RemoveAllNode(LayoutMap* map);

  // Geometry.
  /// Resolves negative values of layout `windowIndex` against width x height.
  /// mode 0: bitmap entries and control positions, 1: bitmap entries only,
  /// 2: control positions only; every mode: the extra list's positions.
  void ConvertNegativeSize(std::int32_t windowIndex, std::int32_t width, std::int32_t height, std::int32_t mode);
  /// Moves bitmap entries of the lyric (index 2, from entry 17) or playlist
  /// (index 3, from entry 9) down by height + 2; other indexes are untouched.
  void ApplyHeight(std::int32_t windowIndex, std::int32_t height);
  /// Adds a "position2" child with left, top, width, height to every control
  /// entry of the project tree's control list named `controlName` (any case).
  void SetTemplatePostion(std::u16string_view controlName, const RECT& rect);
  /// Appends drawOutline="false" to every Static and Slider child of `element`.
  void AddOutlineAttr(_tagXMLNode* element);
  /// Removes every drawOutline attribute of the Static and Slider children.
  void RemoveOutlineAttr(_tagXMLNode* element);

  // Colour scheme.
  /// Writes the main colours (and the equalizer's, while useEqualizerImage is on).
  void SetWindowColorXml(COLORREF colour1, COLORREF colour2);
  /// Writes one window's scheme; window numbers 1 to 6.
  void SetWindowColorXml(const WindowColor& colours, std::int32_t windowNumber);
  /// Appends the twelve "RGB" children of a scheme to `item`.
  void WriteWindowColorContents(const WindowColor& colours, _tagXMLNode* item);
  /// Reads the schemes back from configRoot into out[0 .. count-1]; items
  /// that would land outside the array are skipped.
  void readWindowColor(WindowColor* out, std::size_t count);

  // Project document.
  /// Builds projectRoot from layout 0 and the settings. `savePath` and
  /// `images` are accepted and not used.
  void MakeSkinMakerConfigXml(const std::u16string& savePath, const SkinData& data, const ImageMap* images);
  /// Reads a project file into configRoot (not cleared first); nothing when
  /// the file does not exist.
  void ReadConfigXml(const std::u16string& path);

  _tagXMLNode layoutRoots[kLayoutCount];
  _tagXMLNode projectRoot;
  _tagXMLNode configRoot;
  std::int32_t useTemplate = 1;
  std::int32_t useEqualizerImage = 1;
};

/// Resolves the negative values of a template tree against its window
/// entry's size (bitmap entries and control positions; not the extra list).
SKINPRESS_API void ConvertNegativeSize(_tagXMLNode* root);

/// Reads a project document ("SkinMaker.xml") into `data`: items that are
/// missing or damaged leave their fields as they were. False when the file
/// cannot be read.
SKINPRESS_API bool ReadSkinDataFile(const std::u16string& path, SkinData& data);
/// Same, from a parsed project tree.
SKINPRESS_API void ReadSkinData(const _tagXMLNode& projectTree, SkinData& data);
