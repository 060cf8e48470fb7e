#include "engine/xml/xml_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "xml_testing.h"

namespace {

using xml_testing::describe;

TEST(XmlTree, CreateNodeMakesALoneElement) {
  const std::unique_ptr<_tagXMLNode> node = _tagXMLNode::CreateNode(u"item", u"text");
  EXPECT_EQ(node->name, u"item");
  EXPECT_EQ(node->value, u"text");
  EXPECT_EQ(node->parent, nullptr);
  EXPECT_EQ(describe(*_tagXMLNode::CreateNode()), "");
}

TEST(XmlTree, AddingKeepsDocumentOrderAndDuplicates) {
  _tagXMLNode root(u"root", u"");
  _tagXMLNode* first = root.AddChildNode(u"item", u"");
  _tagXMLNode* adopted = root.AddChildNode(_tagXMLNode::CreateNode(u"other", u"v"));
  _tagXMLNode* again = root.AddChildNode(u"item", u"");
  _tagXMLAttribute* a1 = root.AddAttribute(u"name", u"x");
  _tagXMLAttribute* a2 = root.AddAttribute(u"name", u"y");  // never merged with the first

  EXPECT_EQ(describe(root), "root[name=x,name=y](item other'v' item)");
  EXPECT_EQ(root.childAt(0), first);
  EXPECT_EQ(root.childAt(1), adopted);
  EXPECT_EQ(root.childAt(2), again);
  EXPECT_EQ(root.childAt(3), nullptr);
  for (const _tagXMLNode* child : {first, adopted, again}) EXPECT_EQ(child->parent, &root);
  EXPECT_EQ(a1->parent, &root);
  EXPECT_EQ(a2->parent, &root);
  EXPECT_EQ(root.attributeAt(1), a2);
  EXPECT_EQ(root.attributeAt(2), nullptr);
  EXPECT_EQ(*root.attributeValueAt(0), u"x");
  EXPECT_EQ(root.attributeValueAt(2), nullptr);
  EXPECT_EQ(root.AddChildNode(std::unique_ptr<_tagXMLNode>()), nullptr);
  EXPECT_EQ(root.childCount(), 3u);
}

TEST(XmlTree, RemoveFindsDirectMembersByIdentity) {
  _tagXMLNode root(u"root", u"");
  root.AddChildNode(u"a", u"");
  _tagXMLNode* b = root.AddChildNode(u"b", u"");
  root.AddChildNode(u"c", u"");
  _tagXMLNode* grandchild = b->AddChildNode(u"g", u"");
  _tagXMLNode lookalike(u"b", u"");
  _tagXMLAttribute* x = root.AddAttribute(u"x", u"1");
  root.AddAttribute(u"y", u"2");
  _tagXMLAttribute* foreign = lookalike.AddAttribute(u"x", u"1");

  EXPECT_FALSE(root.RemoveChildNode(grandchild));  // not a direct child
  EXPECT_FALSE(root.RemoveChildNode(&lookalike));  // same name, other element
  EXPECT_FALSE(root.RemoveChildNode(nullptr));
  EXPECT_FALSE(root.RemoveAttribute(foreign));
  EXPECT_FALSE(root.RemoveAttribute(nullptr));
  EXPECT_EQ(describe(root), "root[x=1,y=2](a b(g) c)");

  EXPECT_TRUE(root.RemoveChildNode(b));
  EXPECT_TRUE(root.RemoveAttribute(x));
  EXPECT_EQ(describe(root), "root[y=2](a c)");
}

TEST(XmlTree, ClearNodeKeepsNameAndValue) {
  _tagXMLNode root(u"root", u"text");
  root.AddChildNode(u"a", u"")->AddChildNode(u"b", u"");
  root.AddAttribute(u"x", u"1");
  root.ClearNode();
  EXPECT_EQ(describe(root), "root'text'");
  root.AddChildNode(u"c", u"");  // still usable
  EXPECT_EQ(describe(root), "root'text'(c)");
}

// A chain far deeper than any call stack could follow recursively.
void buildChain(_tagXMLNode& root, std::size_t depth) {
  _tagXMLNode* node = &root;
  for (std::size_t i = 0; i < depth; ++i) {
    node = node->AddChildNode(u"a", u"");
    node->AddAttribute(u"k", u"v");
  }
}

TEST(XmlTree, DeepTreesAreFreedWithoutRecursion) {
  constexpr std::size_t kDepth = 100'000;
  {
    _tagXMLNode root;
    buildChain(root, kDepth);
  }  // destructor
  _tagXMLNode root(u"root", u"");
  buildChain(root, kDepth);
  root.ClearNode();
  EXPECT_EQ(root.childCount(), 0u);
  buildChain(root, kDepth);
  EXPECT_TRUE(root.RemoveChildNode(root.childAt(0)));
}

TEST(XmlTree, DefaultTablesAndSettings) {
  struct Entry {
    char16_t character;
    std::u16string_view reference;
  };
  const Entry expected[] = {{u'&', u"&amp;"}, {u'"', u"&quot;"}, {u'\'', u"&apos;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const _tagXMLEntity& entity = DefaultEntityTable[i];
    EXPECT_EQ(entity.character, expected[i].character);
    EXPECT_EQ(std::u16string_view(entity.reference), expected[i].reference);
    EXPECT_EQ(entity.referenceLength, static_cast<std::int32_t>(expected[i].reference.size()));
  }
  const _tagXMLParseInfo defaults;
  EXPECT_FALSE(defaults.trimValue);
  EXPECT_TRUE(defaults.decodeEntities);
  EXPECT_EQ(defaults.entities.data(), DefaultEntityTable);
  EXPECT_EQ(defaults.entities.size(), 5u);
  EXPECT_FALSE(defaults.errorOccurred);
  EXPECT_EQ(defaults.errorCode, 0);
}

}  // namespace
