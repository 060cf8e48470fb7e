#include "engine/xml/xml_text.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/xml/xml_parser.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// The writer's nesting counter: raised on entering an element and lowered on
// leaving it, so it equals the depth of the element being written. One per
// thread, so that writers on several threads do not disturb each other.
thread_local std::int32_t gXmlNesting = 0;

// Puts the counter back however the call ends (an allocation failure included).
class NestingGuard {
 public:
  NestingGuard() : saved_(gXmlNesting) {}
  ~NestingGuard() { gXmlNesting = saved_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  std::int32_t saved() const { return saved_; }

 private:
  std::int32_t saved_;
};

/// Visits the subtree of `root` in document order without recursion, so that a
/// tree of any depth can be written: enter(node, depth) on the way down and
/// leave(node, depth) on the way up; depth 1 is the root.
template <typename Enter, typename Leave>
void walkTree(const _tagXMLNode& root, Enter&& enter, Leave&& leave) {
  struct Step {
    const _tagXMLNode* node;
    std::size_t next;
  };
  std::vector<Step> stack;
  stack.push_back({&root, 0});
  enter(root, std::size_t{1});
  while (!stack.empty()) {
    Step& top = stack.back();
    if (top.next < top.node->children.size()) {
      const _tagXMLNode* child = top.node->children[top.next++].get();
      if (child == nullptr) continue;  // a hand-built tree may hold an empty slot
      stack.push_back({child, 0});
      enter(*child, stack.size());
      continue;
    }
    leave(*top.node, stack.size());
    stack.pop_back();
  }
}

std::size_t tabsFor(std::int64_t counter) { return counter > 1 ? static_cast<std::size_t>(counter - 1) : 0; }

bool hasChildren(const _tagXMLNode& node) { return !node.children.empty(); }

std::u16string stripLineBreaksOutsideDoubleQuotes(std::u16string_view text) {
  std::u16string out(text.size(), u'\0');
  char16_t* write = out.data();
  bool inside = false;
  for (const char16_t c : text) {
    if (c == u'"') inside = !inside;
    const bool dropped = (c == u'\r' || c == u'\n' || c == u'\t') && !inside;
    *write = c;
    write += dropped ? 0 : 1;
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
  return out;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// The existing file that `path` names without regard to case, or, for a new
/// file, `path` inside its (case-resolved) folder.
std::filesystem::path resolveForWriting(const std::filesystem::path& path) {
  const std::filesystem::path folder = ResolvePath(path.parent_path());
  return ResolvePath(folder / path.filename());
}

}  // namespace

std::u16string MakeXmlString(const _tagXMLNode* element) {
  if (element == nullptr) return {};
  NestingGuard guard;

  // First the exact length, so that the text is built in one allocation.
  std::size_t length = 0;
  walkTree(
      *element,
      [&](const _tagXMLNode& node, std::size_t depth) {
        length += tabsFor(guard.saved() + static_cast<std::int64_t>(depth)) + node.name.size() + 2;
        for (const auto& attribute : node.attributes) {
          if (attribute) length += attribute->name.size() + attribute->value.size() + 4;
        }
        length += hasChildren(node) ? 3 : node.name.size() + 6;
      },
      [&](const _tagXMLNode& node, std::size_t depth) {
        if (hasChildren(node))
          length += tabsFor(guard.saved() + static_cast<std::int64_t>(depth)) + node.name.size() + 5;
      });

  std::u16string out;
  out.reserve(length);
  walkTree(
      *element,
      [&](const _tagXMLNode& node, std::size_t) {
        ++gXmlNesting;
        out.append(tabsFor(gXmlNesting), u'\t');
        out += u'<';
        out += node.name;
        out += u' ';
        for (const auto& attribute : node.attributes) {
          if (!attribute) continue;
          out += attribute->name;
          out += u"=\"";
          out += attribute->value;
          out += u"\" ";
        }
        if (hasChildren(node)) {
          out += u">\r\n";
        } else {
          out += u"></";
          out += node.name;
          out += u">\r\n";
        }
      },
      [&](const _tagXMLNode& node, std::size_t) {
        if (hasChildren(node)) {
          out.append(tabsFor(gXmlNesting), u'\t');
          out += u"</";
          out += node.name;
          out += u">\r\n";
        }
        --gXmlNesting;
      });
  return out;
}

std::int32_t WriteXmlFile(std::u16string_view path, const _tagXMLNode* element) {
  if (element == nullptr) return 0;  // nothing to write; no file is touched
  const std::string bytes = Utf16ToCp949(MakeXmlString(element));
  File file(std::fopen(resolveForWriting(NativePath(path)).c_str(), "wb"));
  if (!file) return 0;
  // A short write counts as a failure: the caller would otherwise take a
  // truncated layout for a saved one.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return 0;
  return std::fclose(file.release()) == 0 ? 1 : 0;
}

std::optional<std::u16string> ReadTextFile(std::u16string_view path) {
  const std::filesystem::path native = ResolvePath(NativePath(path));
  // Only regular files: a folder or a device cannot stand for a text file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec)) return std::nullopt;
  const File file(std::fopen(native.c_str(), "rb"));
  if (!file) return std::nullopt;

  std::string bytes;
  const auto expected = std::filesystem::file_size(native, ec);
  if (!ec && expected > kMaxTextFileBytes) return std::nullopt;
  if (!ec) bytes.reserve(static_cast<std::size_t>(expected));
  char chunk[64 * 1024];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + n > kMaxTextFileBytes) return std::nullopt;
    bytes.append(chunk, n);
  }
  return Cp949ToUtf16(bytes);
}

void ParseLayoutText(std::u16string_view text, _tagXMLNode* element) {
  if (element == nullptr) return;
  // Read in place: a layout set is megabytes, and a stripped copy would be a
  // second pass over it.
  parseWithoutLineBreaks(*element, text, DefaultParseInfo);
}

void ParseTemplateText(std::u16string_view text, _tagXMLNode* element) {
  if (element == nullptr) return;
  const std::u16string prepared = stripLineBreaksOutsideDoubleQuotes(text);
  element->ParseNode(prepared, 0, DefaultParseInfo);
}
