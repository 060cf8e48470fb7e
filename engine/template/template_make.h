#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/export.h"
#include "engine/image/image_control.h"
#include "engine/xml/xml_node.h"

class CImage;

/// Most class entries one bitmap entry gets when no class image can be read
/// (a missing class bitmap): such entries are all class 0, and no control
/// image of a template comes near this size.
inline constexpr std::int64_t kTemplateClassFloor = std::int64_t{1} << 16;
/// Most class entries all records of one template hold together (64 MB).
inline constexpr std::int64_t kTemplateClassBudget = std::int64_t{1} << 24;

/// A template: its main-window layout and, for every bitmap entry from the
/// fourth on, the pixel classes of its rectangle in the template's class
/// bitmap (2 black, 1 white, 0 anything else). The records point into
/// `templateRoot`, so the tree is kept until the records are released.
class SKINPRESS_API CTemplateMake {
 public:
  CTemplateMake();
  ~CTemplateMake();
  // Records point into the object's own tree; copying is refused.
  CTemplateMake(const CTemplateMake&) = delete;
  CTemplateMake& operator=(const CTemplateMake&) = delete;

  /// Reads the layout, shifts entries for window index 2 or 3 by `height`,
  /// then computes the records from `image` (null: the class bitmap beside
  /// the layout). 1 when the layout was read, else 0.
  std::int32_t Load(const std::u16string& path, const CImage* image, std::int32_t windowIndex, std::int32_t height);
  /// Stores `path` (even when it cannot be read), then parses the file into
  /// templateRoot, which is not cleared first. 1 when read, 0 when not.
  std::int32_t LoadTemplateXml(const std::u16string& path);
  /// Appends one record per bitmap entry from position 3 on. With `image`
  /// its width and its height minus 50 are the window size; without, the
  /// class bitmap is loaded from the layout's path with "bmp" as the last
  /// three characters and the window entry gives the size. Pixels outside the
  /// class image, and all pixels when it cannot be loaded, are class 0. An
  /// entry whose rectangle holds more pixels than the class image (at least
  /// kTemplateClassFloor), or that would exceed kTemplateClassBudget with
  /// the records before it, gets an empty class array. Returns 1.
  std::int32_t LoadControlXml(const CImage* image);
  /// Adds `height` to the y value of every bitmap entry from position 17
  /// (window index 2), 9 (index 3) or 0 (any other index).
  void ApplyHeight(std::int32_t windowIndex, std::int32_t height);
  /// Releases every record; the tree stays.
  void Finalize();

  /// The records, owned by this object.
  std::vector<std::unique_ptr<EachImageContents>>* GetEachImageContents() { return &templateContents; }
  /// The template tree, owned by this object.
  _tagXMLNode* GetTemplateXml() { return &templateRoot; }
  /// The path of the last template tried, also after a failed load.
  std::u16string GetTemplatePathName() const { return templatePathName; }

  _tagXMLNode templateRoot;
  std::u16string templatePathName;
  std::vector<std::unique_ptr<EachImageContents>> templateContents;
};
