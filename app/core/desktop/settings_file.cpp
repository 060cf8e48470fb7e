#include "app/core/desktop/settings_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/text.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
bool IsSpace(char c) { return IsBlank(c) || IsLineBreak(c) || c == '\f' || c == '\v'; }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "\x" and the unit in lower-case hex without leading zeros, as Qt writes it.
void AppendHexEscape(std::string& out, char16_t unit) {
  out += "\\x";
  char digits[4];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdef"[unit & 0xF];
    unit = static_cast<char16_t>(unit >> 4);
  } while (unit != 0);
  while (count > 0) out += digits[--count];
}

// A key's stored form: "\" stands for the group separator "/", "%XX" for a
// character up to 0xFF and "%UXXXX" for any other UTF-16 unit.
std::string UnescapeKey(std::string_view key) {
  std::u16string out;
  std::size_t i = 0;
  auto hexRun = [&](std::size_t at, std::size_t count) -> int {
    if (at + count > key.size()) return -1;
    int value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
      const int digit = HexValue(static_cast<unsigned char>(key[k]));
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    return value;
  };
  while (i < key.size()) {
    const char c = key[i];
    if (c == '\\') {
      out += u'/';
      ++i;
    } else if (c == '%' && i + 1 < key.size() && key[i + 1] == 'U' && hexRun(i + 2, 4) >= 0) {
      out += static_cast<char16_t>(hexRun(i + 2, 4));
      i += 6;
    } else if (c == '%' && hexRun(i + 1, 2) >= 0) {
      out += static_cast<char16_t>(hexRun(i + 1, 2));
      i += 3;
    } else {
      std::size_t j = i + 1;
      while (j < key.size() && key[j] != '\\' && key[j] != '%') ++j;
      out += Utf8ToUtf16(key.substr(i, j - i));
      i = j;
    }
  }
  return Utf16ToUtf8(out);
}

// The position just past the line break that ends the line holding `at`
// (a "\r\n" pair counts as one break); the text's end when none follows.
std::size_t PastLineBreak(const std::string& text, std::size_t at) {
  while (at < text.size() && !IsLineBreak(text[at])) ++at;
  if (at < text.size()) {
    const char first = text[at++];
    if (at < text.size() && IsLineBreak(text[at]) && text[at] != first) ++at;
  }
  return at;
}

// Typed values are written as "@Type(...)"; only the string forms of them
// are strings to us.
std::optional<std::u16string> StringOfVariantText(std::u16string text) {
  if (!StartsWith(text, u"@")) return text;
  if (text.back() == u')') {
    if (StartsWith(text, u"@ByteArray(")) {
      // Bytes stored one per character; read back as UTF-8 text.
      std::string bytes;
      for (char16_t c : std::u16string_view(text).substr(11, text.size() - 12))
        bytes += c <= 0xFF ? static_cast<char>(c) : '?';
      return Utf8ToUtf16(bytes);
    }
    if (StartsWith(text, u"@String(")) return text.substr(8, text.size() - 9);
    if (StartsWith(text, u"@Variant(") || StartsWith(text, u"@DateTime(") || StartsWith(text, u"@Rect(") ||
        StartsWith(text, u"@Size(") || StartsWith(text, u"@Point(") || text == u"@Invalid()")
      return std::nullopt;
  }
  if (StartsWith(text, u"@@")) return text.substr(1);
  return text;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, FileAccess access) {
  const int mode = access == FileAccess::kReadWrite ? O_RDWR : O_RDONLY;
  // Non-blocking, so that a FIFO put in the file's place cannot hang the start.
  const int fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace();
    char buffer[8192];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        bytes->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0) {
        break;
      } else if (errno != EINTR) {
        bytes.reset();
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::path target = path;
  // Renaming over a symlink would replace the link; users keep settings as
  // links into their own folders, so the file it names is replaced instead.
  if (std::filesystem::is_symlink(path, ec)) {
    target = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
  }
  mode_t mode = 0644;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;

  std::string temporaryName = ".";
  temporaryName += target.filename().string();
  temporaryName += ".XXXXXX";
  std::string temporary = (target.parent_path() / temporaryName).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else if (put < 0 && errno != EINTR) {
      ok = false;
    }
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

std::string EscapeSettingsValue(std::string_view value) {
  std::u16string text = Utf8ToUtf16(value);
  // A NUL marks the text as a string explicitly; otherwise a leading '@'
  // would read as a typed value.
  if (text.find(u'\0') != std::u16string::npos) {
    text = u"@String(" + text + u")";
  } else if (StartsWith(text, u"@")) {
    text.insert(0, 1, u'@');
  }

  std::string out;
  bool needsQuotes = false;
  // A hex digit right after a "\x" or "\0" escape would be read as part of
  // it, so it is escaped too.
  bool escapeHexDigit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u';' || c == u',' || c == u'=') needsQuotes = true;
    if (escapeHexDigit && HexValue(c) >= 0) {
      AppendHexEscape(out, c);
      continue;
    }
    escapeHexDigit = false;
    switch (c) {
      case u'\0':
        out += "\\0";
        escapeHexDigit = true;
        break;
      case u'\a':
        out += "\\a";
        break;
      case u'\b':
        out += "\\b";
        break;
      case u'\f':
        out += "\\f";
        break;
      case u'\n':
        out += "\\n";
        break;
      case u'\r':
        out += "\\r";
        break;
      case u'\t':
        out += "\\t";
        break;
      case u'\v':
        out += "\\v";
        break;
      case u'"':
        out += "\\\"";
        break;
      case u'\\':
        out += "\\\\";
        break;
      default:
        if (c < 0x20) {
          AppendHexEscape(out, c);
          escapeHexDigit = true;
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else {
          // Qt 6 writes everything else as UTF-8; a surrogate pair is one character.
          const bool pair =
              c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
          out += Utf16ToUtf8(std::u16string_view(text).substr(i, pair ? 2 : 1));
          if (pair) ++i;
        }
    }
  }
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
    std::string quoted = "\"";
    quoted += out;
    quoted += '"';
    return quoted;
  }
  return out;
}

std::optional<std::string> UnescapeSettingsValue(std::string_view raw) {
  std::u16string current;
  bool listed = false;       // an unquoted comma made this a list
  bool quotedPiece = false;  // the current piece had quotes
  bool inQuotes = false;
  std::size_t chopLimit = 0;  // trailing blanks are cut back to here, not into escapes
  std::size_t i = 0;
  const std::size_t n = raw.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(raw[i])) ++i;
  };
  auto chopTrailingBlanks = [&] {
    if (quotedPiece) return;
    while (current.size() > chopLimit && (current.back() == u' ' || current.back() == u'\t')) current.pop_back();
  };

  skipBlanks();
  while (i < n) {
    const char c = raw[i];
    if (c == '\\') {
      if (++i >= n) break;
      const char e = raw[i++];
      switch (e) {
        case 'a':
          current += u'\a';
          break;
        case 'b':
          current += u'\b';
          break;
        case 'f':
          current += u'\f';
          break;
        case 'n':
          current += u'\n';
          break;
        case 'r':
          current += u'\r';
          break;
        case 't':
          current += u'\t';
          break;
        case 'v':
          current += u'\v';
          break;
        case '"':
          current += u'"';
          break;
        case '?':
          current += u'?';
          break;
        case '\'':
          current += u'\'';
          break;
        case '\\':
          current += u'\\';
          break;
        case 'x':
          // As many hex digits as follow, into one UTF-16 unit.
          if (i < n && HexValue(static_cast<unsigned char>(raw[i])) >= 0) {
            char16_t unit = 0;
            while (i < n && HexValue(static_cast<unsigned char>(raw[i])) >= 0)
              unit = static_cast<char16_t>(unit * 16 + HexValue(static_cast<unsigned char>(raw[i++])));
            current += unit;
          }
          break;
        case '\n':
        case '\r':
          // A continuation line: the break is dropped ("\r\n" and "\n\r" are one).
          if (i < n && IsLineBreak(raw[i]) && raw[i] != e) ++i;
          break;
        default:
          if (e >= '0' && e <= '7') {
            char16_t unit = static_cast<char16_t>(e - '0');
            while (i < n && raw[i] >= '0' && raw[i] <= '7') unit = static_cast<char16_t>(unit * 8 + (raw[i++] - '0'));
            current += unit;
          }
          // Any other escaped character is dropped with its backslash.
          break;
      }
      chopLimit = current.size();
    } else if (c == '"') {
      ++i;
      quotedPiece = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipBlanks();
        chopLimit = current.size();
      }
    } else if (c == ',' && !inQuotes) {
      chopTrailingBlanks();
      listed = true;
      current.clear();
      quotedPiece = false;
      ++i;
      skipBlanks();
      chopLimit = 0;
    } else {
      std::size_t j = i + 1;
      while (j < n && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
      current += Utf8ToUtf16(raw.substr(i, j - i));
      i = j;
    }
  }
  chopTrailingBlanks();
  if (listed) return std::nullopt;
  std::optional<std::u16string> text = StringOfVariantText(std::move(current));
  if (!text) return std::nullopt;
  return Utf16ToUtf8(*text);
}

SettingsFile::SettingsFile(std::string text) : text_(std::move(text)) { parse(); }

std::optional<SettingsFile> SettingsFile::Load(const std::filesystem::path& path, FileAccess access) {
  std::optional<std::string> bytes = ReadWholeFile(path, access);
  if (!bytes) return std::nullopt;
  return SettingsFile(std::move(*bytes));
}

void SettingsFile::parse() {
  entries_.clear();
  sections_.clear();
  const std::size_t n = text_.size();
  std::size_t i = text_.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  // Keys before any section header belong to [General].
  sections_.push_back({true, i});
  while (i < n) {
    while (i < n && IsSpace(text_[i])) ++i;
    if (i >= n) break;
    const std::size_t start = i;
    if (text_[i] != ';') {
      // One logical line: quotes may hold line breaks and semicolons, a
      // backslash takes the next character (a line break too) with it.
      bool inQuotes = false;
      std::size_t equals = std::string::npos;
      for (; i < n; ++i) {
        const char c = text_[i];
        if (c == '"') {
          inQuotes = !inQuotes;
        } else if (c == '\\') {
          if (i + 1 < n) {
            ++i;
            if (i + 1 < n && IsLineBreak(text_[i]) && IsLineBreak(text_[i + 1]) && text_[i] != text_[i + 1]) ++i;
          }
        } else if (!inQuotes && (IsLineBreak(c) || c == ';')) {
          break;
        } else if (!inQuotes && c == '=' && equals == std::string::npos) {
          equals = i;
        }
      }
      std::size_t end = i;
      // Blanks before a comment or the line break are no part of the value;
      // an edit keeps them with the comment. (A line that ends the text may
      // end inside quotes, where blanks count.)
      if (i < n)
        while (end > start && IsBlank(text_[end - 1])) --end;
      if (text_[start] == '[') {
        std::size_t close = text_.find(']', start);
        if (close == std::string::npos || close > end) close = end;
        // "[%General]" names a group called "General", not this section.
        const bool general =
            EqualsIgnoreAsciiCase(Trim(std::string_view(text_).substr(start + 1, close - start - 1)), "general");
        sections_.push_back({general, PastLineBreak(text_, end)});
      } else if (equals != std::string::npos) {
        Entry entry;
        entry.section = sections_.size() - 1;
        entry.key = UnescapeKey(Trim(std::string_view(text_).substr(start, equals - start)));
        entry.begin = start;
        entry.valueBegin = equals + 1;
        entry.end = end;
        entries_.push_back(std::move(entry));
      }
      // A line without "=" is not an entry; it is kept as it is.
    }
    // What follows a semicolon outside quotes is a comment up to the line's end.
    if (i < n && text_[i] == ';') {
      while (i < n && !IsLineBreak(text_[i])) ++i;
    }
  }
}

std::optional<std::string> SettingsFile::value(std::string_view key) const {
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (sections_[entry->section].general && entry->key == key)
      return UnescapeSettingsValue(std::string_view(text_).substr(entry->valueBegin, entry->end - entry->valueBegin));
  }
  return std::nullopt;
}

void SettingsFile::setValue(std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + EscapeSettingsValue(value);
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (sections_[entry->section].general && entry->key == key) {
      text_.replace(entry->begin, entry->end - entry->begin, line);
      parse();
      return;
    }
  }

  // A new entry goes after the last entry of the first [General] section
  // that has a header, else of the keys before any header.
  std::optional<std::size_t> section;
  for (std::size_t s = 1; s < sections_.size() && !section; ++s)
    if (sections_[s].general) section = s;
  if (!section) {
    for (const Entry& entry : entries_)
      if (entry.section == 0) section = 0;
  }
  if (!section) {
    const std::size_t at = sections_[0].bodyBegin;  // after a byte-order mark
    const bool more = at < text_.size();
    std::string section = "[General]\n";
    section += line;
    section += more ? "\n\n" : "\n";
    text_.insert(at, section);
    parse();
    return;
  }
  std::size_t at = sections_[*section].bodyBegin;
  for (const Entry& entry : entries_)
    if (entry.section == *section) at = PastLineBreak(text_, entry.end);
  std::string insert;
  if (at > 0 && at == text_.size() && !IsLineBreak(text_.back())) insert = "\n";
  insert += line;
  insert += '\n';
  text_.insert(at, insert);
  parse();
}

bool SettingsFile::save(const std::filesystem::path& path) const { return WriteFileAtomically(path, text_); }
