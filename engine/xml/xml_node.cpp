#include "engine/xml/xml_node.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/xml/xml_pool.h"

namespace {

// Elements with children or attributes mostly have several of them;
// the first append makes room for this many instead of growing 1, 2, 4.
constexpr std::size_t kFirstReserve = 4;

constinit XmlBlockPool nodePool(sizeof(_tagXMLNode), alignof(_tagXMLNode));
constinit XmlBlockPool attributePool(sizeof(_tagXMLAttribute), alignof(_tagXMLAttribute));

// A class derived from one of ours (none exists) would ask for another size;
// it then gets the general allocator.
void* poolNew(XmlBlockPool& pool, std::size_t ownSize, std::size_t size) {
  return size == ownSize ? pool.allocate() : ::operator new(size);
}

void poolDelete(XmlBlockPool& pool, std::size_t ownSize, void* block, std::size_t size) noexcept {
  if (size == ownSize) {
    pool.release(block);
  } else {
    ::operator delete(block);  // unsized: clang does not always declare the sized form
  }
}

}  // namespace

const _tagXMLEntity DefaultEntityTable[5] = {
    {u'&', u"&amp;", 5}, {u'"', u"&quot;", 6}, {u'\'', u"&apos;", 6}, {u'<', u"&lt;", 4}, {u'>', u"&gt;", 4},
};

thread_local _tagXMLParseInfo DefaultParseInfo;

void* _tagXMLAttribute::operator new(std::size_t size) {
  return poolNew(attributePool, sizeof(_tagXMLAttribute), size);
}

void _tagXMLAttribute::operator delete(void* block, std::size_t size) noexcept {
  poolDelete(attributePool, sizeof(_tagXMLAttribute), block, size);
}

void* _tagXMLNode::operator new(std::size_t size) { return poolNew(nodePool, sizeof(_tagXMLNode), size); }

void _tagXMLNode::operator delete(void* block, std::size_t size) noexcept {
  poolDelete(nodePool, sizeof(_tagXMLNode), block, size);
}

_tagXMLNode::~_tagXMLNode() { ClearNode(); }

std::unique_ptr<_tagXMLNode> _tagXMLNode::CreateNode(std::u16string name, std::u16string value) {
  // Assigned rather than constructed: gcc 12 at -O3 warns falsely about the
  // moved strings once the pooled operator new is inlined here.
  auto node = std::make_unique<_tagXMLNode>();
  node->name = std::move(name);
  node->value = std::move(value);
  return node;
}

_tagXMLNode* _tagXMLNode::AddChildNode(std::u16string childName, std::u16string childValue) {
  return AddChildNode(CreateNode(std::move(childName), std::move(childValue)));
}

_tagXMLNode* _tagXMLNode::AddChildNode(std::unique_ptr<_tagXMLNode> node) {
  if (!node) return nullptr;  // nothing to adopt
  node->parent = this;
  if (children.capacity() == 0) children.reserve(kFirstReserve);
  children.push_back(std::move(node));
  return children.back().get();
}

_tagXMLAttribute* _tagXMLNode::AddAttribute(std::u16string attributeName, std::u16string attributeValue) {
  auto attribute = std::make_unique<_tagXMLAttribute>();
  attribute->name = std::move(attributeName);
  attribute->value = std::move(attributeValue);
  attribute->parent = this;
  if (attributes.capacity() == 0) attributes.reserve(kFirstReserve);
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
