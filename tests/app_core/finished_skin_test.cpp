// Every bundled template, made into a skin through the wizard's pages and
// save and drawn window by window as the player shows it: nothing the viewer
// would report, no control over another or outside its window, no picture
// cut or spilling, drag and snap areas and frames as large as the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/drawing/skin_view.h"
#include "app/core/jobs/skin_maker_job.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/image.h"
#include "platform/text.h"
#include "tests/app_core/save_testing.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/layout_faults.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using save_testing::archiveFiles;
using save_testing::kSamplePicture;
using save_testing::ProgramFolder;
using testing_support::TempFolder;

CImage decode(const std::string& bytes) {
  CImage image;
  EXPECT_EQ(image.LoadFromMemory(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
            ImageStatus::kOk);
  return image;
}

TEST(FinishedSkinTest, EveryTemplateDrawsEveryWindowWhole) {
  struct Case {
    const char* what;
    int skinType;
    int templateNumber;
    int detail;
  };
  const Case cases[] = {
      {"template 1", ST_USEONLYMAIN, 1, 0},
      {"template 2", ST_USEONLYMAIN, 2, 0},
      {"template 3, 200 wide", ST_USEONLYMAIN, 3, 0},
      {"template 4", ST_USEONLYMAIN, 4, 0},
      {"template 5, 340 wide", ST_USEONLYMAIN, 5, 0},
      {"all windows 550 x 500", ST_USEALLWINDOW, 0, 0},
      {"all windows 275 x 500", ST_USEALLWINDOW, 0, 1},
      {"all windows 550 x 300", ST_USEALLWINDOW, 0, 2},
  };
  ProgramFolder program;
  TempFolder home;
  TempFolder out;
  const AppEnvironment environment = wizard_testing::TestEnvironment(program.programPath(), home.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeOptions options;
    options.picture = kSamplePicture;
    options.skinType = c.skinType;
    if (c.skinType == ST_USEONLYMAIN) options.templateNumber = c.templateNumber;
    if (c.skinType == ST_USEALLWINDOW) options.detail = c.detail;
    options.output = out.path() / (std::to_string(c.skinType) + "_" + std::to_string(c.templateNumber) + "_" +
                                   std::to_string(c.detail) + ".ssk");
    const MakeResult made = MakeSkin(options, environment);
    ASSERT_TRUE(made.ok) << made.error;
    const std::map<std::string, std::string> files = archiveFiles(made.package);
    for (std::int32_t index = 0; index < kSkinWindowCount; ++index) {
      const std::string name(kSkinLayoutNames[static_cast<std::size_t>(index)]);
      ASSERT_EQ(files.count(name + ".xml"), 1u) << name;
      ASSERT_EQ(files.count(name + ".bmp"), 1u) << name;
      _tagXMLNode root;
      ParseLayoutText(Cp949ToUtf16(files.at(name + ".xml")), &root);
      std::vector<SkinFinding> findings;
      const CImage drawn = DrawSkinWindow(index, root, decode(files.at(name + ".bmp")), &findings);
      ASSERT_FALSE(drawn.IsNull()) << name;
      for (const SkinFinding& finding : findings) ADD_FAILURE() << FormatSkinFinding(finding);
      for (const std::string& fault : testing_support::LayoutFaults(root, drawn.GetWidth(), drawn.GetHeight()))
        ADD_FAILURE() << name << " at " << drawn.GetWidth() << " x " << drawn.GetHeight() << ": " << fault;
    }
  }
}

}  // namespace
