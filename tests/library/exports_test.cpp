// Links against the shared library alone (no module library), so a class or
// function the wizard needs that is not exported fails this build; and reads
// the library's export table, so that nothing else leaks out of it.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/image.h"

namespace {

// Touches each engine area through the library boundary; the expected values also show that the
// linked code runs, not merely that its symbols resolve.
TEST(SharedLibrary, ExportsTheEngineClassesAndFunctions) {
  CSkinpress layouts;
  ParseLayoutText(
      u"<Skin ><b ><g ><e n=\"MIRSKIN_A\" x=\"-10\" y=\"0\" w=\"4\" h=\"2\" ></e></g></b>"
      u"<c n=\"Controls\" ><w n=\"Window\" k=\"Frame\" ><p l=\"0\" t=\"0\" w=\"20\" h=\"10\" ></p></w></c></Skin>",
      &layouts.layoutRoots[0]);
  ConvertNegativeSize(&layouts.layoutRoots[0]);
  const _tagXMLNode* entry = layouts.layoutRoots[0].childAt(0)->childAt(0)->childAt(0);
  // Attribute 1 is x, behind n: ConvertNegativeSize has turned its -10 into 10.
  EXPECT_EQ(*entry->attributeValueAt(1), u"10");
  // The search ignores case and returns the node inside the tree, not a copy.
  EXPECT_EQ(layouts.FindNode(0, u"controls"), layouts.layoutRoots[0].childAt(1));
  EXPECT_EQ(CSkinpress::MakeXmlString(layouts.layoutRoots[0].childAt(1)).substr(0, 17), u"<c n=\"Controls\" >");

  // Channels stop at 255 and 0 instead of wrapping. The two conversions move 128 by different
  // steps, 100 up and 80 down.
  EXPECT_EQ(AddValue(RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(DelValue(RGB(80, 79, 50)), RGB(0, 0, 0));
  EXPECT_EQ(AutoColorConvert(RGB(128, 128, 128)), RGB(228, 228, 228));
  EXPECT_EQ(ReverseAutoColorConvert(RGB(128, 128, 128)), RGB(48, 48, 48));
  EXPECT_EQ(parseDecimal(u"-30"), -30);

  CImage picture;
  ASSERT_TRUE(picture.Create(30, 20, 24));
  CImageControl store;
  store.SetBGImage(&picture, ST_USEONLYMAIN);
  EXPECT_EQ(store.mainWidth, 30);
  DrawOutLine(&store.previewPictures[0], RECT{2, 2, 5, 5}, 1, RGB(1, 2, 3));
  // Pixel (2, 1) lies just above the rectangle's top edge at y = 2, so the outline is drawn
  // outside it.
  EXPECT_EQ(store.previewPictures[0].GetPixel(2, 1), RGB(1, 2, 3));

  CTemplateMake templ;
  // A failed load returns 0 but still keeps the path it was given.
  EXPECT_EQ(templ.Load(u"/nonexistent/template1.xml", nullptr, 0, 0), 0);
  EXPECT_EQ(templ.GetTemplatePathName(), u"/nonexistent/template1.xml");
}

// The names the engine's headers mark SKINPRESS_API: whole classes, and free
// functions and variables.
struct MarkedNames {
  std::set<std::string> classes;
  std::set<std::string> others;
};

MarkedNames markedNames() {
  MarkedNames names;
  const std::regex markedClass(R"((?:class|struct)\s+SKINPRESS_API\s+(\w+))");
  // The first name followed by "(", "[" or ";" after the mark: a function's or
  // a variable's, whatever the return type or qualifiers before it.
  const std::regex markedOther(R"(SKINPRESS_API\s+(?!class\b|struct\b)[^;{()]*?\b(\w+)\s*[(\[;])");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SKINPRESS_SOURCE_DIR "/engine")) {
    if (entry.path().extension() != ".h" || entry.path().filename() == "export.h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator m(source.begin(), source.end(), markedClass), end; m != end; ++m)
      names.classes.insert((*m)[1]);
    for (std::sregex_iterator m(source.begin(), source.end(), markedOther), end; m != end; ++m)
      names.others.insert((*m)[1]);
  }
  return names;
}

// Mangled names of the symbols the library defines in its dynamic table.
std::vector<std::string> exportedSymbols() {
  const std::string command =
      std::string("'") + SKINPRESS_NM + "' -D --defined-only --format=posix '" + SKINPRESS_LIBRARY + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> symbols;
  if (!pipe) return symbols;
  char line[8192];
  while (std::fgets(line, sizeof line, pipe.get())) {
    const std::string text(line);
    symbols.push_back(text.substr(0, text.find(' ')));
  }
  return symbols;
}

std::string demangled(const std::string& mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : mangled;
}

// The class or free name a demangled symbol belongs to: "CSkinpress" for
// "CSkinpress::ReadXmlFile(...)" and "vtable for CSkinpress", "ColorToHex"
// for "ColorToHex[abi:cxx11](unsigned int)".
std::string owner(std::string name) {
  for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for ", "TLS init function for ",
                             "TLS wrapper function for ", "guard variable for "}) {
    if (name.starts_with(prefix)) name.erase(0, std::string(prefix).size());
  }
  name = name.substr(0, name.find_first_of("(["));
  return name.substr(0, name.find("::"));
}

TEST(SharedLibrary, ExportsOnlyWhatIsMarked) {
  const MarkedNames marked = markedNames();
  ASSERT_TRUE(marked.classes.contains("CSkinpress"));
  ASSERT_TRUE(marked.others.contains("ColorToHex"));
  ASSERT_TRUE(marked.others.contains("DefaultParseInfo"));
  ASSERT_FALSE(marked.others.contains("StrhexValue"));  // declared beside ColorToHex, unmarked

  // The standard library's templates instantiated for the engine are weak
  // copies every user has of its own; the sanitizers' bookkeeping is theirs.
  const std::regex standardLibrary(R"(^_Z(?:T[ISVHW]|GV)?N?K?(?:St|S[absiod]|9__gnu_cxx))");
  const std::regex sanitizer(R"(^_*(?:asan|ubsan|sanitizer|odr_asan))");

  const std::vector<std::string> symbols = exportedSymbols();
  std::size_t ours = 0;
  std::vector<std::string> unmarked;
  for (const std::string& symbol : symbols) {
    if (std::regex_search(symbol, standardLibrary) || std::regex_search(symbol, sanitizer)) continue;
    const std::string name = demangled(symbol);
    const std::string of = owner(name);
    if (marked.classes.contains(of) || marked.others.contains(of)) {
      ++ours;
    } else {
      unmarked.push_back(name);
    }
  }
  EXPECT_GT(ours, 100u) << "the export table was not read";
  EXPECT_TRUE(unmarked.empty()) << "exported but not marked SKINPRESS_API: " << ::testing::PrintToString(unmarked);
}

}  // namespace
