#include "platform/files.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec)) || fs::exists(p, ec);
}

}  // namespace

fs::path NativePath(std::u16string_view path) {
  std::string bytes = Utf16ToUtf8(path);
  std::replace(bytes.begin(), bytes.end(), '\\', '/');
  return fs::path(bytes);
}

std::u16string EnginePath(const fs::path& path) { return Utf8ToUtf16(path.string()); }

fs::path ResolvePath(const fs::path& path) {
  if (path.empty() || pathExists(path)) return path;
  // Walk the components; each one that does not exist under the folder found
  // so far is looked up without regard to case. A component with more after
  // it must be a folder, so a file of the same name does not hide it.
  fs::path resolved;
  for (auto it = path.begin(); it != path.end(); ++it) {
    const fs::path& part = *it;
    const fs::path next = resolved / part;
    if (part == "." || part == ".." || part == "/" || part.empty() || pathExists(next)) {
      resolved = next;
      continue;
    }
    const bool last = std::next(it) == path.end();
    const fs::path folder = resolved.empty() ? fs::path(".") : resolved;
    fs::path match;
    for (const fs::path& entry : ListFolder(folder)) {
      std::error_code ec;
      if (sameIgnoringCase(entry.filename().string(), part.string()) && (last || fs::is_directory(entry, ec))) {
        match = entry.filename();
        break;
      }
    }
    if (match.empty()) return path;
    resolved /= match;
  }
  return resolved;
}

std::vector<fs::path> ListFolder(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return entries;
}
