#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

class AppEnvironment;
class CTemplateMake;

/// A template the templates folder offers: its number (the ninth character
/// of its preview file's name) and its decoded preview picture.
struct OfferedTemplate {
  int number;
  std::filesystem::path previewFile;
  std::shared_ptr<CImage> preview;
};

/// The templates of a templates folder in the folder's sorted order: files
/// whose name holds "Preview", with a template digit 1 to 8 at the ninth
/// character, that decode. A picture is offered those whose preview it covers.
std::vector<OfferedTemplate> ListTemplates(const std::filesystem::path& folder);

/// What the image load page can offer for a picture, and loading what was
/// chosen: the templates of the installed templates folder for a skin of the
/// main window, the three layouts of an all-windows skin, and the minimum
/// sizes below which nothing is offered.
class TemplateCatalogue {
 public:
  /// The folder is asked of `environment` at every call; it must outlive
  /// the catalogue.
  explicit TemplateCatalogue(const AppEnvironment& environment) : environment_(environment) {}

  /// Whether a picture of `picture` size is large enough for skin type
  /// `skinType` (200 x 130 or 255 x 100; an all-windows skin 275 x 500 or
  /// 550 x 300).
  static bool LargeEnough(SIZE picture, int skinType);
  /// The message that names the minimum sizes of `skinType`.
  static std::string TooSmallMessage(int skinType);

  /// The installed templates whose preview `picture` covers, in the
  /// folder's order.
  std::vector<OfferedTemplate> offeredFor(SIZE picture) const;
  /// The layouts (detail skin types) of an all-windows skin a picture large
  /// enough for one fits: only 2 (550 x 300) when it is narrower than 275 or
  /// lower than 500, else only 1 (275 x 500) when narrower than 550 or lower
  /// than 300, else all three.
  static std::vector<int> LayoutsFor(SIZE picture);
  /// The whole skin size of layout `detail` (held inside 0 to 2).
  static SIZE WholeSkinSize(int detail);

  /// Loads template `number` from the templates folder, or, when
  /// `projectDocument` is not empty, the layout a project stored for it
  /// (its pixel classes still from the template's own class bitmap, since
  /// the picture beside a project's document is the user's photo). The
  /// geometry is normalised. Never null; a file that cannot be read gives
  /// an empty template.
  std::unique_ptr<CTemplateMake> load(int number, const std::filesystem::path& projectDocument) const;
  /// The skin size a template gives: attributes 2 and 3 of the position of
  /// its window entry; 0 x 0 where the template lacks them.
  static SIZE SkinSizeOf(CTemplateMake& loaded);

 private:
  const AppEnvironment& environment_;
};
