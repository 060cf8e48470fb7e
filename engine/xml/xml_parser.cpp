#include "engine/xml/xml_parser.h"

#include <algorithm>
#include <array>
#include <utility>

// The parser reads its own small language (elements, attributes, element text,
// a backslash escape and five entity references) and tolerates damage: it never
// throws, keeps whatever it parsed before a fault and reports only the first
// error of a parse-information record. Positions are UTF-16 indexes; the end of
// the text is text.size(), and nothing at or beyond it is ever read.
//
// The layouts' preparation removes every CR, LF and tab before parsing. Rather
// than copying the text without them (a second pass over megabytes, into a
// fresh buffer), the parser can read the text as it stands and step over those
// units wherever the removed text would have had none: a position then always
// stands on a unit that is kept (or at the end), "the next unit" skips the
// removed ones, and a name or value that holds one is copied without it.

namespace {

constexpr char16_t kEscape = u'\\';
// "None" inside the parser: no position (a failed search, a parse that
// returns none). Converted to an empty optional at the interface.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool isSpace(char16_t c) { return c == u' '; }

/// The text as ParseNode reads it: every unit counts.
struct AllUnits {
  static constexpr bool kRemoves = false;
  static constexpr std::u16string_view kRemoved = u"";
  static bool removed(char16_t) { return false; }
};

/// The text as the layouts' preparation leaves it: CR, LF and tab are not there.
struct WithoutLineBreaks {
  static constexpr bool kRemoves = true;
  static constexpr std::u16string_view kRemoved = u"\r\n\t";
  static bool removed(char16_t c) {
    constexpr unsigned kMask = (1u << u'\t') | (1u << u'\n') | (1u << u'\r');
    return c <= u'\r' && ((kMask >> c) & 1u) != 0;
  }
};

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

/// The units that make a value need more than a copy: the backslash, the
/// first unit of every reference of the table when decoding, and the units
/// read as absent. A value holding none of them is taken as it stands.
class SpecialUnits {
 public:
  SpecialUnits(bool decoding, std::span<const _tagXMLEntity> table, std::u16string_view absent) {
    ascii_[kEscape] = true;
    for (const char16_t c : absent) ascii_[c] = true;
    if (!decoding) return;
    for (const _tagXMLEntity& entity : table) {
      if (entity.referenceLength < 1) continue;
      const char16_t first = entity.reference[0];
      if (first < ascii_.size()) {
        ascii_[first] = true;
      } else if (others_.find(first) == std::u16string::npos) {
        others_.push_back(first);
      }
    }
  }

  bool anyIn(std::u16string_view text) const {
    for (const char16_t c : text) {
      if (c < ascii_.size() ? ascii_[c] : (!others_.empty() && others_.find(c) != std::u16string::npos)) {
        return true;
      }
    }
    return false;
  }

 private:
  std::array<bool, 128> ascii_{};
  std::u16string others_;  // reference starts outside ASCII (custom tables only)
};

/// Attributes of one start tag, held until the tag has been read so that the
/// element's list grows once, by the exact count, instead of by doubling.
/// The slots are plain pointers left uninitialised: only the first `count_`
/// are ever read.
class PendingAttributes {
 public:
  explicit PendingAttributes(_tagXMLNode& node) : node_(node) {}
  PendingAttributes(const PendingAttributes&) = delete;
  PendingAttributes& operator=(const PendingAttributes&) = delete;
  ~PendingAttributes() {
    for (std::size_t i = 0; i < count_; ++i) delete held_[i];
  }

  /// A new, unnamed attribute of the element, owned here until flush().
  _tagXMLAttribute* add(std::u16string name) {
    if (count_ == std::size(held_)) flush();
    auto* attribute = new _tagXMLAttribute{std::move(name), {}, &node_};
    held_[count_++] = attribute;
    return attribute;
  }

  /// Appends the held attributes to the element, in order.
  void flush() {
    std::vector<std::unique_ptr<_tagXMLAttribute>>& list = node_.attributes;
    const std::size_t needed = list.size() + count_;
    // Geometric beyond the first batch, so that a tag with thousands of
    // attributes is not copied again for every batch.
    if (needed > list.capacity()) list.reserve(std::max(needed, 2 * list.capacity()));
    for (std::size_t i = 0; i < count_; ++i) list.emplace_back(held_[i]);
    count_ = 0;
  }

 private:
  _tagXMLNode& node_;
  _tagXMLAttribute* held_[16];
  std::size_t count_ = 0;
};

/// One parse of one text: the steps of ParseNode, kept apart so that the
/// element loop can run on an explicit stack. Positions are kNone for "none".
/// `Units` says which units of the text are read as absent (see the top of
/// the file); every position the parser keeps stands on a unit that is not.
template <typename Units>
class Parser {
 public:
  Parser(std::u16string_view text, _tagXMLParseInfo& info)
      : text_(text),
        info_(info),
        decoding_(info.decodeEntities && !info.entities.empty()),
        special_(decoding_, info.entities, Units::kRemoved) {}

  std::size_t parse(_tagXMLNode& root, std::size_t position);

  /// `position` in the text as it would read with the absent units removed.
  std::size_t keptPosition(std::size_t position) const {
    if constexpr (!Units::kRemoves) return position;
    if (position == kNone) return kNone;
    const std::size_t end = std::min(position, text_.size());
    std::size_t removed = 0;
    for (std::size_t i = 0; i < end; ++i) removed += Units::removed(text_[i]) ? 1 : 0;
    return position - removed;
  }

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
    std::size_t firstChild;  // its children so far: children_ from here on
  };

  // Reading the text.

  /// `at`, or the first unit after it that is not absent; the end of the text
  /// when none is left.
  std::size_t kept(std::size_t at) const {
    if constexpr (Units::kRemoves) {
      while (at < text_.size() && Units::removed(text_[at])) ++at;
    }
    return at;
  }
  /// The unit after the one at `at`.
  std::size_t next(std::size_t at) const { return kept(at + 1); }
  bool unitIs(std::size_t at, char16_t c) const { return at < text_.size() && text_[at] == c; }
  std::size_t skipSpaces(std::size_t from) const {
    while (from < text_.size() && (isSpace(text_[from]) || Units::removed(text_[from]))) ++from;
    return from;
  }
  /// First unit of `units` at or after `from`, escapes not regarded; kNone
  /// when the rest of the text holds none of them. None of them is ever an
  /// absent unit, so the result is a kept position. `metAbsent` tells whether
  /// an absent unit stood before it.
  template <typename... Of>
  std::size_t findAny(std::size_t from, bool& metAbsent, Of... units) const {
    const char16_t* data = text_.data();
    bool absent = false;
    for (std::size_t i = from; i < text_.size(); ++i) {
      const char16_t c = data[i];
      if (((c == units) || ...)) {
        metAbsent = absent;
        return i;
      }
      if constexpr (Units::kRemoves) absent |= Units::removed(c);
    }
    metAbsent = absent;
    return kNone;
  }
  /// First unit of `units` at or after `from`, stepping over the unit after
  /// each backslash; the end of the text when there is none. A backslash as
  /// the last unit simply ends the search at the end of the text.
  template <typename... Of>
  std::size_t findUnescaped(std::size_t from, Of... units) const {
    const std::size_t size = text_.size();
    const char16_t* data = text_.data();
    std::size_t i = from;
    while (i < size) {
      const char16_t c = data[i];
      if (c == kEscape) {
        i = next(i) + 1;
        continue;
      }
      if (((c == units) || ...)) return i;
      ++i;
    }
    return size;
  }
  /// The units from `start` to `end` without the absent ones: a view of the
  /// text when there are none, else a copy in `scratch`.
  std::u16string_view keptText(std::size_t start, std::size_t end, std::u16string& scratch) const {
    const std::u16string_view span = text_.substr(start, end - start);
    if constexpr (Units::kRemoves) {
      const auto first = std::find_if(span.begin(), span.end(), Units::removed);
      if (first == span.end()) return span;
      const auto rest = std::find_if_not(first, span.end(), Units::removed);
      // Most such stretches are the indentation between two tags.
      if (first == span.begin() && rest == span.end()) return {};
      scratch.assign(span.begin(), first);
      for (auto it = rest; it != span.end(); ++it) {
        if (!Units::removed(*it)) scratch.push_back(*it);
      }
      return scratch;
    }
    return span;
  }
  /// The units from `start` to `end` as a new string; `metAbsent` as findAny
  /// told it.
  std::u16string keptName(std::size_t start, std::size_t end, bool metAbsent) const {
    if (!metAbsent) return std::u16string(text_.substr(start, end - start));
    std::u16string scratch;
    return std::u16string(keptText(start, end, scratch));
  }
  /// Sets `target` to the units from `start` to `end`; `metAbsent` as
  /// findAny told it.
  void assignName(std::u16string& target, std::size_t start, std::size_t end, bool metAbsent) const {
    if (!metAbsent) {
      target.assign(text_.substr(start, end - start));
      return;
    }
    std::u16string scratch;
    target.assign(keptText(start, end, scratch));
  }

  // The steps.

  Opened openElement(_tagXMLNode& node, std::size_t position);
  std::size_t parseAttributes(_tagXMLNode& node, std::size_t position);
  std::size_t readAttributes(const _tagXMLNode& node, std::size_t position, PendingAttributes& pending);
  /// Steps after a child (null: one that read nothing) returned `result`:
  /// keeps or drops the child, then
  /// either ends the frame's element (true, its result in `ended`) or moves
  /// the frame's position on (false).
  bool afterChild(Frame& frame, std::unique_ptr<_tagXMLNode> child, std::size_t result, std::size_t& ended);
  void takeText(std::size_t start, std::size_t end, std::u16string& target);
  void recordError(std::size_t position, std::int32_t code, std::u16string text) {
    if (info_.errorOccurred) return;  // only the first error of a record counts
    info_.errorOccurred = true;
    info_.errorPosition = keptPosition(position);
    info_.errorCode = code;
    info_.errorText = std::move(text);
  }

  /// Hands the children the frame's element has gathered to its list.
  void adoptChildren(const Frame& frame);

  std::u16string_view text_;
  _tagXMLParseInfo& info_;
  bool decoding_;
  SpecialUnits special_;
  // Children of the open elements, innermost last, held until their element
  // ends so that its list is allocated once at the exact count: a wide
  // element's list otherwise regrows a dozen times, and each large
  // allocation makes the general allocator sweep its caches of small blocks.
  std::vector<std::unique_ptr<_tagXMLNode>> children_;
};

template <typename Units>
void Parser<Units>::takeText(std::size_t start, std::size_t end, std::u16string& target) {
  if (start >= end) return;  // an empty span leaves the target as it was
  // One pass decides for the common value that it is copied as it stands.
  if (!info_.trimValue && !special_.anyIn(text_.substr(start, end - start))) {
    target.assign(text_.substr(start, end - start));
    return;
  }
  std::u16string scratch;
  std::u16string_view span = keptText(start, end, scratch);
  if (info_.trimValue) {
    while (!span.empty() && (span.front() == u' ' || span.front() == u'\t')) span.remove_prefix(1);
    while (!span.empty() && (span.back() == u' ' || span.back() == u'\t')) span.remove_suffix(1);
  }
  if (span.empty()) return;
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

template <typename Units>
std::size_t Parser<Units>::parseAttributes(_tagXMLNode& node, std::size_t position) {
  PendingAttributes pending(node);
  const std::size_t stop = readAttributes(node, position, pending);
  pending.flush();  // whatever ended the tag, the attributes read so far stay
  return stop;
}

template <typename Units>
std::size_t Parser<Units>::readAttributes(const _tagXMLNode& node, std::size_t position, PendingAttributes& pending) {
  const std::size_t size = text_.size();
  std::size_t at = position;
  for (;;) {
    if (at >= size) return kNone;
    at = skipSpaces(at);
    if (unitIs(at, u'>') || unitIs(at, u'/')) return at;

    // The name runs to the first space or "=" wherever it is, even past a ">".
    bool metAbsent = false;
    const std::size_t nameEnd = findAny(at, metAbsent, u' ', u'=');
    if (nameEnd == kNone) {
      recordError(at, 4, u"<" + node.name + u"> attribute has error ");
      return at;
    }
    _tagXMLAttribute* attribute = pending.add(keptName(at, nameEnd, metAbsent));
    at = skipSpaces(nameEnd);
    if (!unitIs(at, u'=')) continue;  // no "=": the attribute keeps an empty value

    at = skipSpaces(at + 1);
    if (unitIs(at, u'"') || unitIs(at, u'\'')) {
      const char16_t quote = text_[at];
      const std::size_t end = findUnescaped(at + 1, quote);
      takeText(at + 1, end, attribute->value);
      // Without a closing quote the value ran to the end of the text; the next
      // round then finds the end and the element's parse returns none.
      at = end < size ? next(end) : size;
    } else {
      // "/" does not end an unquoted value.
      const std::size_t end = findUnescaped(at, u' ', u'>');
      takeText(at, end, attribute->value);
      at = end;
    }
  }
}

template <typename Units>
typename Parser<Units>::Opened Parser<Units>::openElement(_tagXMLNode& node, std::size_t position) {
  const std::size_t size = text_.size();
  const std::size_t open = text_.find(u'<', position < size ? position : size);
  if (open == std::u16string_view::npos) return {false, kNone};
  const std::size_t nameStart = next(open);
  if (unitIs(nameStart, u'/')) return {false, open};  // an end tag belongs to the caller

  // Without a space, "/" or ">" after the name the text ended inside the start
  // tag; the name is then not taken either.
  bool metAbsent = false;
  const std::size_t nameEnd = findAny(nameStart, metAbsent, u' ', u'/', u'>');
  if (nameEnd == kNone) return {false, kNone};
  if (nameEnd > nameStart) assignName(node.name, nameStart, nameEnd, metAbsent);

  const std::size_t stop = parseAttributes(node, nameEnd);
  if (stop == kNone) return {false, kNone};
  if (unitIs(stop, u'/')) {
    const std::size_t after = next(stop);
    if (unitIs(after, u'>')) return {false, next(after)};
    recordError(after, 1, u"Element must be closed.");
    return {false, after};
  }
  // The unit at `stop` is ">" or, after an attribute error, whatever stood
  // there; either way it closes the start tag.
  if (stop >= size) return {false, stop};
  std::size_t current = next(stop);
  if (node.value.empty()) {
    const std::size_t end = findUnescaped(current, u'<');
    takeText(current, end, node.value);
    current = end;
  }
  return {true, current};
}

template <typename Units>
bool Parser<Units>::afterChild(Frame& frame, std::unique_ptr<_tagXMLNode> child, std::size_t result,
                               std::size_t& ended) {
  _tagXMLNode& node = *frame.node;
  // An unnamed child (an end tag met by the child, or "< x>") leaves no trace.
  if (child && !child->name.empty()) children_.push_back(std::move(child));
  if (result == kNone) {
    ended = kNone;
    return true;
  }

  std::size_t at = result;
  if (unitIs(at, u'<') && unitIs(next(at), u'/')) {
    const std::size_t nameStart = skipSpaces(next(at) + 1);
    bool metAbsent = false;
    const std::size_t nameEnd = findAny(nameStart, metAbsent, u' ', u'>');
    if (nameEnd == kNone) {
      recordError(nameStart, 2, u"it must be closed with </" + node.name + u">");
      ended = nameStart;
      return true;
    }
    std::u16string scratch;
    const std::u16string_view endName =
        metAbsent ? keptText(nameStart, nameEnd, scratch) : text_.substr(nameStart, nameEnd - nameStart);
    if (endName != node.name) {
      recordError(next(nameEnd), 3,
                  u"'<" + node.name + u"> ... </" + std::u16string(endName) + u">' is not wel-formed.");
    }
    // Matching or not, the end tag ends this element.
    ended = next(nameEnd);
    return true;
  }
  if (node.value.empty() && at < text_.size() && text_[at] != u'<') {
    const std::size_t end = findUnescaped(at, u'<');
    takeText(at, end, node.value);
    at = end;
  }
  frame.current = at;
  return false;
}

template <typename Units>
void Parser<Units>::adoptChildren(const Frame& frame) {
  const std::size_t count = children_.size() - frame.firstChild;
  if (count == 0) return;
  std::vector<std::unique_ptr<_tagXMLNode>>& list = frame.node->children;
  list.reserve(list.size() + count);
  for (std::size_t i = frame.firstChild; i < children_.size(); ++i) list.push_back(std::move(children_[i]));
  children_.resize(frame.firstChild);
}

template <typename Units>
std::size_t Parser<Units>::parse(_tagXMLNode& root, std::size_t position) {
  const Opened rootOpened = openElement(root, position);
  if (!rootOpened.hasContent) return rootOpened.position;

  // The element loop of every open element runs on this stack rather than on
  // the call stack, so that hostile nesting cannot overflow it.
  std::vector<Frame> stack;
  stack.push_back(Frame{&root, nullptr, rootOpened.position, 0});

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
      if (open == std::u16string_view::npos || unitIs(next(open), u'/')) {
        topEnded = afterChild(frame, nullptr, open == std::u16string_view::npos ? kNone : open, result);
        continue;
      }
      auto child = std::make_unique<_tagXMLNode>();
      child->parent = frame.node;
      const Opened opened = openElement(*child, frame.current);
      if (opened.hasContent && stack.size() < kMaxXmlNesting) {
        const std::size_t current = opened.position;
        _tagXMLNode* raw = child.get();
        stack.push_back(Frame{raw, std::move(child), current, children_.size()});
        continue;
      }
      // Either the child is already complete (or an end tag), or it opens
      // content beyond the nesting cap: then it keeps its name and attributes
      // and the parse ends as if the text had ended inside it.
      topEnded = afterChild(frame, std::move(child), opened.hasContent ? kNone : opened.position, result);
      continue;
    }
    // The top element has ended: hand it to its parent, or return its result.
    adoptChildren(stack.back());
    std::unique_ptr<_tagXMLNode> done = std::move(stack.back().owned);
    stack.pop_back();
    if (stack.empty()) return result;
    topEnded = afterChild(stack.back(), std::move(done), result, result);
  }
}

}  // namespace

std::optional<std::size_t> _tagXMLNode::ParseNode(std::u16string_view text, std::size_t position,
                                                  _tagXMLParseInfo& info) {
  const std::size_t result = Parser<AllUnits>(text, info).parse(*this, position);
  if (result == kNone) return std::nullopt;
  return result;
}

void parseWithoutLineBreaks(_tagXMLNode& root, std::u16string_view text, _tagXMLParseInfo& info) {
  Parser<WithoutLineBreaks>(text, info).parse(root, 0);
}
