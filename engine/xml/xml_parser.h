#pragma once

#include <cstddef>
#include <string_view>

#include "engine/xml/xml_node.h"

// The parser's second reading of a text, for the layouts' preparation; inside
// the library only.

/// What `root.ParseNode(stripped, 0, info)` does for `stripped`, the text with
/// every CR, LF and tab removed, read from `text` itself without making that
/// copy: the same tree and the same error, its position counted in units of
/// the stripped text. Returns nothing, because telling where the parse ended
/// in the stripped text would take another pass over the text.
void parseWithoutLineBreaks(_tagXMLNode& root, std::u16string_view text, _tagXMLParseInfo& info);
