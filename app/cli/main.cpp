// mirelo-skinmaker: the wizard's work from the command line, through the
// wizard's own pages and save. Each command's options are one table
// (command_line.h), read by Qt's parser and written into its --help; make
// lives in make_command.cpp, the smaller commands here.

#include <unistd.h>

#include <QCoreApplication>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cli_values.h"
#include "app/cli/command_line.h"
#include "app/cli/make_command.h"
#include "app/core/desktop/environment.h"
#include "app/core/helpers/skin_check.h"
#include "app/core/jobs/skin_maker_job.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/save/project_info.h"
#include "app/strings/language.h"
#include "app/strings/translation.h"
#include "engine/image/colour.h"
#include "platform/image.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The commands' tables

const CommandTable kInfo = {
    "info",
    {"PROJECT.skm [--json]"},
    "print the settings a project stores",
    "Prints what a project (.skm) stores of the wizard's choices: skin type, template, layout variant, start "
    "point, sizes and zoom.",
    {{{"json"}, "", "print one JSON object instead of a table"}},
    "Exit status:\n"
    "  0  the project was read\n"
    "  1  the file is not a project of this program or cannot be read\n"
    "  2  a bad option\n",
};

const CommandTable kCheck = {
    "check",
    {"SKIN.ssk [--json]"},
    "check that every text of a skin reads against what lies behind it",
    "Checks how every text of a skin reads against what lies behind it (WCAG contrast, 4.5:1 passes) and "
    "prints one line per text. The project saved beside the skin (same name, .skm) gives the texts' colours "
    "over plain backgrounds; without it only the texts over the skin's pictures are checked.",
    {{{"json"}, "", "print one JSON array instead of lines"}},
    "Exit status:\n"
    "  0  every text reads\n"
    "  1  a text does not read\n"
    "  2  a bad option, or the skin cannot be read\n",
};

const CommandTable kTemplates = {
    "templates",
    {"[PICTURE]"},
    "list the templates, and which fit a picture",
    "Lists the bundled templates of type 0 skins with their sizes; with a PICTURE, also whether each fits "
    "it (a template larger than the picture cannot be used for it).",
    {},
    "Exit status:\n"
    "  0  the templates were listed\n"
    "  1  the picture cannot be read, or there are no templates\n"
    "  2  a bad option\n",
};

const CommandTable kPalette = {
    "palette",
    {"PICTURE [--type 0|1] [--template N] [--detail 0-2] [--zoom 1-200] [--start X,Y|auto] [--json]"},
    "print the background colours a picture suggests",
    "Prints the background colours the wizard suggests for a picture placed as the options say (as make "
    "takes them), five where the picture has them: the colours of the picture under the skin with their "
    "share of it (area), then where that part is flat the photo's accents from elsewhere with their share "
    "of the photo (photo), then lighter and darker tones of the first (tint).",
    {
        {{"type"}, "0|1", "the skin type (default: 0)"},
        {{"template"}, "N", "the template of a type 0 skin"},
        {{"detail"}, "0-2", "the layout variant of a type 1 skin"},
        {{"zoom"}, "1-200", "the picture's zoom in percent"},
        {{"start"},
         "X,Y|auto",
         "where the skin's top left corner lies on the zoomed picture; auto: the suggested placement (its zoom "
         "too), printed first with the subject found"},
        {{"json"},
         "",
         "print one JSON array instead of lines (with --start auto, an object of the placement and "
         "the colours)"},
    },
    "Exit status:\n"
    "  0  the colours were printed\n"
    "  1  the picture cannot be read or placed\n"
    "  2  a bad option\n",
};

// Passed to mirelo-skin-view as it is; its own --help describes it.
const CommandTable kView = {
    "view",
    {"SKIN.ssk [-o OUT.png] [--window NAME]"},
    "draw a skin as the player shows it (runs mirelo-skin-view)",
    "Runs mirelo-skin-view, beside this program, with the arguments; see mirelo-skin-view --help.",
    {},
    "",
};

const CommandTable kProgramTable = {
    "",
    {"COMMAND [OPTION]... [ARGUMENT]...", "--help | --version"},
    "",
    "Makes skins for the Mirelo music player from photos, through the same steps and save as the "
    "MireloSkinMaker wizard but without its window, and reads back what skins and projects hold.",
    {{{"version"}, "", "show the version and exit"}},
    "Each command has options of its own: see mirelo-skinmaker COMMAND --help.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  a job failed, or an input cannot be read\n"
    "  2  a bad command line\n",
};

// ---------------------------------------------------------------------------
// The other commands

int runPalette(const CommandTable& table, const ParsedArguments& args, const AppEnvironment& environment) {
  const auto refuse = [&table](const std::string& what) { return usageError(table, what); };
  MakeOptions options;
  std::optional<int> type;
  if (const std::optional<std::string> start = args.value("start")) {
    if (*start == "auto") {
      options.autoStart = true;
    } else if (!(options.start = point(*start))) {
      return refuse("--start takes X,Y or auto");
    }
  }
  if (!numberOption(args, "zoom", 1, 200, options.zoom)) return refuse("--zoom takes 1 to 200");
  if (options.autoStart && options.zoom) return refuse("--start auto chooses the zoom too: leave --zoom out");
  if (!numberOption(args, "type", 0, 1, type)) return refuse("--type takes 0 or 1");
  if (!numberOption(args, "template", INT_MIN, INT_MAX, options.templateNumber))
    return refuse("--template takes a template number");
  if (!numberOption(args, "detail", INT_MIN, INT_MAX, options.detail)) return refuse("--detail takes 0, 1 or 2");
  if (type) options.skinType = *type;
  const bool json = args.isSet("json");
  int status = kExitUsage;
  const std::optional<fs::path> picture = oneFile(table, args, "picture", status);
  if (!picture) return status;
  options.picture = *picture;

  std::string error;
  std::optional<PlacementSuggestion> placement;
  const auto suggestions = SuggestColoursFor(options, environment, error, &placement);
  if (!suggestions) return complain(picture->string() + ": " + error, kExitFailed);
  // With --start auto the placement comes first: what was found and why.
  if (placement) {
    if (json) {
      std::cout << "{\"placement\": " << PlacementJson(*placement) << ", \"colours\": ";
    } else {
      std::cout << "placement: " << DescribePlacement(*placement) << "\n";
    }
  }
  if (json) std::cout << "[";
  for (std::size_t i = 0; i < suggestions->size(); ++i) {
    const ColourProposal& s = (*suggestions)[i];
    const std::string text = Utf16ToUtf8(ColorToHex(s.colour));
    const char* from = ColourOriginName(s.origin);
    if (json) {
      std::cout << (i ? ", " : "") << "{\"colour\": \"" << text << "\", \"share\": " << s.share << ", \"from\": \""
                << from << "\"}";
    } else {
      std::cout << text << "  " << static_cast<int>(s.share * 100 + 0.5) << " %  " << from << "\n";
    }
  }
  if (json) std::cout << (placement ? "]}\n" : "]\n");
  return kExitOk;
}

int runCheck(const CommandTable& table, const ParsedArguments& args, const AppEnvironment& environment) {
  int status = kExitUsage;
  const std::optional<fs::path> file = oneFile(table, args, "skin file", status);
  if (!file) return status;
  const bool json = args.isSet("json");
  const PackageCheck check = CheckPackageReadability(*file, environment);
  if (!check.ok) return complain(file->string() + ": " + check.error, kExitUsage);
  static const char* const kWindowNames[7] = {"main",        "equalizer",    "lyric", "playlist",
                                              "main shaded", "lyric shaded", "band"};
  bool fails = false;
  if (json) std::cout << "[";
  for (std::size_t i = 0; i < check.items.size(); ++i) {
    const ReadabilityItem& item = check.items[i];
    fails = fails || !item.passes;
    const std::string name = Utf16ToUtf8(item.item);
    const char* window = item.window >= 0 && item.window < 7 ? kWindowNames[item.window] : "?";
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.2f", item.ratio);
    if (json) {
      std::cout << (i ? ", " : "") << "{\"window\": \"" << window << "\", \"item\": \"" << name << "\", \"text\": \""
                << Utf16ToUtf8(ColorToHex(item.text)) << "\", \"background\": \""
                << Utf16ToUtf8(ColorToHex(item.background)) << "\", \"ratio\": " << ratio
                << ", \"passes\": " << (item.passes ? "true" : "false") << "}";
    } else {
      std::cout << (item.passes ? "ok    " : "FAILS ") << window << " " << name << "  " << ratio << ":1  ("
                << Utf16ToUtf8(ColorToHex(item.text)) << " on " << Utf16ToUtf8(ColorToHex(item.background)) << ")\n";
    }
  }
  if (json) std::cout << "]\n";
  if (!check.schemesKnown)
    std::cerr << kProgram << ": no project beside the skin: only the texts over its pictures were checked\n";
  return fails ? kExitFailed : kExitOk;
}

int runInfo(const CommandTable& table, const ParsedArguments& args, const AppEnvironment& environment) {
  int status = kExitUsage;
  const std::optional<fs::path> file = oneFile(table, args, "project file", status);
  if (!file) return status;
  std::string error;
  const std::optional<SkinData> data = ReadProjectSettings(*file, environment, error);
  if (!data) return complain(file->string() + ": " + error, kExitFailed);
  const SkinData& d = *data;
  if (args.isSet("json")) {
    std::cout << "{\"skinType\": " << d.SkinType << ", \"template\": " << d.Template
              << ", \"detailSkinType\": " << d.DetailSkinType << ", \"startPoint\": [" << d.StartPoint.x << ", "
              << d.StartPoint.y << "], \"skinSize\": [" << d.SkinSize.cx << ", " << d.SkinSize.cy
              << "], \"skinWholeSize\": [" << d.SkinWholeSize.cx << ", " << d.SkinWholeSize.cy
              << "], \"usedImageSize\": [" << d.UsedImageSize.cx << ", " << d.UsedImageSize.cy
              << "], \"zoom\": " << d.ZoomPosition << "}\n";
  } else {
    std::cout << "skin type        " << d.SkinType
              << (d.SkinType == 1 ? " (one picture over all windows)\n" : " (picture on the main window)\n")
              << "template         " << d.Template << "\n"
              << "layout variant   " << d.DetailSkinType << "\n"
              << "start point      " << d.StartPoint.x << ", " << d.StartPoint.y << "\n"
              << "skin size        " << d.SkinSize.cx << " x " << d.SkinSize.cy << "\n"
              << "whole skin size  " << d.SkinWholeSize.cx << " x " << d.SkinWholeSize.cy << "\n"
              << "used image size  " << d.UsedImageSize.cx << " x " << d.UsedImageSize.cy << "\n"
              << "zoom             " << d.ZoomPosition << "\n";
  }
  return kExitOk;
}

int runTemplates(const CommandTable& table, const ParsedArguments& args, const AppEnvironment& environment) {
  if (args.positional().size() > 1) return usageError(table, "templates takes one picture at most");
  std::optional<SIZE> picture;
  if (!args.positional().empty()) {
    const std::string& file = args.positional().front();
    CImage image;
    const ImageStatus status = image.Load(file);
    if (status != ImageStatus::kOk) return complain(file + ": " + ImageStatusText(status), kExitFailed);
    picture = SIZE{image.GetWidth(), image.GetHeight()};
  }
  const std::vector<OfferedTemplate> templates = ListTemplates(environment.templatesFolder());
  if (templates.empty()) return complain("no templates in " + environment.templatesFolder().string(), kExitFailed);
  for (const OfferedTemplate& t : templates) {
    std::cout << "template " << t.number << "  " << t.preview->GetWidth() << " x " << t.preview->GetHeight();
    if (picture) {
      const bool fits = picture->cx >= t.preview->GetWidth() && picture->cy >= t.preview->GetHeight();
      std::cout << (fits ? "  fits" : "  too large for the picture");
    }
    std::cout << "\n";
  }
  return kExitOk;
}

// The viewer is its own program beside this one; it reads its own options.
int runView(const std::vector<std::string>& args, const AppEnvironment& environment) {
  const fs::path viewer = environment.GetProgramFolder() / "mirelo-skin-view";
  std::vector<std::string> argv{viewer.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  ::execv(viewer.c_str(), raw.data());
  return complain("cannot start " + viewer.string(), kExitFailed);
}

struct Command {
  const CommandTable* table;
  int (*run)(const CommandTable&, const ParsedArguments&, const AppEnvironment&);
};

const Command kCommands[] = {
    {&kMakeCommand, runMake},    {&kInfo, runInfo},       {&kCheck, runCheck},
    {&kTemplates, runTemplates}, {&kPalette, runPalette}, {&kView, nullptr},
};

const Command* findCommand(const std::string& name) {
  for (const Command& command : kCommands)
    if (command.table->name == name) return &command;
  return nullptr;
}

std::string programHelp() {
  std::string help = HelpText(kProgram, kProgramTable);
  // The commands go between the paragraph and the options.
  std::string commands = "Commands:\n";
  for (const Command& command : kCommands) {
    std::string line = "  " + command.table->name;
    line += std::string(line.size() < 13 ? 13 - line.size() : 1, ' ');
    commands += line + command.table->summary + "\n";
  }
  const std::size_t options = help.find("\nOptions:\n");
  return help.insert(options + 1, commands + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  // The wizard's messages in the user's language, as the wizard would say them.
  QCoreApplication application(argc, argv);
  strings::installTranslation(application, strings::chooseLanguage(argc, argv, AppEnvironment::FromProcess().env()));

  // --lang chose the language above; the commands do not see it.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lang" && i + 1 < argc) {
      ++i;
      continue;
    }
    if (a.rfind("--lang=", 0) == 0) continue;
    args.push_back(a);
  }
  if (args.empty()) return usageError(kProgramTable, "a command is needed");
  const std::string name = args.front();
  args.erase(args.begin());

  if (name == "--version") {
    std::cout << kProgram << " " << MIRELO_VERSION << "\n";
    return kExitOk;
  }
  if (name == "--help" || name == "-h" || name == "help") {
    if (!args.empty() && name == "help") {
      const Command* command = findCommand(args.front());
      if (!command) return usageError(kProgramTable, "unknown command " + args.front());
      if (!command->run) return runView({"--help"}, AppEnvironment::FromProcess());
      std::cout << HelpText(kProgram, *command->table);
      return kExitOk;
    }
    std::cout << programHelp();
    return kExitOk;
  }
  const Command* command = findCommand(name);
  if (!command) return usageError(kProgramTable, "unknown command " + name);
  const AppEnvironment environment = AppEnvironment::FromProcess();
  if (!command->run) return runView(args, environment);

  std::string error;
  const std::optional<ParsedArguments> parsed = ParseArguments(*command->table, args, error);
  if (!parsed) return usageError(*command->table, error);
  if (parsed->isSet("help")) {
    std::cout << HelpText(kProgram, *command->table);
    return kExitOk;
  }
  return command->run(*command->table, *parsed, environment);
}
