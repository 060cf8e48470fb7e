// How the suggested placement shows the subject of real photos, judged as a
// person would: whole (at least 90 % of the labelled box inside the skin
// area), large (its height at least 30 % of the area's, a face 40 %) and
// clear (at least 80 % of its visible part outside the title bar and every
// control). Each photo of bench/photos/labels.txt (fetched by
// fetch_photos.sh) is tried with every template it is offered and with the
// all-windows skin, against an exhaustive search over every zoom and start
// point (what the layout allows) and against zooming fully out.
//
// Usage: placement_quality PHOTO_FOLDER [LABELS] [PICTURE_FOLDER]
// The worst five pairs are drawn into PICTURE_FOLDER (default: the current
// folder) as BMP files: the skin area, the occupied parts darkened, the
// label's box in green and the found subject's box in red.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/base/picture_source.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/helpers/placement_suggestion.h"
#include "bench/wizard_bench_support.h"

namespace {

struct Label {
  std::string name;
  std::string kind;  // face, object or none
  double box[4] = {0, 0, 0, 0};
};

std::vector<Label> readLabels(const std::filesystem::path& file) {
  std::vector<Label> labels;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Label l;
    std::string package, path;
    if (!(fields >> l.name >> package >> path >> l.kind)) continue;
    if (l.kind != "none") fields >> l.box[0] >> l.box[1] >> l.box[2] >> l.box[3];
    labels.push_back(l);
  }
  return labels;
}

struct Verdict {
  bool whole = false, large = false, clear = false;
  PlacementJudgement judged{};
};

Verdict verdictOf(const PlacementJudgement& j, bool face) {
  Verdict v;
  v.judged = j;
  v.whole = j.inside >= 0.9;
  v.large = j.height >= (face ? 0.4 : 0.3);
  v.clear = j.clear >= 0.8;
  return v;
}

struct Pair {
  std::string photo, layout, kind, found;
  int zoom = 0, lowest = 0;
  Verdict suggested, zoomedOut;
  bool searchWholeLarge = false, searchAll = false;
  // For drawing.
  const PictureSource* picture = nullptr;
  PlacementInput input;
  PlacementSuggestion suggestion;
  RECT label{};
};

// Every zoom, and start points a pixel apart or up to 200 per axis.
void exhaustive(const PlacementInput& input, SIZE photo, const RECT& box, bool face, Pair& pair) {
  const PlacementJudge judge(input);
  for (std::size_t i = 0; i < input.usedSizes.size() && !pair.searchAll; ++i) {
    const SIZE used = input.usedSizes[i];
    const std::int32_t rx = std::max(0, used.cx - input.area.cx), ry = std::max(0, used.cy - input.area.cy);
    const std::int32_t sx = std::max(1, rx / 200), sy = std::max(1, ry / 200);
    for (std::int32_t y = 0; y <= ry && !pair.searchAll; y += sy) {
      for (std::int32_t x = 0; x <= rx; x += sx) {
        const Verdict v = verdictOf(judge(photo, box, used, POINT{x, y}), face);
        if (v.whole && v.large) {
          pair.searchWholeLarge = true;
          if (v.clear) {
            pair.searchAll = true;
            break;
          }
        }
      }
    }
  }
}

void darken(CImage& image, const RECT& r) {
  for (std::int32_t y = std::max(0, r.top); y < std::min(image.GetHeight(), r.bottom); ++y)
    for (std::int32_t x = std::max(0, r.left); x < std::min(image.GetWidth(), r.right); ++x) {
      const COLORREF c = image.GetPixel(x, y);
      image.SetPixel(x, y, RGB(GetRValue(c) / 3, GetGValue(c) / 3, GetBValue(c) / 3 + 60));
    }
}

void outline(CImage& image, const RECT& r, COLORREF colour) {
  const auto put = [&](std::int32_t x, std::int32_t y) {
    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) image.SetPixel(x, y, colour);
  };
  for (std::int32_t x = r.left; x < r.right; ++x) {
    put(x, r.top);
    put(x, r.bottom - 1);
  }
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    put(r.left, y);
    put(r.right - 1, y);
  }
}

RECT onArea(const RECT& box, SIZE photo, SIZE used, POINT start) {
  const double kx = static_cast<double>(used.cx) / photo.cx, ky = static_cast<double>(used.cy) / photo.cy;
  return RECT{static_cast<std::int32_t>(box.left * kx) - start.x, static_cast<std::int32_t>(box.top * ky) - start.y,
              static_cast<std::int32_t>(box.right * kx) - start.x,
              static_cast<std::int32_t>(box.bottom * ky) - start.y};
}

void draw(const Pair& p, const std::filesystem::path& file) {
  const SIZE area = p.input.area;
  CImage image;
  if (!image.Create(area.cx, area.cy, 24)) return;
  const SIZE used = p.input.usedSizes[static_cast<std::size_t>(p.suggestion.zoom - p.input.lowestZoom)];
  p.picture->renderExact(image, used, p.suggestion.start);
  for (const RECT& r : p.input.occupied) darken(image, r);
  const SIZE photo = p.picture->size();
  outline(image, onArea(p.label, photo, used, p.suggestion.start), RGB(0, 255, 0));
  if (!IsRectEmpty(p.suggestion.subjectBox))
    outline(image, onArea(p.suggestion.subjectBox, photo, used, p.suggestion.start), RGB(255, 0, 0));
  image.Save(file);
}

const char* flag(bool b) { return b ? "y" : "."; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PHOTO_FOLDER [LABELS] [PICTURE_FOLDER]\n", argv[0]);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::filesystem::path photos = argv[1];
  const std::filesystem::path labelsFile =
      argc > 2 ? std::filesystem::path(argv[2])
               : std::filesystem::path(SKINPRESS_SOURCE_DIR) / "bench" / "photos" / "labels.txt";
  const std::filesystem::path pictures = argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::path(".");

  std::vector<Pair> pairs;
  std::vector<std::shared_ptr<const PictureSource>> kept;
  std::printf("%-12s %-9s %-7s %-14s %5s | sugg W L C (in  hgt  clr) | out W L C | search WL WLC\n", "photo", "layout",
              "label", "found", "zoom");
  for (const Label& label : readLabels(labelsFile)) {
    const std::filesystem::path file = photos / (label.name + ".jpg");
    PhotoSubject subject;
    bool found = false;
    for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
      WizardContext context;
      bench_support::BenchDialogs dialogs;
      bench_support::NoBitmaps bitmaps;
      const AppEnvironment environment = bench_support::BundledEnvironment();
      ImageLoadPage page(context, environment, dialogs, bitmaps);
      context.skinData.SkinType = skinType;
      page.ResetPage();
      ImageStatus status = ImageStatus::kOk;
      auto picture = PictureSource::open(file, page.pictureBoxSize(), status);
      if (!picture) {
        std::fprintf(stderr, "%s: cannot open\n", file.string().c_str());
        break;
      }
      kept.push_back(picture);
      page.openDecodedImage(file, picture, status);
      if (!page.listBuilt()) break;
      if (!found) {
        subject = FindSubject(*picture);
        found = true;
      }
      const SIZE photo = picture->size();
      const RECT box{static_cast<std::int32_t>(label.box[0] * photo.cx), static_cast<std::int32_t>(label.box[1] * photo.cy),
                     static_cast<std::int32_t>(label.box[2] * photo.cx), static_cast<std::int32_t>(label.box[3] * photo.cy)};
      const bool face = label.kind == "face";
      // Every template for the main window; the all-windows skin once.
      const std::size_t items = skinType == ST_USEONLYMAIN ? page.templateList().items().size() : 1;
      for (std::size_t item = 0; item < items; ++item) {
        if (page.templateList().click(item)) page.SelectTemplate();
        Pair p;
        p.photo = label.name;
        p.layout = skinType == ST_USEONLYMAIN ? "main " + std::to_string(context.skinData.Template) : "all";
        p.kind = label.kind;
        p.input = PlacementInputOf(page.placementScene());
        p.suggestion = SuggestPlacementFor(p.input, subject);
        p.found = SubjectKindName(p.suggestion.subject);
        p.zoom = p.suggestion.zoom;
        p.lowest = p.input.lowestZoom;
        p.picture = picture.get();
        p.label = box;
        if (label.kind != "none") {
          const SIZE used = p.input.usedSizes[static_cast<std::size_t>(p.zoom - p.input.lowestZoom)];
          p.suggested = verdictOf(PlacementJudge(p.input)(photo, box, used, p.suggestion.start), face);
          const SIZE out = p.input.usedSizes.front();
          const POINT centred{std::max(0, out.cx - p.input.area.cx) / 2, std::max(0, out.cy - p.input.area.cy) / 2};
          p.zoomedOut = verdictOf(PlacementJudge(p.input)(photo, box, out, centred), face);
          exhaustive(p.input, photo, box, face, p);
        }
        const Verdict& s = p.suggested;
        if (item == 0 && skinType == ST_USEONLYMAIN) {
          const RECT& b = p.suggestion.subjectBox;
          std::printf("# %s found %.2f %.2f %.2f %.2f\n", p.photo.c_str(), double(b.left) / photo.cx,
                      double(b.top) / photo.cy, double(b.right) / photo.cx, double(b.bottom) / photo.cy);
        }
        std::printf("%-12s %-9s %-7s %-14s %5d | %s %s %s (%.2f %.2f %.2f)   | %s %s %s     | %s  %s\n", p.photo.c_str(),
                    p.layout.c_str(), p.kind.c_str(), p.found.c_str(), p.zoom, flag(s.whole), flag(s.large),
                    flag(s.clear), s.judged.inside, s.judged.height, s.judged.clear, flag(p.zoomedOut.whole),
                    flag(p.zoomedOut.large), flag(p.zoomedOut.clear), flag(p.searchWholeLarge), flag(p.searchAll));
        pairs.push_back(std::move(p));
      }
    }
  }

  int withSubject = 0, wlPossible = 0, wlGot = 0, allPossible = 0, allGot = 0, outWl = 0, outAll = 0, outWlPossible = 0,
      none = 0, noneLowest = 0;
  for (const Pair& p : pairs) {
    if (p.kind == "none") {
      ++none;
      if (p.zoom == p.lowest) ++noneLowest;
      continue;
    }
    ++withSubject;
    const bool wl = p.suggested.whole && p.suggested.large;
    const bool all = wl && p.suggested.clear;
    const bool owl = p.zoomedOut.whole && p.zoomedOut.large;
    if (p.searchWholeLarge) {
      ++wlPossible;
      wlGot += wl;
      outWlPossible += owl;
    }
    if (p.searchAll) {
      ++allPossible;
      allGot += all;
    }
    outWl += owl;
    outAll += owl && p.zoomedOut.clear;
  }
  std::printf("\npairs with a subject: %d (without: %d, of which at the smallest zoom: %d)\n", withSubject, none,
              noneLowest);
  std::printf("whole and large: suggestion %d of %d the search allows (%.0f %%); zoomed out %d\n", wlGot, wlPossible,
              wlPossible ? 100.0 * wlGot / wlPossible : 0.0, outWlPossible);
  std::printf("whole, large and clear: suggestion %d of %d the search allows (%.0f %%); zoomed out %d\n", allGot,
              allPossible, allPossible ? 100.0 * allGot / allPossible : 0.0, outAll);

  // The worst five: what the search allows and the suggestion missed, the
  // larger miss first, then the least of the subject shown.
  std::vector<const Pair*> ranked;
  for (const Pair& p : pairs)
    if (p.kind != "none") ranked.push_back(&p);
  const auto miss = [](const Pair* p) {
    const bool wl = p->suggested.whole && p->suggested.large;
    return (p->searchWholeLarge && !wl ? 2 : 0) + (p->searchAll && !(wl && p->suggested.clear) ? 1 : 0);
  };
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Pair* a, const Pair* b) {
    if (miss(a) != miss(b)) return miss(a) > miss(b);
    const double qa = a->suggested.judged.inside + a->suggested.judged.clear;
    const double qb = b->suggested.judged.inside + b->suggested.judged.clear;
    return qa < qb;
  });
  std::printf("\nworst five:\n");
  for (std::size_t k = 0; k < std::min<std::size_t>(5, ranked.size()); ++k) {
    const Pair& p = *ranked[k];
    std::string layout = p.layout;
    std::replace(layout.begin(), layout.end(), ' ', '_');
    const std::filesystem::path out = pictures / ("worst" + std::to_string(k + 1) + "_" + p.photo + "_" + layout + ".bmp");
    draw(p, out);
    std::printf("  %s %s zoom %d: %s\n", p.photo.c_str(), p.layout.c_str(), p.zoom, out.string().c_str());
  }
  return 0;
}
