#include "engine/xml/xml_node.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <utility>

// The parser reads its own small language (elements, attributes, element text,
// a backslash escape and five entity references) and tolerates damage: it never
// throws, keeps whatever it parsed before a fault and reports only the first
// error of a parse-information record. Positions are UTF-16 indexes; the end of
// the text is text.size(), and nothing at or beyond it is ever read.

namespace {

constexpr char16_t kEscape = u'\\';
// "None" inside the parser: no position (a failed search, a parse that
// returns none). Converted to an empty optional at the interface.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kFirstChildrenReserve = 4;

bool isSpace(char16_t c) { return c == u' '; }

/// First unit of `units` at or after `from`, stepping over the unit after each
/// backslash; the end of the text when there is none. A backslash as the last
/// unit simply ends the search at the end of the text.
template <typename... Units>
std::size_t findUnescaped(std::u16string_view text, std::size_t from, Units... units) {
  const std::size_t size = text.size();
  const char16_t* data = text.data();
  std::size_t i = from;
  while (i < size) {
    const char16_t c = data[i];
    if (c == kEscape) {
      i += 2;
      continue;
    }
    if (((c == units) || ...)) return i;
    ++i;
  }
  return size;
}

/// First unit of `units` at or after `from`, escapes not regarded; kNone when
/// the rest of the text holds none of them.
template <typename... Units>
std::size_t findAny(std::u16string_view text, std::size_t from, Units... units) {
  const char16_t* data = text.data();
  for (std::size_t i = from; i < text.size(); ++i) {
    const char16_t c = data[i];
    if (((c == units) || ...)) return i;
  }
  return kNone;
}

std::size_t skipSpaces(std::u16string_view text, std::size_t from) {
  while (from < text.size() && isSpace(text[from])) ++from;
  return from;
}

bool unitIs(std::u16string_view text, std::size_t at, char16_t c) { return at < text.size() && text[at] == c; }

/// The first entry of `table`, in table order, whose whole reference stands at
/// the start of `text`; null when none does. Entries whose length does not fit
/// their fixed field are never matched (an empty reference would match
/// everywhere without consuming anything).
const _tagXMLEntity* FindEntity(std::u16string_view text, std::span<const _tagXMLEntity> table) {
  for (const _tagXMLEntity& entity : table) {
    const std::int32_t length = entity.referenceLength;
    if (length < 1 || static_cast<std::size_t>(length) >= std::size(entity.reference)) continue;
    const auto n = static_cast<std::size_t>(length);
    if (n <= text.size() && text.substr(0, n) == std::u16string_view(entity.reference, n)) return &entity;
  }
  return nullptr;
}

/// Replaces every complete reference of the table by its character, left to
/// right; everything else (numeric references, a lone "&") is copied.
std::u16string DecodeEntities(std::u16string_view text, std::span<const _tagXMLEntity> table) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (const _tagXMLEntity* entity = FindEntity(text.substr(i), table)) {
      out.push_back(entity->character);
      i += static_cast<std::size_t>(entity->referenceLength);
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

/// The units that make a value need more than a copy: the backslash, and the
/// first unit of every reference of the table when decoding. A value holding
/// none of them is taken as it stands.
class SpecialUnits {
 public:
  SpecialUnits(bool decoding, std::span<const _tagXMLEntity> table) {
    ascii_.set(kEscape);
    if (!decoding) return;
    for (const _tagXMLEntity& entity : table) {
      if (entity.referenceLength < 1) continue;
      const char16_t first = entity.reference[0];
      if (first < ascii_.size()) {
        ascii_.set(first);
      } else if (others_.find(first) == std::u16string::npos) {
        others_.push_back(first);
      }
    }
  }

  bool anyIn(std::u16string_view text) const {
    for (const char16_t c : text) {
      if (c < ascii_.size() ? ascii_.test(c) : (!others_.empty() && others_.find(c) != std::u16string::npos)) {
        return true;
      }
    }
    return false;
  }

 private:
  std::bitset<128> ascii_;
  std::u16string others_;  // reference starts outside ASCII (custom tables only)
};

/// Attributes of one start tag, held until the tag has been read so that the
/// element's list grows once, by the exact count, instead of by doubling.
class PendingAttributes {
 public:
  explicit PendingAttributes(_tagXMLNode& node) : node_(node) {}

  /// A new attribute of the element, owned here until flush().
  _tagXMLAttribute* add(std::u16string_view name) {
    if (count_ == held_.size()) flush();
    std::unique_ptr<_tagXMLAttribute>& slot = held_[count_++];
    slot = std::make_unique<_tagXMLAttribute>();
    slot->name.assign(name);
    slot->parent = &node_;
    return slot.get();
  }

  /// Appends the held attributes to the element, in order.
  void flush() {
    std::vector<std::unique_ptr<_tagXMLAttribute>>& list = node_.attributes;
    const std::size_t needed = list.size() + count_;
    // Geometric beyond the first batch, so that a tag with thousands of
    // attributes is not copied again for every batch.
    if (needed > list.capacity()) list.reserve(std::max(needed, 2 * list.capacity()));
    for (std::size_t i = 0; i < count_; ++i) list.push_back(std::move(held_[i]));
    count_ = 0;
  }

 private:
  _tagXMLNode& node_;
  std::array<std::unique_ptr<_tagXMLAttribute>, 16> held_;
  std::size_t count_ = 0;
};

void recordError(_tagXMLParseInfo& info, std::size_t position, std::int32_t code, std::u16string text) {
  if (info.errorOccurred) return;  // only the first error of a record counts
  info.errorOccurred = true;
  info.errorPosition = position;
  info.errorCode = code;
  info.errorText = std::move(text);
}

/// One parse of one text: the steps of ParseNode, kept apart so that the
/// element loop can run on an explicit stack. Positions are kNone for "none".
class Parser {
 public:
  Parser(std::u16string_view text, _tagXMLParseInfo& info)
      : text_(text),
        info_(info),
        decoding_(info.decodeEntities && !info.entities.empty()),
        special_(decoding_, info.entities) {}

  std::size_t parse(_tagXMLNode& root, std::size_t position);

 private:
  /// What the start of an element left to do.
  struct Opened {
    bool hasContent;       // true: the child loop runs from `position`
    std::size_t position;  // otherwise: the element's result
  };

  /// An element whose child loop is running. `owned` holds it until it is
  /// handed to its parent; the root belongs to the caller.
  struct Frame {
    _tagXMLNode* node;
    std::unique_ptr<_tagXMLNode> owned;
    std::size_t current;
  };

  Opened openElement(_tagXMLNode& node, std::size_t position);
  std::size_t parseAttributes(_tagXMLNode& node, std::size_t position);
  std::size_t readAttributes(const _tagXMLNode& node, std::size_t position, PendingAttributes& pending);
  /// Steps after a child (null: one that read nothing) returned `result`:
  /// keeps or drops the child, then
  /// either ends the frame's element (true, its result in `ended`) or moves
  /// the frame's position on (false).
  bool afterChild(Frame& frame, std::unique_ptr<_tagXMLNode> child, std::size_t result, std::size_t& ended);
  void takeText(std::size_t start, std::size_t end, std::u16string& target);

  std::u16string_view text_;
  _tagXMLParseInfo& info_;
  bool decoding_;
  SpecialUnits special_;
};

void Parser::takeText(std::size_t start, std::size_t end, std::u16string& target) {
  std::u16string_view span = text_.substr(start, end - start);
  if (info_.trimValue) {
    while (!span.empty() && (span.front() == u' ' || span.front() == u'\t')) span.remove_prefix(1);
    while (!span.empty() && (span.back() == u' ' || span.back() == u'\t')) span.remove_suffix(1);
  }
  if (span.empty()) return;  // an empty span leaves the target as it was
  // One pass decides for the common value that it is copied as it stands.
  if (!special_.anyIn(span)) {
    target.assign(span);
    return;
  }
  if (span.find(kEscape) == std::u16string_view::npos) {
    target.assign(span);
  } else {
    // Every backslash goes, so a parsed value never holds one.
    target.clear();
    target.reserve(span.size());
    for (const char16_t c : span) {
      if (c != kEscape) target.push_back(c);
    }
  }
  if (decoding_ && special_.anyIn(target)) {
    target = DecodeEntities(target, info_.entities);
  }
}

std::size_t Parser::parseAttributes(_tagXMLNode& node, std::size_t position) {
  PendingAttributes pending(node);
  const std::size_t stop = readAttributes(node, position, pending);
  pending.flush();  // whatever ended the tag, the attributes read so far stay
  return stop;
}

std::size_t Parser::readAttributes(const _tagXMLNode& node, std::size_t position, PendingAttributes& pending) {
  const std::size_t size = text_.size();
  std::size_t at = position;
  for (;;) {
    if (at >= size) return kNone;
    at = skipSpaces(text_, at);
    if (unitIs(text_, at, u'>') || unitIs(text_, at, u'/')) return at;

    // The name runs to the first space or "=" wherever it is, even past a ">".
    const std::size_t nameEnd = findAny(text_, at, u' ', u'=');
    if (nameEnd == kNone) {
      recordError(info_, at, 4, u"<" + node.name + u"> attribute has error ");
      return at;
    }
    _tagXMLAttribute* attribute = pending.add(text_.substr(at, nameEnd - at));
    at = skipSpaces(text_, nameEnd);
    if (!unitIs(text_, at, u'=')) continue;  // no "=": the attribute keeps an empty value

    at = skipSpaces(text_, at + 1);
    if (unitIs(text_, at, u'"') || unitIs(text_, at, u'\'')) {
      const char16_t quote = text_[at];
      const std::size_t end = findUnescaped(text_, at + 1, quote);
      takeText(at + 1, end, attribute->value);
      // Without a closing quote the value ran to the end of the text; the next
      // round then finds the end and the element's parse returns none.
      at = end < size ? end + 1 : size;
    } else {
      // "/" does not end an unquoted value.
      const std::size_t end = findUnescaped(text_, at, u' ', u'>');
      takeText(at, end, attribute->value);
      at = end;
    }
  }
}

Parser::Opened Parser::openElement(_tagXMLNode& node, std::size_t position) {
  const std::size_t size = text_.size();
  const std::size_t open = text_.find(u'<', position < size ? position : size);
  if (open == std::u16string_view::npos) return {false, kNone};
  if (unitIs(text_, open + 1, u'/')) return {false, open};  // an end tag belongs to the caller

  // Without a space, "/" or ">" after the name the text ended inside the start
  // tag; the name is then not taken either.
  const std::size_t nameEnd = findAny(text_, open + 1, u' ', u'/', u'>');
  if (nameEnd == kNone) return {false, kNone};
  if (nameEnd > open + 1) node.name.assign(text_.substr(open + 1, nameEnd - open - 1));

  const std::size_t stop = parseAttributes(node, nameEnd);
  if (stop == kNone) return {false, kNone};
  if (unitIs(text_, stop, u'/')) {
    if (unitIs(text_, stop + 1, u'>')) return {false, stop + 2};
    recordError(info_, stop + 1, 1, u"Element must be closed.");
    return {false, stop + 1};
  }
  // The unit at `stop` is ">" or, after an attribute error, whatever stood
  // there; either way it closes the start tag.
  if (stop >= size) return {false, stop};
  std::size_t current = stop + 1;
  if (node.value.empty()) {
    const std::size_t end = findUnescaped(text_, current, u'<');
    takeText(current, end, node.value);
    current = end;
  }
  return {true, current};
}

bool Parser::afterChild(Frame& frame, std::unique_ptr<_tagXMLNode> child, std::size_t result, std::size_t& ended) {
  _tagXMLNode& node = *frame.node;
  // An unnamed child (an end tag met by the child, or "< x>") leaves no trace.
  if (child && !child->name.empty()) {
    // Elements with children mostly have several; skip the first regrowths.
    if (node.children.capacity() == 0) node.children.reserve(kFirstChildrenReserve);
    node.children.push_back(std::move(child));
  }
  if (result == kNone) {
    ended = kNone;
    return true;
  }

  std::size_t at = result;
  if (unitIs(text_, at, u'<') && unitIs(text_, at + 1, u'/')) {
    const std::size_t nameStart = skipSpaces(text_, at + 2);
    const std::size_t nameEnd = findAny(text_, nameStart, u' ', u'>');
    if (nameEnd == kNone) {
      recordError(info_, nameStart, 2, u"it must be closed with </" + node.name + u">");
      ended = nameStart;
      return true;
    }
    const std::u16string_view endName = text_.substr(nameStart, nameEnd - nameStart);
    if (endName != node.name) {
      recordError(info_, nameEnd + 1, 3,
                  u"'<" + node.name + u"> ... </" + std::u16string(endName) + u">' is not wel-formed.");
    }
    // Matching or not, the end tag ends this element.
    ended = nameEnd + 1;
    return true;
  }
  if (node.value.empty() && at < text_.size() && text_[at] != u'<') {
    const std::size_t end = findUnescaped(text_, at, u'<');
    takeText(at, end, node.value);
    at = end;
  }
  frame.current = at;
  return false;
}

std::size_t Parser::parse(_tagXMLNode& root, std::size_t position) {
  const Opened rootOpened = openElement(root, position);
  if (!rootOpened.hasContent) return rootOpened.position;

  // The element loop of every open element runs on this stack rather than on
  // the call stack, so that hostile nesting cannot overflow it.
  std::vector<Frame> stack;
  stack.push_back(Frame{&root, nullptr, rootOpened.position});

  bool topEnded = false;  // the top frame's element has ended with `result`
  std::size_t result = kNone;
  for (;;) {
    if (!topEnded) {
      Frame& frame = stack.back();
      if (frame.current >= text_.size()) {
        // The end of the text completes every open element without error.
        topEnded = true;
        result = text_.size();
        continue;
      }
      // A child that would find no "<" or an end tag stays unnamed and is
      // dropped at once; no element is made for it.
      const std::size_t open = text_.find(u'<', frame.current);
      if (open == std::u16string_view::npos || unitIs(text_, open + 1, u'/')) {
        topEnded = afterChild(frame, nullptr, open == std::u16string_view::npos ? kNone : open, result);
        continue;
      }
      auto child = std::make_unique<_tagXMLNode>();
      child->parent = frame.node;
      const Opened opened = openElement(*child, frame.current);
      if (opened.hasContent && stack.size() < kMaxXmlNesting) {
        const std::size_t current = opened.position;
        _tagXMLNode* raw = child.get();
        stack.push_back(Frame{raw, std::move(child), current});
        continue;
      }
      // Either the child is already complete (or an end tag), or it opens
      // content beyond the nesting cap: then it keeps its name and attributes
      // and the parse ends as if the text had ended inside it.
      topEnded = afterChild(frame, std::move(child), opened.hasContent ? kNone : opened.position, result);
      continue;
    }
    // The top element has ended: hand it to its parent, or return its result.
    std::unique_ptr<_tagXMLNode> done = std::move(stack.back().owned);
    stack.pop_back();
    if (stack.empty()) return result;
    topEnded = afterChild(stack.back(), std::move(done), result, result);
  }
}

}  // namespace

std::optional<std::size_t> _tagXMLNode::ParseNode(std::u16string_view text, std::size_t position,
                                                  _tagXMLParseInfo& info) {
  const std::size_t result = Parser(text, info).parse(*this, position);
  if (result == kNone) return std::nullopt;
  return result;
}
