#include "app/core/desktop/file_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "app/core/desktop/environment.h"
#include "app/core/desktop/whole_file.h"
#include "app/strings/string_table.h"
#include "platform/text.h"

namespace {

constexpr std::string_view kDesktopGroup = "Desktop Entry";
constexpr std::string_view kDefaultsGroup = "Default Applications";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// --- Key files (desktop entries, mimeapps.list) ---------------------------

// One "key=value" line of a key file and the group it stands in.
struct KeyLine {
  std::string_view group;
  std::string_view key;
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
  std::size_t lineEnd = 0;  // past the line break
};

// The groups in order with where their bodies end, and every entry line.
struct KeyFileLayout {
  struct Group {
    std::string_view name;
    std::size_t bodyEnd = 0;  // past the last line that is not blank
  };
  std::vector<Group> groups;
  std::vector<KeyLine> lines;
};

KeyFileLayout ParseKeyFile(std::string_view text) {
  KeyFileLayout layout;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lineBegin = at;
    const std::size_t newline = text.find('\n', at);
    const std::size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
    at = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string_view line = TrimBlanks(text.substr(lineBegin, contentEnd - lineBegin));
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      layout.groups.push_back({line.substr(1, line.size() - 2), at});
      continue;
    }
    if (!layout.groups.empty()) layout.groups.back().bodyEnd = at;
    if (line.front() == '#' || layout.groups.empty()) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    KeyLine entry;
    entry.group = layout.groups.back().name;
    entry.key = TrimBlanks(line.substr(0, equals));
    // Blanks around "=" are not part of the value.
    std::size_t valueBegin = static_cast<std::size_t>(line.data() - text.data()) + equals + 1;
    while (valueBegin < contentEnd && (text[valueBegin] == ' ' || text[valueBegin] == '\t')) ++valueBegin;
    entry.valueBegin = valueBegin;
    entry.valueEnd = std::max(valueBegin, static_cast<std::size_t>(line.data() - text.data()) + line.size());
    entry.lineEnd = at;
    layout.lines.push_back(entry);
  }
  return layout;
}

// The raw value of `key` in `group`; a later line wins over an earlier one.
std::optional<std::string_view> KeyFileValue(std::string_view text, std::string_view group, std::string_view key) {
  const KeyFileLayout layout = ParseKeyFile(text);
  for (auto line = layout.lines.rbegin(); line != layout.lines.rend(); ++line)
    if (line->group == group && line->key == key)
      return text.substr(line->valueBegin, line->valueEnd - line->valueBegin);
  return std::nullopt;
}

// `text` with `key` in `group` set to the raw `value`: the line in effect is
// rewritten, else a line is added at the end of the group, else the group is
// added at the end of the file. Every other line stays as it was.
std::string WithKeyFileValue(std::string text, std::string_view group, std::string_view key, std::string_view value) {
  const KeyFileLayout layout = ParseKeyFile(text);
  for (auto line = layout.lines.rbegin(); line != layout.lines.rend(); ++line) {
    if (line->group == group && line->key == key) {
      text.replace(line->valueBegin, line->valueEnd - line->valueBegin, value);
      return text;
    }
  }
  const std::string line = std::string(key) + "=" + std::string(value) + "\n";
  for (const KeyFileLayout::Group& existing : layout.groups) {
    if (existing.name != group) continue;
    std::string insert;
    if (existing.bodyEnd > 0 && text[existing.bodyEnd - 1] != '\n') insert = "\n";
    insert += line;
    text.insert(existing.bodyEnd, insert);
    return text;
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (!text.empty()) text += '\n';
  text += '[';
  text += group;
  text += "]\n";
  text += line;
  return text;
}

// A string value with the format's escapes: "\s", "\n", "\t", "\r", "\\".
// Other backslashes stay, for the Exec quoting that follows.
std::string UnescapeDesktopString(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += value[i];
    }
  }
  return out;
}

std::string EscapeDesktopString(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      // A leading blank would be taken for the blank after "=".
      case ' ':
        out += i == 0 ? "\\s" : " ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// --- The MIME package ------------------------------------------------------

std::string DecodeXmlEntities(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t semicolon = text.find(';', i);
    if (semicolon == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    const std::string_view name = text.substr(i + 1, semicolon - i - 1);
    if (name == "amp")
      out += '&';
    else if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "quot")
      out += '"';
    else if (name == "apos")
      out += '\'';
    else
      out += text.substr(i, semicolon - i + 1);  // numeric forms hold nothing the check compares
    i = semicolon;
  }
  return out;
}

// The value of attribute `name` in a tag's text ("glob pattern='*.skm'/").
std::optional<std::string> TagAttribute(std::string_view tag, std::string_view name) {
  std::size_t i = 0;
  while (i < tag.size() && tag[i] != ' ' && tag[i] != '\t' && tag[i] != '\n' && tag[i] != '\r' && tag[i] != '/') ++i;
  while (i < tag.size()) {
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r' || tag[i] == '/'))
      ++i;
    const std::size_t nameBegin = i;
    while (i < tag.size() && tag[i] != '=' && tag[i] != ' ' && tag[i] != '\t' && tag[i] != '\n' && tag[i] != '\r') ++i;
    const std::string_view attribute = tag.substr(nameBegin, i - nameBegin);
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r')) ++i;
    if (i >= tag.size() || tag[i] != '=') return std::nullopt;
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r')) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    const char quote = tag[i++];
    const std::size_t close = tag.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    if (attribute == name) return DecodeXmlEntities(tag.substr(i, close - i));
    i = close + 1;
  }
  return std::nullopt;
}

// The type whose glob is "*.skm" in a package (globs match without regard to
// case); empty when the text names none or breaks off inside a tag.
std::optional<std::string> SkmTypeOfPackage(std::string_view xml) {
  std::optional<std::string> currentType;
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    if (xml.substr(at).starts_with("<!--")) {
      const std::size_t end = xml.find("-->", at + 4);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
      continue;
    }
    // The tag ends at the first '>' outside quotes.
    std::size_t end = at + 1;
    char quote = 0;
    while (end < xml.size() && (quote || xml[end] != '>')) {
      if (quote && xml[end] == quote)
        quote = 0;
      else if (!quote && (xml[end] == '"' || xml[end] == '\''))
        quote = xml[end];
      ++end;
    }
    if (end >= xml.size()) return std::nullopt;
    std::string_view tag = xml.substr(at + 1, end - at - 1);
    at = end + 1;
    if (tag.starts_with('?') || tag.starts_with('!')) continue;
    const bool closing = tag.starts_with('/');
    if (closing) tag.remove_prefix(1);
    const bool empty = tag.ends_with('/');
    std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (name == "mime-type") {
      if (closing || empty)
        currentType.reset();
      else
        currentType = TagAttribute(tag, "type");
    } else if (name == "glob" && !closing && currentType) {
      const std::optional<std::string> pattern = TagAttribute(tag, "pattern");
      if (pattern && EqualsIgnoreAsciiCase(*pattern, "*.skm")) return currentType;
    }
  }
  return std::nullopt;
}

// --- The check's values ----------------------------------------------------

std::optional<std::string> DesktopEntryString(std::string_view entry, std::string_view key) {
  const std::optional<std::string_view> raw = KeyFileValue(entry, kDesktopGroup, key);
  if (!raw) return std::nullopt;
  return UnescapeDesktopString(*raw);
}

// The command line of the desktop entry's Exec, its arguments joined by
// blanks: what the open command's value would read.
std::optional<std::string> DesktopEntryCommand(std::string_view entry) {
  const std::optional<std::string_view> raw = KeyFileValue(entry, kDesktopGroup, "Exec");
  if (!raw) return std::nullopt;
  const std::optional<std::vector<std::string>> arguments = ExecArguments(*raw);
  if (!arguments || arguments->empty()) return std::nullopt;
  std::string command;
  for (const std::string& argument : *arguments) command += (command.empty() ? "" : " ") + argument;
  return command;
}

// Whether mimeapps.list makes our desktop entry the type's default: the
// first id of its list.
bool NamesOurEntryFirst(std::string_view mimeAppsList) {
  const std::optional<std::string_view> raw = KeyFileValue(mimeAppsList, kDefaultsGroup, kSkmMimeType);
  if (!raw) return false;
  std::string_view list = *raw;
  while (!list.empty()) {
    const std::size_t semicolon = list.find(';');
    const std::string_view id = TrimBlanks(list.substr(0, semicolon));
    if (!id.empty()) return id == kDesktopEntryName;
    list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
  }
  return false;
}

void RunQuietly(const std::vector<std::string>& argv) { RunProgramAndWait(argv); }

}  // namespace

AssociationFiles AssociationFilesOf(const AppEnvironment& environment) {
  const std::filesystem::path data = environment.dataHome();
  return {data / "mime/packages" / kMimePackageName, data / "applications" / kDesktopEntryName,
          environment.configHome() / "mimeapps.list"};
}

std::string MimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kSkmMimeType) +
         "\">\n"
         "    <comment>Mirelo skin maker project</comment>\n"
         "    <comment xml:lang=\"ko\">Mirelo 스킨메이커 프로젝트</comment>\n"
         // A project file is a ZIP archive.
         "    <sub-class-of type=\"application/zip\"/>\n"
         "    <glob pattern=\"*.skm\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string DesktopEntryText(const AppEnvironment& environment) {
  // The entry carries both languages at once (the menu picks by the user's
  // locale), so its English keys are written here rather than taken from the
  // program's translation, which only a running program loads.
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  // 1.4: the newest version the validators of the distributions we target know.
  text += "Version=1.4\n";
  text += "Name=" + EscapeDesktopString(strings::korean(strings::kProgramName)) + "\n";
  text += "Name[en]=Mirelo Skin Maker\n";
  text += "GenericName=스킨 만들기\n";
  text += "GenericName[en]=Skin Maker\n";
  text += "Comment=사진 한 장으로 Mirelo 음악 플레이어의 스킨을 만듭니다\n";
  text += "Comment[en]=Make a skin for the Mirelo music player from a photo\n";
  text += "Keywords=스킨;테마;플레이어;음악;사진;\n";
  text += "Keywords[en]=skin;theme;player;music;photo;\n";
  text += "Exec=" + DesktopExecValue(environment.programPath()) + "\n";
  text += "Icon=" + EscapeDesktopString(environment.iconFile().string()) + "\n";
  text += "Terminal=false\n";
  text += "MimeType=" + std::string(kSkmMimeType) + ";\n";
  text += "Categories=Graphics;2DGraphics;RasterGraphics;\n";
  return text;
}

std::string DesktopExecValue(const std::filesystem::path& program) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const std::string path = program.string();
  bool needsQuotes = path.empty();
  for (char c : path)
    if (kReserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20) needsQuotes = true;
  std::string argument;
  if (needsQuotes) argument += '"';
  for (char c : path) {
    if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    argument += c;
    // A literal percent sign would start a field code.
    if (c == '%') argument += '%';
  }
  if (needsQuotes) argument += '"';
  return EscapeDesktopString(argument);
}

std::optional<std::vector<std::string>> ExecArguments(std::string_view execValue) {
  const std::string line = UnescapeDesktopString(execValue);
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string quoted;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos)
          ++i;
        quoted += line[i++];
      }
      if (i >= line.size()) return std::nullopt;
      ++i;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') quoted += line[i++];
    }
    // Field codes are expanded after the quoting is undone.
    std::string argument;
    bool onlyFieldCodes = !quoted.empty();
    for (std::size_t k = 0; k < quoted.size(); ++k) {
      if (quoted[k] == '%' && k + 1 < quoted.size()) {
        if (quoted[++k] == '%') {
          argument += '%';
          onlyFieldCodes = false;
        }
        continue;
      }
      argument += quoted[k];
      onlyFieldCodes = false;
    }
    if (!onlyFieldCodes) arguments.push_back(std::move(argument));
  }
  return arguments;
}

bool CheckFileAssociation(const AppEnvironment& environment) {
  const AssociationFiles files = AssociationFilesOf(environment);

  // 1. The extension's class: the package must open; a type it names for
  // "*.skm" must be ours. A package that names none does not count.
  const std::optional<std::string> package = ReadWholeFile(files.mimePackage, FileAccess::kReadWrite);
  if (!package) return true;
  if (const std::optional<std::string> type = SkmTypeOfPackage(*package);
      type && !EqualsIgnoreAsciiCase(*type, kSkmMimeType))
    return true;

  // 2. The program's full path, compared by containment: an Icon or Exec
  // line may wrap it in arguments or a suffix.
  const std::string program = environment.programPath().string();

  // 3. The icon: the desktop entry must open; an Icon it has must contain the
  // program's path (the icon file is the program's path plus ".png").
  const std::optional<std::string> entry = ReadWholeFile(files.desktopEntry, FileAccess::kReadWrite);
  if (!entry) return true;
  if (const std::optional<std::string> icon = DesktopEntryString(*entry, "Icon");
      icon && icon->find(program) == std::string::npos)
    return true;

  // 4. The open command: without our entry as the type's default the question
  // comes at once; with it, a readable Exec must contain the program's path.
  const std::optional<std::string> defaults = ReadWholeFile(files.mimeAppsList, FileAccess::kReadWrite);
  if (!defaults || !NamesOurEntryFirst(*defaults)) return true;
  if (const std::optional<std::string> command = DesktopEntryCommand(*entry);
      command && command->find(program) == std::string::npos)
    return true;
  return false;
}

bool RegisterFileAssociation(const AppEnvironment& environment) {
  return RegisterFileAssociation(environment, RunQuietly);
}

bool RegisterFileAssociation(const AppEnvironment& environment, const CommandRunner& run) {
  const AssociationFiles files = AssociationFilesOf(environment);
  bool allWritten = true;
  auto write = [&allWritten](const std::filesystem::path& file, std::string_view text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!WriteFileAtomically(file, text)) allWritten = false;
  };

  // The package and the desktop entry are ours alone: written whole, so that
  // nothing of an older association survives in them.
  write(files.mimePackage, MimePackageText());
  write(files.desktopEntry, DesktopEntryText(environment));

  // mimeapps.list is shared with every other program: only our line changes.
  std::error_code ec;
  if (!std::filesystem::exists(files.mimeAppsList, ec) && !ec) {
    write(files.mimeAppsList, WithKeyFileValue({}, kDefaultsGroup, kSkmMimeType, kDesktopEntryName));
  } else if (const std::optional<std::string> list = ReadWholeFile(files.mimeAppsList, FileAccess::kReadWrite)) {
    write(files.mimeAppsList, WithKeyFileValue(*list, kDefaultsGroup, kSkmMimeType, kDesktopEntryName));
  } else {
    allWritten = false;
  }

  const std::filesystem::path data = environment.dataHome();
  run({"update-mime-database", (data / "mime").string()});
  run({"update-desktop-database", (data / "applications").string()});
  return allWritten;
}

std::optional<int> RunProgramAndWait(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  const int started = ::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return std::nullopt;

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}
