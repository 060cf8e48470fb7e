#include "tools/artwork/artwork_set.h"

#include <cstdio>
#include <system_error>

#include "tools/artwork/pictures.h"
#include "tools/artwork/window_masks.h"
#include "tools/common/png_writer.h"

namespace artwork {

std::vector<ArtworkFile> buildArtwork() {
  std::vector<ArtworkFile> files;
  const auto add = [&](int id, std::string path, CImage image, bool png = false) {
    files.push_back({id, std::move(path), std::move(image), png});
  };
  add(130, "bitmaps/130_skin_type_main_only.bmp", skinTypePicture(false).toImage());
  add(132, "bitmaps/132_skin_type_all_windows.bmp", skinTypePicture(true).toImage());
  add(131, "bitmaps/131_layout_550x500.bmp", layoutPicture(0).toImage());
  add(133, "bitmaps/133_layout_275x500.bmp", layoutPicture(1).toImage());
  add(135, "bitmaps/135_layout_550x300.bmp", layoutPicture(2).toImage());
  add(138, "bitmaps/138_icon_32.bmp", programIcon(32).toImage());
  add(138, "bitmaps/138_icon_48.bmp", programIcon(48).toImage());
  // The program folder's icon (the desktop entry's), and the desktop theme's sizes.
  add(138, "icon/MireloSkinMaker.png", desktopIcon(256), true);
  for (int size : kDesktopIconSizes) {
    const std::string side = std::to_string(size);
    add(138, "icon/hicolor/" + side + "x" + side + "/apps/MireloSkinMaker.png", desktopIcon(size), true);
  }
  add(150, "bitmaps/150_preview_mask_equalizer.bmp", equalizerMask().toImage(MaskRule::kWhiteLightens));
  add(152, "bitmaps/152_load_mask_550x500.bmp", loadPageMask(0).toImage(MaskRule::kBlackLightens));
  add(153, "bitmaps/153_load_mask_275x500.bmp", loadPageMask(1).toImage(MaskRule::kBlackLightens));
  add(154, "bitmaps/154_load_mask_550x300.bmp", loadPageMask(2).toImage(MaskRule::kBlackLightens));
  add(159, "bitmaps/159_preview_mask_lyric_550.bmp", lyricMask(550).toImage(MaskRule::kWhiteLightens));
  add(160, "bitmaps/160_preview_mask_lyric_275.bmp", lyricMask(275).toImage(MaskRule::kWhiteLightens));
  add(161, "bitmaps/161_preview_mask_playlist_550x200.bmp", playlistMask(550, 200).toImage(MaskRule::kWhiteLightens));
  add(162, "bitmaps/162_preview_mask_playlist_275x200.bmp", playlistMask(275, 200).toImage(MaskRule::kWhiteLightens));
  add(163, "bitmaps/163_preview_mask_playlist_275x300.bmp", playlistMask(275, 300).toImage(MaskRule::kWhiteLightens));
  return files;
}

bool writeArtwork(const std::filesystem::path& folder) {
  bool ok = true;
  for (const ArtworkFile& file : buildArtwork()) {
    const std::filesystem::path target = folder / file.path;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    const bool written =
        file.png ? WritePng(file.image, target, PngAlpha::kKeep) : file.image.Save(target) == ImageStatus::kOk;
    if (!written) {
      std::fprintf(stderr, "artwork: cannot write %s\n", target.string().c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace artwork
