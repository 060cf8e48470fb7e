#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// INI settings files in the form Qt's settings class (QSettings, IniFormat)
// reads and writes them, for string values: Qt 6 writes UTF-8, quotes a value
// that holds ',', ';' or '=' or starts or ends with a blank, escapes quotes,
// backslashes and control characters, doubles a leading '@' and wraps a text
// holding NUL in "@String(...)". The files Qt names ".conf" for an
// organisation and application on Linux (its native format there) have this
// form too. The reader
// takes what Qt takes, including comments, continuation lines, "\x" and octal
// escapes and values quoted over several lines. Text is UTF-8 throughout.

/// How a settings file is opened.
enum class FileAccess {
  kRead,
  /// Read and write access, so a file the program could not rewrite counts as
  /// missing.
  kReadWrite,
};

/// The bytes of a regular file; empty when it cannot be opened with `access`
/// or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, FileAccess access);

/// Replaces the file at `path` with `bytes` at once: a temporary file beside
/// it, flushed, then renamed over it, so a reader sees the old or the new
/// text, never a part. A symlink at `path` is followed and its target
/// replaced; the replaced file's permissions are kept, a new file gets 0644.
/// False when any step fails; the old file is untouched then.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// A value as Qt writes a string: escaped and, where needed, quoted.
std::string EscapeSettingsValue(std::string_view value);

/// The string a raw value (the text after "key=", up to the line's end)
/// stands for. Empty when it stands for something else: a list (unquoted
/// commas), "@Invalid()", or a typed value such as "@Variant(...)".
std::optional<std::string> UnescapeSettingsValue(std::string_view raw);

/// One settings file's text with its entries located, edited in place: a set
/// value replaces only its own entry, so other keys, sections, comments and
/// line breaks stay as they were.
class SettingsFile {
 public:
  /// A file's text as it stands (a leading UTF-8 byte-order mark is skipped).
  explicit SettingsFile(std::string text = {});
  /// The file at `path`; empty when it cannot be opened with `access`.
  static std::optional<SettingsFile> Load(const std::filesystem::path& path, FileAccess access);

  /// The string value of `key` in [General] (the keys before any section
  /// header count too; "[general]" names it as well). When a key appears
  /// twice, the later entry wins, as in Qt.
  std::optional<std::string> value(std::string_view key) const;
  /// Sets `key` in [General]: rewrites the entry that `value` reads, else adds
  /// one at the end of the first [General] section, else starts the file with
  /// a [General] section.
  void setValue(std::string_view key, std::string_view value);

  /// The whole text.
  const std::string& text() const { return text_; }
  /// Writes the text to `path` with WriteFileAtomically.
  bool save(const std::filesystem::path& path) const;

 private:
  struct Entry {
    std::size_t section = 0;  // index into sections_
    std::string key;          // unescaped
    std::size_t begin = 0;    // first byte of the key
    std::size_t valueBegin = 0;
    std::size_t end = 0;  // end of the value, before any comment or line break
  };
  struct Section {
    bool general = false;
    std::size_t bodyBegin = 0;  // just after the header line (0: before any header)
  };

  void parse();

  std::string text_;
  std::vector<Entry> entries_;
  std::vector<Section> sections_;
};
