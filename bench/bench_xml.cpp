// Parser and writer throughput on a large layout in the player's format,
// against pugixml parsing the same text.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/text.h"

namespace {

/// A layout with `bitmaps` bitmap entries and as many control entries, each
/// control with a position entry and two state children, as the writer makes it.
void makeLayout(_tagXMLNode& root, int bitmaps) {
  root.name = u"Control";
  // AddChildNode returns the new child, so the chained call nests Group inside Bitmaps, and the
  // entries below go into Group.
  _tagXMLNode* group = root.AddChildNode(u"Bitmaps", u"")->AddChildNode(u"Group", u"");
  group->AddAttribute(u"name", u"main");
  for (int i = 0; i < bitmaps; ++i) {
    _tagXMLNode* entry = group->AddChildNode(u"bitmap", u"");
    entry->AddAttribute(u"name", u"MIRSKIN_BITMAP_" + formatDecimal(i));
    // x runs through 0 to 274 and y through 0 to -115, so the numbers vary in length and sign: i =
    // 300 gives x = 25 and y = -68.
    entry->AddAttribute(u"x", formatDecimal(i % 275));
    entry->AddAttribute(u"y", formatDecimal(-(i % 116)));
    entry->AddAttribute(u"width", formatDecimal(23));
    entry->AddAttribute(u"height", formatDecimal(18));
  }
  _tagXMLNode* controls = root.AddChildNode(u"Controls", u"");
  for (int i = 0; i < bitmaps; ++i) {
    _tagXMLNode* control = controls->AddChildNode(u"control", u"");
    control->AddAttribute(u"name", u"Control" + formatDecimal(i));
    // Every third control is a Button, starting with the first: 6,667 of 20,000.
    control->AddAttribute(u"kind", i % 3 == 0 ? u"Button" : u"Static");
    // Five Hangul syllables and a space, so the encodings differ in size: 12 bytes in UTF-16, 16
    // in UTF-8, 11 in CP949.
    control->AddAttribute(u"title", u"\uc2a4\ud0a8 \ub9cc\ub4e4\uae30");
    control->AddAttribute(u"Color", u"ff8000");
    _tagXMLNode* position = control->AddChildNode(u"position", u"");
    position->AddAttribute(u"left", formatDecimal(i % 200));
    position->AddAttribute(u"top", formatDecimal(-20));
    position->AddAttribute(u"width", formatDecimal(23));
    position->AddAttribute(u"height", formatDecimal(18));
    // Both states name the bitmap entry with the control's own index, so the two loops must keep
    // the same prefix and count.
    control->AddChildNode(u"state", u"")->AddAttribute(u"bitmap", u"MIRSKIN_BITMAP_" + formatDecimal(i));
    control->AddChildNode(u"state", u"")->AddAttribute(u"bitmapDown", u"MIRSKIN_BITMAP_" + formatDecimal(i));
  }
}

// Gives 100,004 nodes: five per index (bitmap, control, position, two states) plus root, Bitmaps,
// Group and Controls.
constexpr int kEntries = 20000;

struct Texts {
  std::u16string file;      // as written, with CR LF and tabs (about 13 MB of UTF-16)
  std::u16string prepared;  // CR, LF and tabs removed, as ParseLayoutText hands it to the parser
  std::string preparedUtf8;
};

// Built on the first call and shared afterwards. The benchmarks call it before their timed loops,
// so generating the layout is not measured; a call inside a loop would charge it to the first
// iteration.
const Texts& texts() {
  static const Texts t = [] {
    Texts out;
    _tagXMLNode layout;
    makeLayout(layout, kEntries);
    out.file = MakeXmlString(&layout);
    for (const char16_t c : out.file) {
      // Drops these characters wherever they stand, even inside values; the values made above
      // contain none.
      if (c != u'\r' && c != u'\n' && c != u'\t') out.prepared.push_back(c);
    }
    out.preparedUtf8 = Utf16ToUtf8(out.prepared);
    return out;
  }();
  return t;
}

void BM_ParseNode(benchmark::State& state) {
  const std::u16string& text = texts().prepared;
  for (auto _ : state) {
    // The tree and parse info are new in each iteration, so the time includes destroying the tree
    // as well as building it.
    _tagXMLNode root;
    _tagXMLParseInfo info;
    benchmark::DoNotOptimize(root.ParseNode(text, 0, info));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ParseNode)->Unit(benchmark::kMillisecond);

// The same parse with the tree's destruction left out of the timing, to show
// how the cost divides between building and freeing.
void BM_ParseNodeWithoutFreeing(benchmark::State& state) {
  const std::u16string& text = texts().prepared;
  for (auto _ : state) {
    // Held by pointer so that reset() can destroy the tree at a chosen point, while the clock is
    // stopped.
    auto root = std::make_unique<_tagXMLNode>();
    _tagXMLParseInfo info;
    benchmark::DoNotOptimize(root->ParseNode(text, 0, info));
    state.PauseTiming();
    root.reset();
    // The clock must run again before the iteration ends, since the next PauseTiming expects a
    // running timer.
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ParseNodeWithoutFreeing)->Unit(benchmark::kMillisecond);

// Freeing alone: the tree is parsed outside the timing and destroyed inside it.
void BM_FreeTree(benchmark::State& state) {
  const std::u16string& text = texts().prepared;
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<_tagXMLNode>();
    _tagXMLParseInfo info;
    benchmark::DoNotOptimize(root->ParseNode(text, 0, info));
    state.ResumeTiming();
    root.reset();
    // Makes the compiler treat memory as observed here, so writes made while freeing are not
    // dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FreeTree)->Unit(benchmark::kMillisecond);

void BM_ParseLayoutText(benchmark::State& state) {
  const std::u16string& text = texts().file;
  for (auto _ : state) {
    _tagXMLNode root;
    ParseLayoutText(text, &root);
    benchmark::DoNotOptimize(root.children.data());
  }
  // Counts the unstripped text, which is longer than the one BM_ParseNode counts; compare these
  // two by time rather than by rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ParseLayoutText)->Unit(benchmark::kMillisecond);

void BM_PugixmlUtf16(benchmark::State& state) {
  const std::u16string& text = texts().prepared;
  for (auto _ : state) {
    pugi::xml_document document;
    // The size is in bytes, hence the factor of two. load_buffer parses a private copy, leaving
    // the shared text intact for the next iteration.
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size() * sizeof(char16_t)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_PugixmlUtf16)->Unit(benchmark::kMillisecond);

// The yardstick of BM_ParseLayoutText: pugixml on the same text as written,
// line ends and tabs included (it skips them as whitespace between tags).
void BM_PugixmlUtf16File(benchmark::State& state) {
  const std::u16string& text = texts().file;
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size() * sizeof(char16_t)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_PugixmlUtf16File)->Unit(benchmark::kMillisecond);

void BM_PugixmlUtf8(benchmark::State& state) {
  const std::string& text = texts().preparedUtf8;
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
  }
  // UTF-8 bytes, about half the UTF-16 count for mostly ASCII text, so equal times show here as
  // about half the rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlUtf8)->Unit(benchmark::kMillisecond);

void BM_MakeXmlString(benchmark::State& state) {
  _tagXMLNode root;
  _tagXMLParseInfo info;
  root.ParseNode(texts().prepared, 0, info);
  // Set inside the loop because the output length is known only after writing; each iteration
  // writes the same tree, so the last value holds for all.
  std::size_t size = 0;
  for (auto _ : state) {
    const std::u16string text = MakeXmlString(&root);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * sizeof(char16_t)));
}
BENCHMARK(BM_MakeXmlString)->Unit(benchmark::kMillisecond);

void BM_EncodeCp949(benchmark::State& state) {
  const std::u16string& text = texts().file;
  for (auto _ : state) benchmark::DoNotOptimize(Utf16ToCp949(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_EncodeCp949)->Unit(benchmark::kMillisecond);

void BM_DecodeCp949(benchmark::State& state) {
  // Encoded once before the loop, so only decoding is timed. The rate below counts CP949 bytes,
  // whereas BM_EncodeCp949 counts UTF-16 bytes.
  const std::string bytes = Utf16ToCp949(texts().file);
  for (auto _ : state) benchmark::DoNotOptimize(Cp949ToUtf16(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeCp949)->Unit(benchmark::kMillisecond);

}  // namespace
