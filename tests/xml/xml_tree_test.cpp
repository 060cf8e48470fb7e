#include "engine/xml/xml_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/xml/xml_pool.h"
#include "xml_testing.h"

#if defined(__SANITIZE_ADDRESS__)
#define XML_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XML_TEST_ASAN 1
#endif
#endif
#ifdef XML_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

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

// Pools keep their chunks for good, so the pools under test live as long as
// the program, as the library's own do.
XmlBlockPool& testPool(std::size_t blockSize) {
  static XmlBlockPool pool72(72, 8);
  static XmlBlockPool pool24(24, 8);
  return blockSize == 72 ? pool72 : pool24;
}

// Fills a block with a pattern naming its owner, so that a block handed out
// twice shows up as a pattern overwritten by the other owner.
void stamp(void* block, std::size_t size, std::uint8_t owner) { std::memset(block, owner, size); }
bool stampIntact(const void* block, std::size_t size, std::uint8_t owner) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  return std::all_of(bytes, bytes + size, [owner](std::uint8_t b) { return b == owner; });
}

TEST(XmlBlockPool, FreedBlocksAreReusedWhateverTheOrderOfRelease) {
  enum class Order { Reverse, Forward, OddThenEven };
  for (const Order order : {Order::Reverse, Order::Forward, Order::OddThenEven}) {
    XmlBlockPool& pool = testPool(72);
    EXPECT_EQ(pool.blockSize(), 72u);
    // More blocks than one chunk holds, so that carving crosses a chunk edge.
    const std::size_t count = XmlBlockPool::kChunkBytes / pool.blockSize() + 100;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
      blocks.push_back(pool.allocate());
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back()) % 8, 0u);
      stamp(blocks.back(), pool.blockSize(), static_cast<std::uint8_t>(i));
    }
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(stampIntact(blocks[i], pool.blockSize(), static_cast<std::uint8_t>(i))) << i;
    }
    const std::size_t chunks = pool.chunkCount();
    std::vector<void*> released;
    for (std::size_t i = 0; i < count; ++i) {
      switch (order) {
        case Order::Reverse:
          released.push_back(blocks[count - 1 - i]);
          break;
        case Order::Forward:
          released.push_back(blocks[i]);
          break;
        case Order::OddThenEven: {
          const std::size_t odd = count / 2;  // how many odd indexes there are
          released.push_back(blocks[i < odd ? 2 * i + 1 : 2 * (i - odd)]);
          break;
        }
      }
    }
    for (void* block : released) pool.release(block);
    pool.release(nullptr);  // ignored

    // Everything comes back from the free list: no new chunk, no block twice.
    std::set<void*> again;
    for (std::size_t i = 0; i < count; ++i) again.insert(pool.allocate());
    EXPECT_EQ(again.size(), count);
    EXPECT_EQ(again, std::set<void*>(blocks.begin(), blocks.end()));
    EXPECT_EQ(pool.chunkCount(), chunks);
    for (void* block : again) pool.release(block);
  }
}

TEST(XmlBlockPool, SmallBlocksAreRoundedToHoldTheLink) {
  static XmlBlockPool tiny(1, 1);
  EXPECT_EQ(tiny.blockSize(), sizeof(void*));
  EXPECT_EQ(testPool(24).blockSize(), 24u);
  static XmlBlockPool odd(20, 8);
  EXPECT_EQ(odd.blockSize(), 24u);
  void* a = odd.allocate();
  void* b = odd.allocate();
  EXPECT_GE(static_cast<std::byte*>(b) - static_cast<std::byte*>(a), 24);  // blocks never overlap
  odd.release(a);
  odd.release(b);
}

TEST(XmlBlockPool, BlocksMadeAndFreedOnOtherThreadsStayDistinct) {
  XmlBlockPool& pool = testPool(24);
  constexpr int kThreads = 4;
  constexpr int kRounds = 20'000;
  // Each thread allocates and stamps blocks, hands every second one to its
  // neighbour through a list that the neighbour frees after joining, and
  // frees the rest itself while the others run.
  std::vector<std::vector<void*>> handedOver(kThreads);
  std::vector<int> damaged(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const auto owner = static_cast<std::uint8_t>(t + 1);
      std::vector<void*> mine;
      for (int i = 0; i < kRounds; ++i) {
        void* block = pool.allocate();
        stamp(block, pool.blockSize(), owner);
        if (i % 2 == 0) {
          handedOver[t].push_back(block);
        } else {
          mine.push_back(block);
        }
        if (mine.size() == 64) {
          for (void* b : mine) {
            if (!stampIntact(b, pool.blockSize(), owner)) ++damaged[t];
            pool.release(b);
          }
          mine.clear();
        }
      }
      for (void* b : mine) pool.release(b);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(damaged[t], 0) << "thread " << t;
    for (void* block : handedOver[t]) {
      EXPECT_TRUE(stampIntact(block, pool.blockSize(), static_cast<std::uint8_t>(t + 1)));
    }
  }
  // Freed on other threads than the ones that made them.
  std::vector<std::thread> freers;
  for (int t = 0; t < kThreads; ++t) {
    freers.emplace_back([&, t] {
      for (void* block : handedOver[(t + 1) % kThreads]) pool.release(block);
    });
  }
  for (std::thread& thread : freers) thread.join();
}

TEST(XmlBlockPool, AThreadThatEndsGivesItsBlocksBack) {
  // Threads keep freed blocks and a stretch of chunk of their own; when one
  // ends, both go back to the pool, so that another thread reuses them
  // instead of taking new chunks. A pool of its own, so that no earlier
  // test's blocks stand in the way.
  static XmlBlockPool pool(72, 8);
  const std::size_t count = XmlBlockPool::kChunkBytes / pool.blockSize() / 2;
  std::set<void*> freedThere;
  std::thread worker([&] {
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(pool.allocate());
    for (void* block : blocks) pool.release(block);
    freedThere.insert(blocks.begin(), blocks.end());
  });
  worker.join();
  const std::size_t chunks = pool.chunkCount();
  std::vector<void*> again;
  // Twice as many: the freed blocks, then the rest of the worker's stretch.
  for (std::size_t i = 0; i < 2 * count; ++i) again.push_back(pool.allocate());
  EXPECT_EQ(pool.chunkCount(), chunks);
  std::size_t reused = 0;
  for (void* block : again) reused += freedThere.count(block);
  EXPECT_EQ(reused, count);
  EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), again.size());
  for (void* block : again) pool.release(block);
}

TEST(XmlBlockPool, TreesComeFromThePoolAndCrossThreads) {
  // An element and an attribute freed and made again get the same block
  // back; the general allocator under the sanitizer would hand out new ones.
  void* freedNode = nullptr;
  void* freedAttribute = nullptr;
  {
    auto node = std::make_unique<_tagXMLNode>();
    freedNode = node.get();
    auto* attribute = new _tagXMLAttribute;
    freedAttribute = attribute;
    delete attribute;
  }
#ifdef XML_TEST_ASAN
  // Blocks at rest stay poisoned, so a use after free is still reported.
  EXPECT_TRUE(__asan_address_is_poisoned(freedNode));
  EXPECT_TRUE(__asan_address_is_poisoned(freedAttribute));
#endif
  const std::unique_ptr<_tagXMLNode> node = _tagXMLNode::CreateNode(u"n", u"v");
  EXPECT_EQ(static_cast<void*>(node.get()), freedNode);
  _tagXMLAttribute* attribute = node->AddAttribute(u"k", u"v");
  EXPECT_EQ(static_cast<void*>(attribute), freedAttribute);

  // Many elements built on one thread and freed on another.
  constexpr int kWide = 50'000;
  auto root = _tagXMLNode::CreateNode(u"root");
  std::thread builder([&] {
    for (int i = 0; i < kWide; ++i) root->AddChildNode(u"item")->AddAttribute(u"n", u"a long attribute value");
  });
  builder.join();
  ASSERT_EQ(root->childCount(), static_cast<std::size_t>(kWide));
  EXPECT_EQ(*root->childAt(kWide - 1)->attributeValueAt(0), u"a long attribute value");
  std::thread freer([&] { root.reset(); });
  freer.join();
  // Built again from the blocks just freed.
  auto rebuilt = _tagXMLNode::CreateNode(u"root");
  for (int i = 0; i < kWide; ++i) rebuilt->AddChildNode(u"item")->AddAttribute(u"n", u"v");
  EXPECT_EQ(describe(*rebuilt->childAt(0)), "item[n=v]");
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
