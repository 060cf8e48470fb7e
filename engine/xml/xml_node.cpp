#include "engine/xml/xml_node.h"

#include <algorithm>
#include <utility>

const _tagXMLEntity DefaultEntityTable[5] = {
    {u'&', u"&amp;", 5}, {u'"', u"&quot;", 6}, {u'\'', u"&apos;", 6}, {u'<', u"&lt;", 4}, {u'>', u"&gt;", 4},
};

_tagXMLParseInfo DefaultParseInfo;

_tagXMLNode::~_tagXMLNode() { ClearNode(); }

std::unique_ptr<_tagXMLNode> _tagXMLNode::CreateNode(std::u16string name, std::u16string value) {
  return std::make_unique<_tagXMLNode>(std::move(name), std::move(value));
}

_tagXMLNode* _tagXMLNode::AddChildNode(std::u16string name, std::u16string value) {
  return AddChildNode(CreateNode(std::move(name), std::move(value)));
}

_tagXMLNode* _tagXMLNode::AddChildNode(std::unique_ptr<_tagXMLNode> node) {
  if (!node) return nullptr;  // nothing to adopt
  node->parent = this;
  children.push_back(std::move(node));
  return children.back().get();
}

_tagXMLAttribute* _tagXMLNode::AddAttribute(std::u16string name, std::u16string value) {
  auto attribute = std::make_unique<_tagXMLAttribute>();
  attribute->name = std::move(name);
  attribute->value = std::move(value);
  attribute->parent = this;
  attributes.push_back(std::move(attribute));
  return attributes.back().get();
}

bool _tagXMLNode::RemoveChildNode(const _tagXMLNode* node) {
  const auto it = std::find_if(children.begin(), children.end(), [node](const auto& c) { return c.get() == node; });
  if (node == nullptr || it == children.end()) return false;
  children.erase(it);
  return true;
}

bool _tagXMLNode::RemoveAttribute(const _tagXMLAttribute* attribute) {
  const auto it =
      std::find_if(attributes.begin(), attributes.end(), [attribute](const auto& a) { return a.get() == attribute; });
  if (attribute == nullptr || it == attributes.end()) return false;
  attributes.erase(it);
  return true;
}

void _tagXMLNode::ClearNode() {
  attributes.clear();
  // Iterative, so that a tree of any depth is freed without deep recursion:
  // an element is destroyed only once its own children are gone, so no
  // destructor below ever has a subtree left to free. `path` holds the
  // elements on the way down from this one (as deep as the tree, never as
  // wide), and is not allocated at all when every child is a leaf.
  std::vector<_tagXMLNode*> path;
  _tagXMLNode* current = this;
  for (;;) {
    if (current->children.empty()) {
      if (path.empty()) return;
      current = path.back();
      path.pop_back();
      current->children.pop_back();  // the child just emptied
      continue;
    }
    _tagXMLNode* last = current->children.back().get();
    if (last == nullptr || last->children.empty()) {
      current->children.pop_back();
      continue;
    }
    path.push_back(current);
    current = last;
  }
}
