/*
 * Turns generated drawings, layouts, element trees and text into files below root. Except for
 * bitmap(), which renders with the palette and hands the picture to image(), the writers join the
 * path, create its folder and save. A failed save prints to stderr and raises failures instead of
 * stopping, so one run reports every file it could not write.
 */
#include "tools/skindata/output.h"

#include <cstdio>
#include <fstream>

#include "engine/xml/xml_text.h"
#include "platform/text.h"

namespace skindata {

namespace {
void ensureParent(const std::filesystem::path& file) {
  std::error_code ec;
  // The error code overload keeps a failed create from throwing. The code is dropped because a
  // folder that is still missing shows up as a failed save, which is counted.
  std::filesystem::create_directories(file.parent_path(), ec);
}
}  // namespace

void Output::bitmap(const std::filesystem::path& relative, const RoleCanvas& art, const Palette& palette) {
  image(relative, art.render(palette));
}

void Output::image(const std::filesystem::path& relative, const CImage& picture) {
  const std::filesystem::path file = root / relative;
  ensureParent(file);
  if (picture.Save(file) != ImageStatus::kOk) {
    std::fprintf(stderr, "skindata: cannot write %s\n", file.string().c_str());
    ++failures;
  }
}

void Output::layout(const std::filesystem::path& relative, const LayoutPlan& plan) {
  const std::filesystem::path file = root / relative;
  ensureParent(file);
  if (!WriteLayout(plan, file.string())) {
    std::fprintf(stderr, "skindata: cannot write %s\n", file.string().c_str());
    ++failures;
  }
}

void Output::tree(const std::filesystem::path& relative, const _tagXMLNode& node) {
  const std::filesystem::path file = root / relative;
  ensureParent(file);
  if (WriteXmlFile(Utf8ToUtf16(file.string()), &node) != 1) {
    std::fprintf(stderr, "skindata: cannot write %s\n", file.string().c_str());
    ++failures;
  }
}

void Output::text(const std::filesystem::path& relative, const std::string& content) {
  const std::filesystem::path file = root / relative;
  ensureParent(file);
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream << content;
  if (!stream) {
    std::fprintf(stderr, "skindata: cannot write %s\n", file.string().c_str());
    ++failures;
  }
}

}  // namespace skindata
