// mirelo-skinmaker: the wizard's work from the command line, through the
// wizard's own pages and save. Each command's options are one table below
// (command_line.h), read by Qt's parser and written into its --help.

#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/command_line.h"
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

constexpr const char* kProgram = "mirelo-skinmaker";

// Exit statuses, the same for every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a job failed, an input cannot be read, a text does not read (check)
constexpr int kExitUsage = 2;   // the command line cannot be carried out as given

// ---------------------------------------------------------------------------
// The commands' tables

const CommandSpec kMake = {
    "make",
    {"PICTURE... --type 0|1 [OPTION]... -o OUT.ssk|FOLDER"},
    "make a skin and its project from each picture",
    "Makes a skin for the Mirelo player (OUT.ssk) and its project (OUT.skm, which the wizard reopens) from "
    "each PICTURE (BMP or JPEG), through the wizard's own pages and save: the choices a user makes on its "
    "three pages are given as options. One picture is written to OUT.ssk, or into FOLDER as NAME.ssk; several "
    "pictures are written into FOLDER, one pair per picture, named after it. Each step is reported on "
    "standard error. An output that exists already is not replaced without --overwrite, and two pictures "
    "that would write the same output are refused before anything starts.",
    {
        {{"type"}, "0|1", "0: the picture on the main window, on a template; 1: one picture over all windows"},
        {{"template"}, "N", "the template of a type 0 skin (see the templates command; default: the first)"},
        {{"detail"}, "0-2", "the layout variant of a type 1 skin (default: 0)"},
        {{"zoom"}, "1-200", "the picture's zoom in percent (default: 100)"},
        {{"start"}, "X,Y|auto",
         "where the skin's top left corner lies on the zoomed picture, or auto for the placement the wizard "
         "suggests (which chooses the zoom too)"},
        {{"colour", "color"}, "RRGGBB|auto",
         "the background colour, or auto for the first colour the wizard suggests for the picture"},
        {{"pick"}, "X,Y", "take the background colour from the main window's picture at this point"},
        {{"window-colour", "window-color"}, "N:ITEM=RRGGBB",
         "set one colour of window N (0 main, 1 equalizer, 2 lyric, 3 playlist, 6 band); ITEM is one of Bg, "
         "Bg2, Bg3, Font, FocusBg, FocusFont, FocusTop, FocusBottom, Etc1 to Etc4; may be given several times"},
        {{"band-picture"}, "FILE", "the picture of the band window (type 0)"},
        {{"band-region"}, "X,Y", "the top left corner of the part of the band picture that is used"},
        {{"fix-contrast"}, "", "make every text that does not read against its background readable"},
        {{"output", "o"}, "OUT.ssk|FOLDER", "where the skins go (required)"},
        {{"overwrite"}, "", "replace outputs that exist already"},
        {{"jobs", "j"}, "N", "make up to N skins at once (default: 1)"},
    },
    "Exit status:\n"
    "  0  every skin and project was written\n"
    "  1  a skin could not be made, or an output exists already (see --overwrite)\n"
    "  2  a bad option, or two pictures that would write the same output\n",
};

const CommandSpec kInfo = {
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

const CommandSpec kCheck = {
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

const CommandSpec kTemplates = {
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

const CommandSpec kPalette = {
    "palette",
    {"PICTURE [--type 0|1] [--template N] [--detail 0-2] [--zoom 1-200] [--start X,Y] [--json]"},
    "print the background colours a picture suggests",
    "Prints the background colours the wizard suggests for a picture placed as the options say (as make "
    "takes them), each with its share of the picture under the skin.",
    {
        {{"type"}, "0|1", "the skin type (default: 0)"},
        {{"template"}, "N", "the template of a type 0 skin"},
        {{"detail"}, "0-2", "the layout variant of a type 1 skin"},
        {{"zoom"}, "1-200", "the picture's zoom in percent"},
        {{"start"}, "X,Y", "where the skin's top left corner lies on the zoomed picture"},
        {{"json"}, "", "print one JSON array instead of lines"},
    },
    "Exit status:\n"
    "  0  the colours were printed\n"
    "  1  the picture cannot be read or placed\n"
    "  2  a bad option\n",
};

// Passed to mirelo-skin-view as it is; its own --help describes it.
const CommandSpec kView = {
    "view",
    {"SKIN.ssk [-o OUT.png] [--window NAME]"},
    "draw a skin as the player shows it (runs mirelo-skin-view)",
    "Runs mirelo-skin-view, beside this program, with the arguments; see mirelo-skin-view --help.",
    {},
    "",
};

const CommandSpec kProgramSpec = {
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
// Reading values

int usageError(const CommandSpec& spec, const std::string& what) {
  std::cerr << kProgram << ": " << what << "\n"
            << UsageLines(kProgram, spec) << "Try '" << kProgram << (spec.name.empty() ? "" : " " + spec.name)
            << " --help' for more.\n";
  return kExitUsage;
}

int complain(const std::string& what, int status) {
  std::cerr << kProgram << ": " << what << "\n";
  return status;
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<POINT> point(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = number(text.substr(0, comma)), y = number(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return POINT{*x, *y};
}

std::optional<COLORREF> colour(std::string_view text) {
  if (text.size() != 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  return HexToColor(Utf8ToUtf16(std::string(text)));
}

// The option's number into `out` when it is given; false when it is given
// and is not a number from `low` to `high`.
bool numberOption(const ParsedArguments& args, const char* name, int low, int high, std::optional<int>& out) {
  const std::optional<std::string> text = args.value(name);
  if (!text) return true;
  out = number(*text);
  return out && *out >= low && *out <= high;
}

// The one file a command takes; empty with the usage error reported.
std::optional<fs::path> oneFile(const CommandSpec& spec, const ParsedArguments& args, const char* what, int& status) {
  const std::vector<std::string>& files = args.positional();
  if (files.size() == 1) return fs::path(files.front());
  status = usageError(spec, spec.name + (files.empty() ? " needs a " : " takes one ") + what);
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// make

// The same file, however it is named ("out/./a.ssk", a link to "out").
fs::path identity(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return path.lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

fs::path projectOf(const fs::path& package) {
  fs::path project = package;
  return project.replace_extension(".skm");
}

bool takenName(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Runs the jobs on up to `jobs` threads; the number of failed ones.
int runJobs(const std::vector<MakeOptions>& work, int jobs, const AppEnvironment& environment) {
  std::mutex printing;
  std::atomic<std::size_t> next{0};
  std::atomic<int> failures{0};
  const std::size_t total = work.size();
  const auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < total;) {
      const MakeOptions& job = work[i];
      const std::string tag =
          "[" + std::to_string(i + 1) + "/" + std::to_string(total) + "] " + job.picture.filename().string() + ": ";
      const MakeResult result = MakeSkin(job, environment, [&](const std::string& stage) {
        const std::lock_guard<std::mutex> lock(printing);
        std::cerr << tag << stage << "\n";
      });
      const std::lock_guard<std::mutex> lock(printing);
      if (result.ok) {
        std::cerr << tag << "wrote " << result.package.string() << " and " << result.project.string() << "\n";
        if (!result.error.empty()) std::cerr << tag << result.error << "\n";
      } else {
        std::cerr << tag << "failed: " << result.error << "\n";
        ++failures;
      }
    }
  };
  std::vector<std::thread> threads;
  const int count = std::min<int>(jobs, static_cast<int>(total));
  for (int t = 1; t < count; ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
  return failures;
}

// make's command line read: one job's choices (picture and output still to
// come) and how the jobs run.
struct MakeRequest {
  MakeOptions choices;
  std::vector<std::string> pictures;
  fs::path output;
  int jobs = 1;
  bool overwrite = false;
};

// The request, or empty with `error` saying which value does not fit.
std::optional<MakeRequest> readMake(const ParsedArguments& args, std::string& error) {
  const auto refuse = [&error](const char* what) {
    error = what;
    return std::nullopt;
  };
  MakeRequest request;
  MakeOptions& choices = request.choices;
  std::optional<int> type, jobs;
  if (!numberOption(args, "type", 0, 1, type)) return refuse("--type takes 0 or 1");
  if (!numberOption(args, "detail", 0, 2, choices.detail)) return refuse("--detail takes 0, 1 or 2");
  if (!numberOption(args, "template", 1, INT_MAX, choices.templateNumber))
    return refuse("--template takes a template number");
  if (!numberOption(args, "zoom", 1, 200, choices.zoom)) return refuse("--zoom takes 1 to 200");
  if (!numberOption(args, "jobs", 1, INT_MAX, jobs)) return refuse("--jobs takes a count");
  if (const std::optional<std::string> start = args.value("start")) {
    if (*start == "auto") {
      choices.autoStart = true;
    } else if (!(choices.start = point(*start)) || choices.start->x < 0 || choices.start->y < 0) {
      return refuse("--start takes X,Y or auto");
    }
  }
  if (const std::optional<std::string> text = args.value("colour")) {
    if (*text == "auto") {
      choices.autoColour = true;
    } else if (!(choices.colour = colour(*text))) {
      return refuse("--colour takes RRGGBB or auto");
    }
  }
  if (const std::optional<std::string> pick = args.value("pick"))
    if (!(choices.pick = point(*pick))) return refuse("--pick takes X,Y");
  for (const std::string& edit : args.values("window-colour")) {
    const std::size_t colon = edit.find(':'), equals = edit.find('=');
    if (colon == std::string::npos || equals == std::string::npos || equals < colon)
      return refuse("--window-colour takes N:ITEM=RRGGBB");
    const auto window = number(std::string_view(edit).substr(0, colon));
    const auto item = ColourItemNamed(std::string_view(edit).substr(colon + 1, equals - colon - 1));
    const auto c = colour(std::string_view(edit).substr(equals + 1));
    if (!window || !item || !c)
      return refuse("--window-colour takes N:ITEM=RRGGBB (N 1, 2, 3 or 6; ITEM Bg, Bg2, ..., Etc4)");
    choices.windowColours.push_back(WindowColourEdit{*window, *item, *c});
  }
  if (const std::optional<std::string> file = args.value("band-picture")) choices.bandPicture = fs::path(*file);
  if (const std::optional<std::string> region = args.value("band-region")) {
    const std::optional<POINT> p = point(*region);
    if (!p) return refuse("--band-region takes X,Y");
    choices.bandRegion = *p;
  }
  choices.fixContrast = args.isSet("fix-contrast");
  request.overwrite = args.isSet("overwrite");
  request.jobs = jobs.value_or(1);
  request.pictures = args.positional();
  const std::optional<std::string> output = args.value("output");

  if (request.pictures.empty()) return refuse("make needs a picture");
  if (!type) return refuse("make needs --type 0 or 1");
  if (!output) return refuse("make needs -o");
  if ((choices.colour || choices.autoColour) && choices.pick) return refuse("--colour and --pick exclude each other");
  if (choices.autoStart && choices.zoom) return refuse("--start auto chooses the zoom too: leave --zoom out");
  choices.skinType = *type;
  request.output = *output;
  return request;
}

// One job per picture with its output, or empty with the refusal reported:
// two pictures that would write one skin (the second would replace the
// first one's skin and send its project elsewhere), or, without
// --overwrite, an output that exists.
std::optional<std::vector<MakeOptions>> planJobs(const MakeRequest& request, int& status) {
  const bool intoFile = request.pictures.size() == 1 && request.output.extension() == ".ssk";
  std::vector<MakeOptions> work;
  for (const std::string& picture : request.pictures) {
    MakeOptions job = request.choices;
    job.picture = fs::path(picture);
    job.output = intoFile ? request.output : request.output / (job.picture.stem().string() + ".ssk");
    job.overwrite = request.overwrite;
    work.push_back(std::move(job));
  }

  std::map<fs::path, std::size_t> claimed;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const auto [first, fresh] = claimed.emplace(identity(work[i].output), i);
    if (fresh) continue;
    status = complain(work[first->second].picture.string() + " and " + work[i].picture.string() +
                          " would both be written to " + work[i].output.string(),
                      kExitUsage);
    return std::nullopt;
  }
  if (request.overwrite) return work;
  std::vector<fs::path> existing;
  for (const MakeOptions& job : work)
    for (const fs::path& file : {job.output, projectOf(job.output)})
      if (takenName(file)) existing.push_back(file);
  if (existing.empty()) return work;
  std::string more;
  if (existing.size() > 1) more = " (and " + std::to_string(existing.size() - 1) + " more of the outputs)";
  status = complain(existing.front().string() + " exists" + more + ": --overwrite replaces it", kExitFailed);
  return std::nullopt;
}

int runMake(const CommandSpec& spec, const ParsedArguments& args, const AppEnvironment& environment) {
  std::string error;
  const std::optional<MakeRequest> request = readMake(args, error);
  if (!request) return usageError(spec, error);
  int status = kExitOk;
  const std::optional<std::vector<MakeOptions>> work = planJobs(*request, status);
  if (!work) return status;

  const fs::path folder = work->size() == 1 && work->front().output == request->output
                              ? request->output.parent_path()
                              : request->output;
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return complain("cannot create the folder " + folder.string(), kExitFailed);
  }
  return runJobs(*work, request->jobs, environment) == 0 ? kExitOk : kExitFailed;
}

// ---------------------------------------------------------------------------
// The other commands

int runPalette(const CommandSpec& spec, const ParsedArguments& args, const AppEnvironment& environment) {
  const auto refuse = [&spec](const std::string& what) { return usageError(spec, what); };
  MakeOptions options;
  std::optional<int> type;
  if (const std::optional<std::string> start = args.value("start"))
    if (!(options.start = point(*start))) return refuse("--start takes X,Y");
  if (!numberOption(args, "zoom", 1, 200, options.zoom)) return refuse("--zoom takes 1 to 200");
  if (!numberOption(args, "type", 0, 1, type)) return refuse("--type takes 0 or 1");
  if (!numberOption(args, "template", INT_MIN, INT_MAX, options.templateNumber))
    return refuse("--template takes a template number");
  if (!numberOption(args, "detail", INT_MIN, INT_MAX, options.detail)) return refuse("--detail takes 0, 1 or 2");
  if (type) options.skinType = *type;
  const bool json = args.isSet("json");
  int status = kExitUsage;
  const std::optional<fs::path> picture = oneFile(spec, args, "picture", status);
  if (!picture) return status;
  options.picture = *picture;

  std::string error;
  const auto suggestions = SuggestColoursFor(options, environment, error);
  if (!suggestions) return complain(picture->string() + ": " + error, kExitFailed);
  if (json) std::cout << "[";
  for (std::size_t i = 0; i < suggestions->size(); ++i) {
    const ColourSuggestion& s = (*suggestions)[i];
    const std::string text = Utf16ToUtf8(ColorToHex(s.colour));
    if (json) {
      std::cout << (i ? ", " : "") << "{\"colour\": \"" << text << "\", \"share\": " << s.share << "}";
    } else {
      std::cout << text << "  " << static_cast<int>(s.share * 100 + 0.5) << " %\n";
    }
  }
  if (json) std::cout << "]\n";
  return kExitOk;
}

int runCheck(const CommandSpec& spec, const ParsedArguments& args, const AppEnvironment& environment) {
  int status = kExitUsage;
  const std::optional<fs::path> file = oneFile(spec, args, "skin file", status);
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

int runInfo(const CommandSpec& spec, const ParsedArguments& args, const AppEnvironment& environment) {
  int status = kExitUsage;
  const std::optional<fs::path> file = oneFile(spec, args, "project file", status);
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

int runTemplates(const CommandSpec& spec, const ParsedArguments& args, const AppEnvironment& environment) {
  if (args.positional().size() > 1) return usageError(spec, "templates takes one picture at most");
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
  const CommandSpec* spec;
  int (*run)(const CommandSpec&, const ParsedArguments&, const AppEnvironment&);
};

const Command kCommands[] = {
    {&kMake, runMake},           {&kInfo, runInfo},       {&kCheck, runCheck},
    {&kTemplates, runTemplates}, {&kPalette, runPalette}, {&kView, nullptr},
};

const Command* findCommand(const std::string& name) {
  for (const Command& command : kCommands)
    if (command.spec->name == name) return &command;
  return nullptr;
}

std::string programHelp() {
  std::string help = HelpText(kProgram, kProgramSpec);
  // The commands go between the paragraph and the options.
  std::string commands = "Commands:\n";
  for (const Command& command : kCommands) {
    std::string line = "  " + command.spec->name;
    line += std::string(line.size() < 13 ? 13 - line.size() : 1, ' ');
    commands += line + command.spec->summary + "\n";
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
  if (args.empty()) return usageError(kProgramSpec, "a command is needed");
  const std::string name = args.front();
  args.erase(args.begin());

  if (name == "--version") {
    std::cout << kProgram << " " << MIRELO_VERSION << "\n";
    return kExitOk;
  }
  if (name == "--help" || name == "-h" || name == "help") {
    if (!args.empty() && name == "help") {
      if (const Command* command = findCommand(args.front())) {
        if (!command->run) return runView({"--help"}, AppEnvironment::FromProcess());
        std::cout << HelpText(kProgram, *command->spec);
        return kExitOk;
      }
    }
    std::cout << programHelp();
    return kExitOk;
  }
  const Command* command = findCommand(name);
  if (!command) return usageError(kProgramSpec, "unknown command " + name);
  const AppEnvironment environment = AppEnvironment::FromProcess();
  if (!command->run) return runView(args, environment);

  std::string error;
  const std::optional<ParsedArguments> parsed = ParseArguments(*command->spec, args, error);
  if (!parsed) return usageError(*command->spec, error);
  if (parsed->isSet("help")) {
    std::cout << HelpText(kProgram, *command->spec);
    return kExitOk;
  }
  return command->run(*command->spec, *parsed, environment);
}
