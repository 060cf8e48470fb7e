#include "app/cli/make_command.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/cli_values.h"
#include "app/core/jobs/skin_maker_job.h"

const CommandTable kMakeCommand = {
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
        {{"start"},
         "X,Y|auto",
         "where the skin's top left corner lies on the zoomed picture, or auto for the placement the wizard "
         "suggests (which chooses the zoom too)"},
        {{"colour", "color"},
         "RRGGBB|auto",
         "the background colour, or auto for the first colour the wizard suggests for the picture"},
        {{"pick"}, "X,Y", "take the background colour from the main window's picture at this point"},
        {{"window-colour", "window-color"},
         "N:ITEM=RRGGBB",
         "set one colour of window N (0 main, 1 equalizer, 2 lyric, 3 playlist, 6 band); ITEM is one of Bg, "
         "Bg2, Bg3, Font, FocusBg, FocusFont, FocusTop, FocusBottom, Etc1 to Etc4; may be given several times"},
        {{"band-picture"}, "FILE", "the picture of the band window (type 0)"},
        {{"band-region"}, "X,Y", "the top left corner of the part of the band picture that is used"},
        {{"fix-contrast"}, "", "make every text that does not read against its background readable"},
        {{"no-panel"}, "", "with --fix-contrast: change only text colours, lay no panel behind a text"},
        {{"output", "o"}, "OUT.ssk|FOLDER", "where the skins go (required)"},
        {{"overwrite"}, "", "replace outputs that exist already (the old pair goes to the trash)"},
        {{"jobs", "j"}, "N", "make up to N skins at once (default: 1)"},
    },
    "Exit status:\n"
    "  0  every skin and project was written\n"
    "  1  a skin could not be made, or an output exists already (see --overwrite)\n"
    "  2  a bad option, or two pictures that would write the same output\n",
};

namespace {

namespace fs = std::filesystem;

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
      if (result.placement) std::cerr << tag << "placement: " << DescribePlacement(*result.placement) << "\n";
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
  choices.panels = !args.isSet("no-panel");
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

}  // namespace

int runMake(const CommandTable& table, const ParsedArguments& args, const AppEnvironment& environment) {
  std::string error;
  const std::optional<MakeRequest> request = readMake(args, error);
  if (!request) return usageError(table, error);
  int status = kExitOk;
  const std::optional<std::vector<MakeOptions>> work = planJobs(*request, status);
  if (!work) return status;

  const fs::path folder =
      work->size() == 1 && work->front().output == request->output ? request->output.parent_path() : request->output;
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return complain("cannot create the folder " + folder.string(), kExitFailed);
  }
  return runJobs(*work, request->jobs, environment) == 0 ? kExitOk : kExitFailed;
}
