#include "app/core/desktop/environment.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "app/core/desktop/settings_file.h"
#include "app/core/desktop/whole_file.h"
#include "platform/text.h"

namespace {

constexpr std::string_view kOrganisation = "Quillon";
constexpr std::string_view kApplication = "MireloSkinMaker";
constexpr std::string_view kPlayerSettings = "Mirelo.conf";
constexpr std::string_view kRecentOpenPathKey = "recentOpenPath";
constexpr std::string_view kRootDirKey = "RootDir";

// "/a/b/" and "/a/b" name the same folder; tests and callers compare them.
std::filesystem::path WithoutTrailingSeparator(std::filesystem::path path) {
  path = path.lexically_normal();
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path;
}

// An XDG variable counts only when it is set, not empty and absolute; a
// relative value is invalid and ignored.
std::optional<std::filesystem::path> AbsoluteVariable(const EnvironmentReader& env, std::string_view name) {
  std::optional<std::string> value = env(name);
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  return WithoutTrailingSeparator(*value);
}

// XDG_DOCUMENTS_DIR as user-dirs.dirs holds it: a double-quoted value that
// starts with "$HOME" or is absolute, backslash escaping the next character.
// The last valid line wins; other forms are skipped.
std::optional<std::filesystem::path> DocumentsFromUserDirs(std::string_view text, const std::filesystem::path& home) {
  constexpr std::string_view kName = "XDG_DOCUMENTS_DIR";
  std::optional<std::filesystem::path> found;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);

    auto skipBlanks = [&line] {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skipBlanks();
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    skipBlanks();
    if (!line.starts_with('=')) continue;
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with('"')) continue;
    line.remove_prefix(1);

    std::string value;
    if (line.starts_with("$HOME") && (line.size() == 5 || line[5] == '/' || line[5] == '"')) {
      value = home.string();
      line.remove_prefix(5);
    } else if (!line.starts_with('/')) {
      continue;
    }
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') {
        closed = true;
        break;
      }
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i];
    }
    if (closed) found = WithoutTrailingSeparator(value);
  }
  return found;
}

}  // namespace

EnvironmentReader ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const std::string key(name);
    if (const char* value = ::getenv(key.c_str())) return std::string(value);
    if (key == "HOME") {
      // A start without HOME (from some service managers) still finds the
      // user's folders.
      struct passwd entry {};
      struct passwd* result = nullptr;
      char buffer[4096];
      if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &result) == 0 && result && result->pw_dir)
        return std::string(result->pw_dir);
    }
    return std::nullopt;
  };
}

AppEnvironment::AppEnvironment(std::filesystem::path programPath, EnvironmentReader env)
    : programPath_(std::move(programPath)), env_(std::move(env)) {}

AppEnvironment AppEnvironment::FromProcess() {
  std::error_code ec;
  std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return AppEnvironment(std::move(program), ProcessEnvironment());
}

std::filesystem::path AppEnvironment::GetProgramFolder() const { return programPath_.parent_path() / ""; }

std::filesystem::path AppEnvironment::themeFolder() const { return GetProgramFolder() / "theme/Basic13/"; }

std::filesystem::path AppEnvironment::templatesFolder() const { return GetProgramFolder() / "template/template/"; }

std::filesystem::path AppEnvironment::streamFolder() const { return GetProgramFolder() / "stream/"; }

std::filesystem::path AppEnvironment::iconFile() const { return GetProgramFolder() / "MireloSkinMaker.png"; }

std::filesystem::path AppEnvironment::GetAppDataFolder() const { return dataHome() / kOrganisation / kApplication; }

std::filesystem::path AppEnvironment::documentsFolder() const {
  const std::filesystem::path home = homeFolder();
  if (std::optional<std::string> text = ReadWholeFile(configHome() / "user-dirs.dirs", FileAccess::kRead)) {
    if (std::optional<std::filesystem::path> documents = DocumentsFromUserDirs(*text, home)) return *documents;
  }
  return home;
}

std::u16string AppEnvironment::ReadPlayerRootDir() const {
  std::vector<std::filesystem::path> folders{configHome()};
  for (std::filesystem::path& folder : configDirs()) folders.push_back(std::move(folder));
  // The system's file is not writable by the user; it is read as it is.
  for (const std::filesystem::path& folder : folders) {
    if (std::optional<std::string> rootDir =
            ReadSettingsValue(folder / kOrganisation / kPlayerSettings, kRootDirKey, FileAccess::kRead))
      return Utf8ToUtf16(*rootDir);
  }
  return {};
}

std::filesystem::path AppEnvironment::GetSaveInitialFolder() const { return documentsFolder(); }

std::filesystem::path AppEnvironment::settingsFile() const {
  return configHome() / kOrganisation / (std::string(kApplication) + ".conf");
}

std::optional<std::filesystem::path> AppEnvironment::readRecentOpenPath() const {
  std::optional<std::string> value = ReadSettingsValue(settingsFile(), kRecentOpenPathKey, FileAccess::kReadWrite);
  if (!value) return std::nullopt;
  return std::filesystem::path(*value);
}

void AppEnvironment::writeRecentOpenPath(const std::filesystem::path& folder) const {
  // A user expects the last folder remembered from the first pick on, so a
  // missing file is created rather than taken as "do not remember".
  WriteSettingsValue(settingsFile(), kRecentOpenPathKey, folder.string());
}

std::filesystem::path AppEnvironment::homeFolder() const {
  return AbsoluteVariable(env_, "HOME").value_or(std::filesystem::path("/"));
}

std::filesystem::path AppEnvironment::configHome() const {
  return AbsoluteVariable(env_, "XDG_CONFIG_HOME").value_or(homeFolder() / ".config");
}

std::filesystem::path AppEnvironment::dataHome() const {
  return AbsoluteVariable(env_, "XDG_DATA_HOME").value_or(homeFolder() / ".local/share");
}

std::vector<std::filesystem::path> AppEnvironment::configDirs() const {
  std::vector<std::filesystem::path> folders;
  std::string_view list;
  const std::optional<std::string> value = env_("XDG_CONFIG_DIRS");
  if (value) list = *value;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view item = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (item.starts_with('/')) folders.push_back(WithoutTrailingSeparator(std::string(item)));
  }
  if (folders.empty()) folders.emplace_back("/etc/xdg");
  return folders;
}

std::filesystem::path AppEnvironment::runtimeFolder() const {
  if (std::optional<std::filesystem::path> runtime = AbsoluteVariable(env_, "XDG_RUNTIME_DIR")) return *runtime;
  return AbsoluteVariable(env_, "TMPDIR").value_or(std::filesystem::path("/tmp"));
}
