#include "engine/xml/xml_node.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "xml_testing.h"

namespace {

using xml_testing::describe;
using xml_testing::u8;

constexpr std::ptrdiff_t kNone = -1;  // ParseNode returned none
constexpr std::ptrdiff_t kEnd = -2;   // ParseNode returned text.size()

struct ParseCase {
  std::u16string_view text;
  std::string tree;  // see xml_testing::describe
  std::ptrdiff_t returned;
  std::int32_t errorCode = 0;
  std::size_t errorPosition = 0;
  std::u16string_view errorText = {};
};

std::ptrdiff_t expectedPosition(const ParseCase& c) {
  return c.returned == kEnd ? static_cast<std::ptrdiff_t>(c.text.size()) : c.returned;
}

void checkParse(const ParseCase& c, _tagXMLParseInfo info = {}) {
  SCOPED_TRACE(u8(c.text));
  _tagXMLNode root;
  const std::optional<std::size_t> returned = root.ParseNode(c.text, 0, info);
  EXPECT_EQ(describe(root), c.tree);
  EXPECT_EQ(returned ? static_cast<std::ptrdiff_t>(*returned) : kNone, expectedPosition(c));
  EXPECT_EQ(info.errorCode, c.errorCode);
  EXPECT_EQ(info.errorOccurred, c.errorCode != 0);
  if (c.errorCode != 0) {
    EXPECT_EQ(info.errorPosition, std::optional<std::size_t>(c.errorPosition));
    EXPECT_EQ(u8(info.errorText), u8(c.errorText));
  } else {
    EXPECT_FALSE(info.errorPosition.has_value());
  }
}

TEST(ParseNode, ElementsAttributesAndText) {
  const ParseCase cases[] = {
      {u"<a/>", "a", 4},
      {u"xx<a/>yy", "a", 6},  // text before the first "<" is skipped
      // Attributes in document order; quoted, unquoted and valueless alike.
      {u"<a x='1' y=2 w >", "a[x=1,y=2,w=]", kEnd},
      {u"<a x=\"1\" y='2' >", "a[x=1,y=2]", kEnd},
      {u"<a x = '1' >", "a[x=1]", kEnd},
      {u"<a w x='1'>", "a[w=,x=1]", kEnd},
      {u"<a =1 >", "a[=1]", kEnd},           // an empty attribute name is kept
      {u"<a x=1>t</a>", "a[x=1]'t'", kEnd},  // ">" ends an unquoted value
      {u"<a v=2/>", "a[v=2/]", kEnd},        // "/" does not, so the element is not closed here
      // The first non-empty run of character data is the value.
      {u"<a>text<b/>more</a>", "a'text'(b)", kEnd},
      {u"<a><b/>tail</a>", "a'tail'(b)", kEnd},
      {u"<a k='v'>hello<b/></a>", "a[k=v]'hello'(b)", kEnd},
      {u"<a><b></b ></a>", "a'>'(b)", kEnd},  // "</b >" resumes at its ">"
      // A text that ends inside open elements completes them without error.
      {u"<a><b>", "a(b)", kEnd},
      {u"<a></ a>", "a", kEnd},  // spaces after "</" are skipped
      {u"</a>", "", 0},          // an end tag belongs to the caller
  };
  for (const ParseCase& c : cases) checkParse(c);
}

TEST(ParseNode, EscapesAndEntities) {
  const ParseCase cases[] = {
      {u"<a v=\"x\\\"y\" >", "a[v=x\"y]", kEnd},            // an escaped quote does not end the value
      {u"<a v='a\\b' w='a\\\\b' >", "a[v=ab,w=ab]", kEnd},  // single and doubled backslashes vanish
      {u"<a>x\\<y</a>", "a'x<y'", kEnd},                    // an escaped "<" is text
      {u"<a v='&lt;b&gt; &amp; &#65;' >", "a[v=<b> & &#65;]", kEnd},
      {u"<a v='&ampX' >", "a[v=&ampX]", kEnd},               // ";" is part of the reference
      {u"<a>&amp;lt;&quot;&apos;</a>", "a'&lt;\"''", kEnd},  // one pass, table order
      {u"<a v='\\&amp;' >", "a[v=&]", kEnd},                 // backslashes go before decoding
  };
  for (const ParseCase& c : cases) checkParse(c);
}

TEST(ParseNode, ErrorsRecordCodePositionAndText) {
  const ParseCase cases[] = {
      {u"<a/x>", "a", 3, 1, 3, u"Element must be closed."},
      {u"<a b='1'/ >", "a[b=1]", 9, 1, 9, u"Element must be closed."},
      {u"<a></a", "a", 5, 2, 5, u"it must be closed with </a>"},
      {u"<a></b>", "a", 7, 3, 7, u"'<a> ... </b>' is not wel-formed."},
      {u"<a></b x>", "a", 7, 3, 7, u"'<a> ... </b>' is not wel-formed."},
      {u"<a></>", "a", kEnd, 3, 6, u"'<a> ... </>' is not wel-formed."},
      // The inner mismatch ends b only; a then closes normally.
      {u"<a><b></c></a>", "a(b)", kEnd, 3, 10, u"'<b> ... </c>' is not wel-formed."},
      {u"<a x", "a", kEnd, 4, 3, u"<a> attribute has error "},
      // The attribute name runs to a space or "=" even past ">": here there is
      // none, so w is never created and the unit at the error closes the tag.
      {u"<a x='1' y=2 w>", "a[x=1,y=2]'>'", kEnd, 4, 13, u"<a> attribute has error "},
      {u"< a>", "'>'", kEnd, 4, 2, u"<> attribute has error "},
      // An unnamed child is dropped; its own element loop met "</r>".
      {u"<r>< a x='1'></r>", "r", kEnd, 3, 17, u"'<> ... </r>' is not wel-formed."},
      // Only the first error of the record is kept (b's, not c's).
      {u"<a><b/x><c/y></a>", "a'x>'(b c)", kEnd, 1, 6, u"Element must be closed."},
  };
  for (const ParseCase& c : cases) checkParse(c);
}

TEST(ParseNode, TruncatedTextsReturnNoneAndReadNothingBeyond) {
  const ParseCase cases[] = {
      {u"", "", kNone},
      {u"abc", "", kNone},
      {u"<abc", "", kNone},  // ended inside the name: not even the name is taken
      {u"<a x=1", "a[x=1]", kNone},
      {u"<a x='1", "a[x=1]", kNone},  // no closing quote: the value runs to the end
      {u"<a v='\\", "a[v=]", kNone},  // a last backslash escapes nothing and is dropped
      {u"<a>x\\", "a'x'", kEnd},
      {u"<a><b x", "a(b)", kEnd, 4, 6, u"<b> attribute has error "},
      {u"<a><b", "a", kNone},               // none from a child ends the parent too
      {u"<a>t<b/>more", "a't'(b)", kNone},  // text after the value is skipped looking for "<"
  };
  for (const ParseCase& c : cases) checkParse(c);
}

TEST(ParseNode, TrimSetting) {
  struct TrimCase {
    std::u16string_view text;
    std::string untrimmed;
    std::string trimmed;
  };
  const TrimCase cases[] = {
      {u"<a v=' 1 '> t </a>", "a[v= 1 ]' t '", "a[v=1]'t'"},
      {u"<a v='\t1\t'>", "a[v=\t1\t]", "a[v=1]"},
      // Text that trims to nothing leaves the value empty for a later run.
      {u"<a>   <b/>x</a>", "a'   '(b)", "a'x'(b)"},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(u8(c.text));
    _tagXMLParseInfo untrimmed;
    _tagXMLNode a;
    a.ParseNode(c.text, 0, untrimmed);
    EXPECT_EQ(describe(a), c.untrimmed);
    _tagXMLParseInfo trimmed;
    trimmed.trimValue = true;
    _tagXMLNode b;
    b.ParseNode(c.text, 0, trimmed);
    EXPECT_EQ(describe(b), c.trimmed);
  }
}

TEST(ParseNode, DecodingCanBeSwitchedOff) {
  const std::u16string_view text = u"<a v='&amp;'>&lt;</a>";
  _tagXMLParseInfo off;
  off.decodeEntities = false;
  _tagXMLNode a;
  a.ParseNode(text, 0, off);
  EXPECT_EQ(describe(a), "a[v=&amp;]'&lt;'");

  _tagXMLParseInfo noTable;
  noTable.entities = {};
  _tagXMLNode b;
  b.ParseNode(text, 0, noTable);
  EXPECT_EQ(describe(b), "a[v=&amp;]'&lt;'");

  // A table of the caller's own, in its own order; an entry whose length does
  // not fit its field never matches instead of looping on an empty reference.
  const _tagXMLEntity table[] = {{u'?', u"", 0}, {u'!', u"&a", 2}, {u'#', u"&amp;", 5}};
  _tagXMLParseInfo custom;
  custom.entities = table;
  _tagXMLNode c;
  c.ParseNode(text, 0, custom);
  EXPECT_EQ(describe(c), "a[v=!mp;]'&lt;'");
}

TEST(ParseNode, ParsesIntoExistingContentWithoutClearing) {
  const std::u16string_view text = u"<a x='1'>new<b/></a>";
  _tagXMLNode root;
  _tagXMLParseInfo info;
  root.ParseNode(text, 0, info);
  root.ParseNode(text, 0, info);
  EXPECT_EQ(describe(root), "a[x=1,x=1]'new'(b b)");

  _tagXMLNode kept(u"old", u"kept");
  kept.ParseNode(text, 0, info);
  EXPECT_EQ(describe(kept), "a[x=1]'kept'(b)");

  _tagXMLNode unnamed(u"old", u"");
  unnamed.ParseNode(u"< x='1'/>", 0, info);
  EXPECT_EQ(describe(unnamed), "old[x=1]");  // an empty name read does not replace it
  EXPECT_FALSE(info.errorOccurred);
}

TEST(ParseNode, ReturnedPositionsChainSiblingDocuments) {
  const std::u16string_view text = u"<a/> <b x='1'></b><c>";
  _tagXMLParseInfo info;
  _tagXMLNode a, b, c, d;
  const auto afterA = a.ParseNode(text, 0, info);
  ASSERT_EQ(afterA, std::optional<std::size_t>(4));
  const auto afterB = b.ParseNode(text, *afterA, info);
  ASSERT_EQ(afterB, std::optional<std::size_t>(18));
  EXPECT_EQ(c.ParseNode(text, *afterB, info), std::optional<std::size_t>(text.size()));
  EXPECT_EQ(d.ParseNode(text, text.size() + 5, info), std::nullopt);  // past the end: nothing read
  EXPECT_EQ(describe(a) + " " + describe(b) + " " + describe(c) + " " + describe(d), "a b[x=1] c ");
}

TEST(ParseNode, ParentsPointAtHolders) {
  _tagXMLNode root;
  _tagXMLParseInfo info;
  root.ParseNode(u"<a k='v'><b><c/></b></a>", 0, info);
  ASSERT_EQ(root.childCount(), 1u);
  _tagXMLNode* b = root.childAt(0);
  EXPECT_EQ(b->parent, &root);
  ASSERT_EQ(b->childCount(), 1u);
  EXPECT_EQ(b->childAt(0)->parent, b);
  EXPECT_EQ(root.attributeAt(0)->parent, &root);
  EXPECT_EQ(root.parent, nullptr);
}

std::u16string nested(std::size_t depth, std::u16string_view innermost, bool closed) {
  std::u16string text;
  for (std::size_t i = 0; i < depth; ++i) text += u"<a>";
  text += innermost;
  if (closed) {
    for (std::size_t i = 0; i < depth; ++i) text += u"</a>";
  }
  return text;
}

std::size_t depthOf(const _tagXMLNode& root) {
  std::size_t depth = 1;
  for (const _tagXMLNode* n = &root; n->childCount() > 0; n = n->childAt(0)) ++depth;
  return depth;
}

TEST(ParseNode, NestingUpToTheCapParsesFully) {
  const std::u16string text = nested(kMaxXmlNesting, u"<leaf x='1'/>", true);
  _tagXMLNode root;
  _tagXMLParseInfo info;
  EXPECT_EQ(root.ParseNode(text, 0, info), std::optional<std::size_t>(text.size()));
  EXPECT_EQ(depthOf(root), kMaxXmlNesting + 1);
  EXPECT_FALSE(info.errorOccurred);
}

TEST(ParseNode, HostileNestingStopsAtTheCapWithoutOverflow) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    const std::u16string text = nested(100000, u"x", closed);
    _tagXMLNode root;
    _tagXMLParseInfo info;
    EXPECT_EQ(root.ParseNode(text, 0, info), std::nullopt);
    // The element past the cap keeps its name but none of its content.
    EXPECT_EQ(depthOf(root), kMaxXmlNesting + 1);
    EXPECT_FALSE(info.errorOccurred);
  }
}

}  // namespace
