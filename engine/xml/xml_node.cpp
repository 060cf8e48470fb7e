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
  if (children.empty()) return;
  // Iterative, so that a tree of any depth is freed without deep recursion:
  // each element's children move to the work list before it is destroyed, so
  // every destructor below finds its own list already empty.
  std::vector<std::unique_ptr<_tagXMLNode>> pending = std::move(children);
  children.clear();
  while (!pending.empty()) {
    std::unique_ptr<_tagXMLNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children) pending.push_back(std::move(child));
    node->children.clear();
  }
}
