#include "engine/layout/skinpress.h"

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kSpectrumBitmap = u"MIRSKIN_SPECTRUM";
// The spectrum analyser's control entry: its position entry plus 15 bars.
constexpr std::size_t kSpectrumChildren = 16;

// Band windows, read from the template's own folder (indexes 6 to 11).
constexpr std::u16string_view kBandWindows[] = {u"MireloBand",           u"MireloBand_Vert", u"MireloBandChild",
                                                u"MireloBandChild_Vert", u"MireloBandInfo",  u"MireloBandNotify"};

bool isFolder(const std::u16string& path) {
  std::error_code ec;
  return fs::is_directory(ResolvePath(NativePath(path)), ec);
}

bool endsWithSeparator(std::u16string_view path) {
  return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

// Destroys every child of `element` but keeps its own name, text and
// attributes. The element tree releases a subtree without deep recursion.
void destroyDescendants(_tagXMLNode& element) {
  _tagXMLNode holder;
  holder.children = std::move(element.children);
  element.children.clear();
}

bool isInside(const _tagXMLNode* node, const _tagXMLNode* ancestor) {
  for (; node; node = node->parent) {
    if (node == ancestor) return true;
  }
  return false;
}

// Deep copy with an explicit work list: a hostile file may nest elements far
// deeper than the stack allows. Children are created in order when their
// parent is visited, so the order of the work list does not matter.
void copyInto(_tagXMLNode& target, const _tagXMLNode& source) {
  std::vector<std::pair<_tagXMLNode*, const _tagXMLNode*>> work{{&target, &source}};
  while (!work.empty()) {
    auto [to, from] = work.back();
    work.pop_back();
    to->name = from->name;
    to->value = from->value;
    for (const auto& attribute : from->attributes) to->AddAttribute(attribute->name, attribute->value);
    for (const auto& child : from->children) work.emplace_back(to->AddChildNode(), child.get());
  }
}

}  // namespace

CSkinpress::CSkinpress() = default;

CSkinpress::~CSkinpress() { ClearXml(); }

void CSkinpress::ReadXmlFile(const std::u16string& themeFolder, const std::u16string& templateFile,
                             std::int32_t skinType, std::int32_t detailSkinType) {
  if (!isFolder(themeFolder)) return;
  ReadEachXmlFile(templateFile, u"Control", 0, skinType, detailSkinType);
  ReadEachXmlFile(themeFolder, u"Equalizer", 1, 0, 0);
  // The band layouts live in a folder named like the template ("template3.xml"
  // -> "template3/"). A template name shorter than its extension names no such
  // folder (its base would be empty and the band names would be taken from
  // the file system's root): the band layouts are then not read.
  if (templateFile.size() > 4) {
    const std::u16string templateBase = templateFile.substr(0, templateFile.size() - 4);
    for (std::int32_t i = 0; i < 6; ++i) {
      ReadEachXmlFile(templateBase, std::u16string(kBandWindows[i]), 6 + i, 0, 0);
    }
  }
  ReadEachXmlFile(themeFolder, u"Lyric", 2, skinType, detailSkinType);
  ReadEachXmlFile(themeFolder, u"PlayList", 3, skinType, detailSkinType);
  ReadEachXmlFile(themeFolder, u"Control_Shade", 4, 0, 0);
  ReadEachXmlFile(themeFolder, u"Lyric_Shade", 5, 0, 0);
  ReadEachXmlFile(themeFolder, u"SkinConfig", 12, 0, 0);
}

void CSkinpress::ReadEachXmlFile(const std::u16string& path, const std::u16string& windowName, std::int32_t index,
                                 std::int32_t skinType, std::int32_t detailSkinType) {
  // An index outside the layout set has no root to read into: nothing is read.
  if (index < 0 || index >= kLayoutCount) return;

  const bool isLyric = equalsIgnoreCase(windowName, u"Lyric");
  const bool isPlaylist = equalsIgnoreCase(windowName, u"Playlist");
  std::u16string fileName;
  if (equalsIgnoreCase(windowName, u"Control")) {
    fileName = path;
  } else if (equalsIgnoreCase(windowName, u"Equalizer")) {
    fileName = path + windowName + u".xml";
  } else if (isLyric || isPlaylist) {
    if (skinType == ST_USEONLYMAIN) {
      fileName = path + windowName + u".xml";
    } else if (skinType == ST_USEALLWINDOW) {
      fileName = path + windowName + u"_image.xml";
    } else {
      return;  // no layout of these windows for another skin type
    }
  } else {
    fileName = path + u"/" + windowName + u".xml";
  }

  const std::optional<std::u16string> text = ReadTextFile(fileName);
  if (!text) return;
  _tagXMLNode& root = layoutRoots[index];
  ParseLayoutText(*text, &root);

  // The picture-over-all-windows layouts make room for the picture area.
  if (skinType == ST_USEALLWINDOW) {
    if (isLyric) {
      ApplyHeight(index, 200);
    } else if (isPlaylist) {
      if (detailSkinType == 0 || detailSkinType == 1) {
        ApplyHeight(index, 200);
      } else if (detailSkinType == 2) {
        ApplyHeight(index, 300);
      }
    }
  }
}

_tagXMLNode* CSkinpress::FindNode(std::int32_t index, std::u16string_view name) {
  if (index < 0 || index >= kLayoutCount) return nullptr;
  // Children without attribute 0 carry no name and never match.
  for (const auto& child : layoutRoots[index].children) {
    const std::u16string* childName = child->attributeValueAt(0);
    if (childName && equalsIgnoreCase(*childName, name)) return child.get();
  }
  return nullptr;
}

_tagXMLNode* CSkinpress::FindBitmaptoLayout(const _tagXMLNode* bitmapEntry) {
  if (!bitmapEntry) return nullptr;
  const std::u16string* name = bitmapEntry->attributeValueAt(0);
  // entry -> bitmap group -> bitmap list -> layout root; an entry that does
  // not sit that deep (or has no name) belongs to no layout.
  const _tagXMLNode* group = bitmapEntry->parent;
  const _tagXMLNode* list = group ? group->parent : nullptr;
  const _tagXMLNode* root = list ? list->parent : nullptr;
  if (!name || !root) return nullptr;
  const _tagXMLNode* controls = layout_schema::controlList(*root);
  if (!controls) return nullptr;

  if (*name == kSpectrumBitmap) {
    for (const auto& control : controls->children) {
      if (control->childCount() == kSpectrumChildren) return control.get();
    }
    return nullptr;
  }
  for (const auto& control : controls->children) {
    for (const auto& child : control->children) {
      const std::u16string* reference = child->attributeValueAt(0);
      if (reference && *reference == *name) return control.get();
    }
  }
  return nullptr;
}

void CSkinpress::DestroyXml(_tagXMLNode* element) {
  if (element) destroyDescendants(*element);
}

void CSkinpress::ClearXml() {
  for (_tagXMLNode& root : layoutRoots) DestroyXml(&root);
  DestroyXml(&projectRoot);
  DestroyXml(&configRoot);
}

void CSkinpress::CopyXml(_tagXMLNode* target, const _tagXMLNode* source) {
  if (!target || !source) return;
  if (isInside(target, source)) {
    // Copying a tree into itself would copy what is being appended: take a
    // snapshot of the source first.
    _tagXMLNode snapshot;
    copyInto(snapshot, *source);
    copyInto(*target, snapshot);
    return;
  }
  copyInto(*target, *source);
}

std::u16string CSkinpress::MakeXmlString(const _tagXMLNode* element) { return ::MakeXmlString(element); }

std::int32_t CSkinpress::WriteXmlFile(const std::u16string& path, const _tagXMLNode* element) {
  return ::WriteXmlFile(path, element);
}

std::int32_t CSkinpress::CreateXml(const std::u16string& folder, const LayoutMap& map) {
  if (isFolder(folder)) return 0;
  std::error_code ec;
  // One level only: a folder whose parent is missing cannot be made, and that
  // is reported rather than taken for a written set.
  if (!fs::create_directory(NativePath(folder), ec)) return 0;
  const std::u16string prefix = endsWithSeparator(folder) ? folder : folder + u"/";
  // Every tree is attempted; one that cannot be written makes the result 0 so
  // that a partial set is not mistaken for a complete one.
  std::int32_t result = 1;
  for (const auto& [key, element] : map) {
    if (element && WriteXmlFile(prefix + key + u".xml", element) == 0) result = 0;
  }
  return result;
}

void CSkinpress::RemoveAllNode(LayoutMap* map) {
  if (!map) return;
  std::set<const _tagXMLNode*> listed;
  for (const auto& entry : *map) {
    if (entry.second) listed.insert(entry.second);
  }
  // Decide before freeing anything: an element inside another listed element
  // goes with that one, and the same element under two names is freed once.
  std::vector<_tagXMLNode*> tops;
  std::set<const _tagXMLNode*> taken;
  for (const auto& entry : *map) {
    _tagXMLNode* element = entry.second;
    if (!element || !taken.insert(element).second) continue;
    bool insideListed = false;
    for (const _tagXMLNode* up = element->parent; up && !insideListed; up = up->parent) {
      insideListed = listed.count(up) != 0;
    }
    if (!insideListed) tops.push_back(element);
  }
  for (_tagXMLNode* element : tops) {
    destroyDescendants(*element);
    if (element->parent) {
      // An element that belongs to a tree is owned there; removing it from
      // its parent destroys it without freeing it twice.
      element->parent->RemoveChildNode(element);
    } else {
      delete element;
    }
  }
  map->clear();
}
