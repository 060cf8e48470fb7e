// artwork_sheet <output folder>: contact sheets of the artwork as PNG, and
// the masks applied to made-up photos the way the image load page and the
// preview dialog apply them, to judge the artwork by what the user sees.

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/image/colour.h"
#include "platform/image.h"
#include "tools/artwork/artwork_set.h"
#include "tools/artwork/pictures.h"
#include "tools/artwork/shade_map.h"
#include "tools/common/png_writer.h"

namespace {

using artwork::ArtworkFile;

// A width of 0 takes the first file with that id; another width picks one size where an id occurs
// at several. The pointer leads into `files`, so it holds only while that vector lives unchanged,
// and it is null when nothing matches.
const CImage* find(const std::vector<ArtworkFile>& files, int id, int width = 0) {
  for (const ArtworkFile& f : files) {
    if (f.id == id && (width == 0 || f.image.GetWidth() == width)) return &f.image;
  }
  return nullptr;
}

void fill(CImage& image, COLORREF colour) {
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) image.SetPixel(x, y, colour);
  }
}

// Places images left to right in rows no wider than `width`, `gap` apart.
CImage sheet(const std::vector<const CImage*>& images, int width, int gap, COLORREF ground, int zoom = 1) {
  int x = gap;
  int y = gap;
  int rowHeight = 0;
  std::vector<std::pair<int, int>> places;
  for (const CImage* image : images) {
    const int w = image->GetWidth() * zoom;
    // The test counts the right margin too. At width 760 and gap 12, two images 262 wide start at
    // 12 and 286; a third, 220 wide, would need 560 + 220 + 12 = 792 and moves down. The x > gap
    // part keeps an image wider than the sheet from leaving an empty row before it.
    if (x + w + gap > width && x > gap) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    places.emplace_back(x, y);
    x += w + gap;
    rowHeight = std::max(rowHeight, image->GetHeight() * zoom);
  }
  CImage out;
  // The height is known only after placing, when y is the top of the last row.
  out.Create(width, y + rowHeight + gap, 24);
  fill(out, ground);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const CImage& image = *images[i];
    for (int j = 0; j < image.GetHeight() * zoom; ++j) {
      for (int k = 0; k < image.GetWidth() * zoom; ++k) {
        out.SetPixel(places[i].first + k, places[i].second + j, image.GetPixel(k / zoom, j / zoom));
      }
    }
  }
  return out;
}

struct Area {
  int id, left, top;
};

// The preview dialog: masks over fixed areas of the whole picture; white
// lightens, black darkens, pure blue takes the main colour (not in 150).
CImage dialogPreview(const std::vector<ArtworkFile>& files, int detailType, const CImage& picture,
                     COLORREF mainColour) {
  CImage composite = picture;
  std::vector<Area> areas;
  // Left and top are the window places of loadPageMask in full-size units. The main window at (0,
  // 0) has no area, so the photo shows there unchanged; another detailType leaves the list empty
  // and the picture unmasked.
  if (detailType == 0) areas = {{150, 275, 0}, {159, 0, 100}, {161, 0, 300}};
  if (detailType == 1) areas = {{160, 0, 100}, {162, 0, 300}};
  if (detailType == 2) areas = {{160, 0, 100}, {163, 275, 0}};
  for (const Area& a : areas) {
    const CImage& mask = *find(files, a.id);
    for (int j = 0; j < mask.GetHeight(); ++j) {
      for (int i = 0; i < mask.GetWidth(); ++i) {
        // The tests below look at the mask, which is not written, so at most one of them holds for
        // a pixel within an area.
        const COLORREF m = mask.GetPixel(i, j);
        const COLORREF c = composite.GetPixel(a.left + i, a.top + j);
        if (m == artwork::kWhite) composite.SetPixel(a.left + i, a.top + j, AddValue(c));
        if (m == artwork::kBlack) composite.SetPixel(a.left + i, a.top + j, DelValue(c));
        if (m == artwork::kPureBlue && a.id != 150) composite.SetPixel(a.left + i, a.top + j, mainColour);
      }
    }
  }
  return composite;
}

// The image load page: the picture at half size under the arrangement's mask;
// black lightens, white darkens, pure blue takes the preview's first pixel.
CImage loadPagePreview(const std::vector<ArtworkFile>& files, int detailType, const CImage& picture) {
  CImage preview;
  preview.Create(picture.GetWidth() / 2, picture.GetHeight() / 2, 24);
  picture.Draw(preview, RECT{0, 0, preview.GetWidth(), preview.GetHeight()},
               RECT{0, 0, picture.GetWidth(), picture.GetHeight()}, Interpolation::kBicubic);
  // Taken before the loop, since the mask may lighten or darken pixel (0, 0) itself.
  const COLORREF corner = preview.GetPixel(0, 0);
  const CImage& mask = *find(files, 152 + detailType);
  // Halving rounds down: a picture 275 wide gives a preview of 137, while loadPageMask draws 138
  // for that arrangement. Looping over the preview leaves the extra mask column unread.
  for (int y = 0; y < preview.GetHeight(); ++y) {
    for (int x = 0; x < preview.GetWidth(); ++x) {
      const COLORREF m = mask.GetPixel(x, y);
      const COLORREF c = preview.GetPixel(x, y);
      if (m == artwork::kBlack) preview.SetPixel(x, y, AddValue(c));
      if (m == artwork::kWhite) preview.SetPixel(x, y, DelValue(c));
      if (m == artwork::kPureBlue) preview.SetPixel(x, y, corner);
    }
  }
  return preview;
}

// The block at (left, top) of size w x h, each pixel drawn zoom x zoom.
CImage zoomed(const CImage& image, int left, int top, int w, int h, int zoom) {
  CImage out;
  out.Create(w * zoom, h * zoom, 24);
  for (int y = 0; y < h * zoom; ++y) {
    for (int x = 0; x < w * zoom; ++x) out.SetPixel(x, y, image.GetPixel(left + x / zoom, top + y / zoom));
  }
  return out;
}

bool save(const CImage& image, const std::filesystem::path& path) {
  if (WritePng(image, path)) return true;
  std::fprintf(stderr, "artwork_sheet: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artwork_sheet <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const std::vector<ArtworkFile> files = artwork::buildArtwork();
  // Each save runs whatever came before, because &= does not short-circuit; one failure keeps ok
  // false and the exit code becomes 1.
  bool ok = true;

  std::vector<const CImage*> pictures;
  for (int id : {130, 132, 131, 133, 135}) pictures.push_back(find(files, id));
  ok &= save(sheet(pictures, 760, 12, RGB(239, 239, 239)), out / "pictures.png");
  ok &= save(sheet(pictures, 1500, 12, RGB(255, 255, 255), 2), out / "pictures_x2.png");
  ok &= save(sheet({find(files, 138, 32), find(files, 138, 48), find(files, 138, 256)}, 400, 12, RGB(239, 239, 239)),
             out / "icons.png");
  ok &= save(sheet({find(files, 138, 32), find(files, 138, 48)}, 400, 12, RGB(239, 239, 239), 4), out / "icons_x4.png");
  std::vector<const CImage*> masks;
  for (int id : {150, 159, 160, 161, 162, 163, 152, 153, 154}) masks.push_back(find(files, id));
  ok &= save(sheet(masks, 1200, 8, RGB(255, 240, 200)), out / "masks.png");

  // Indexed by detail type, so the order must match the areas in dialogPreview and the mask ids
  // 152 + type.
  constexpr int kSizes[3][2] = {{550, 500}, {275, 500}, {550, 300}};
  for (artwork::Mood mood : {artwork::Mood::kSunset, artwork::Mood::kDaylight}) {
    const std::string name = mood == artwork::Mood::kSunset ? "sunset" : "daylight";
    std::vector<CImage> dialogs;
    std::vector<CImage> loads;
    for (int type = 0; type < 3; ++type) {
      const CImage picture = artwork::landscape(kSizes[type][0], kSizes[type][1], mood).toImage();
      // The photo's top-left pixel serves as the main colour, much as loadPagePreview takes the
      // first pixel of its half-size preview.
      dialogs.push_back(dialogPreview(files, type, picture, picture.GetPixel(0, 0)));
      loads.push_back(loadPagePreview(files, type, picture));
    }
    // Pointers are taken only after the last push_back, which could move the elements. Width 1420
    // fits all three in one row: 10 + 550 + 10 + 275 + 10 + 550 + 10 = 1415.
    ok &= save(sheet({&dialogs[0], &dialogs[1], &dialogs[2]}, 1420, 10, RGB(239, 239, 239)),
               out / ("dialog_" + name + ".png"));
    // Starting at x = 250 puts the seam at 275 in view, with the last 25 columns of the main
    // window beside the area of mask 150.
    ok &= save(zoomed(dialogs[0], 250, 0, 300, 170, 3), out / ("dialog_detail_" + name + ".png"));
    ok &= save(zoomed(loads[0], 0, 0, 200, 110, 5), out / ("load_detail_" + name + ".png"));
    ok &= save(sheet({&loads[0], &loads[1], &loads[2]}, 1420, 10, RGB(239, 239, 239), 2),
               out / ("load_" + name + ".png"));
  }
  return ok ? 0 : 1;
}
