// mirelo-skinmaker: the wizard's work from the command line, through the
// wizard's own pages and save.
//
//   make PICTURE... --type 0|1 [--detail 0-2] [--template N] [--start X,Y]
//        [--zoom 1-200] [--colour RRGGBB | --pick X,Y]
//        [--window-colour N:ITEM=RRGGBB ...] [--band-picture FILE --band-region X,Y]
//        -o OUT.ssk|FOLDER [--jobs N]
//   info PROJECT.skm [--json]
//   templates [PICTURE]
//   view SKIN.ssk [-o OUT.png]

#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/save/project_info.h"
#include "app/core/helpers/skin_check.h"
#include "app/core/jobs/skin_maker_job.h"
#include "app/strings/language.h"
#include "app/strings/translation.h"
#include "engine/image/colour.h"
#include "platform/image.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: mirelo-skinmaker make PICTURE... --type 0|1 [--detail 0-2] [--template N] [--start X,Y|auto]\n"
    "                        [--zoom 1-200] [--colour RRGGBB|auto | --pick X,Y]\n"
    "                        [--window-colour N:ITEM=RRGGBB ...] [--band-picture FILE --band-region X,Y]\n"
    "                        [--fix-contrast] -o OUT.ssk|FOLDER [--jobs N]\n"
    "       mirelo-skinmaker info PROJECT.skm [--json]\n"
    "       mirelo-skinmaker check SKIN.ssk [--json]\n"
    "       mirelo-skinmaker templates [PICTURE]\n"
    "       mirelo-skinmaker palette PICTURE [--type 0|1] [--template N] [--zoom Z] [--start X,Y] [--json]\n"
    "       mirelo-skinmaker view SKIN.ssk [-o OUT.png] [--window NAME]\n";

int usageError(const std::string& what) {
  std::cerr << "mirelo-skinmaker: " << what << "\n" << kUsage;
  return 2;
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

int runMake(const std::vector<std::string>& args, const AppEnvironment& environment) {
  MakeOptions base;
  std::vector<fs::path> pictures;
  std::optional<fs::path> output;
  std::optional<int> type;
  int jobs = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<std::string> v;
    if (a == "--type") {
      if (!(v = value()) || !(type = number(*v)) || (*type != 0 && *type != 1))
        return usageError("--type takes 0 or 1");
    } else if (a == "--detail") {
      if (!(v = value()) || !(base.detail = number(*v)) || *base.detail < 0 || *base.detail > 2)
        return usageError("--detail takes 0, 1 or 2");
    } else if (a == "--template") {
      if (!(v = value()) || !(base.templateNumber = number(*v)) || *base.templateNumber < 1)
        return usageError("--template takes a template number");
    } else if (a == "--zoom") {
      if (!(v = value()) || !(base.zoom = number(*v)) || *base.zoom < 1 || *base.zoom > 200)
        return usageError("--zoom takes 1 to 200");
    } else if (a == "--start") {
      if (!(v = value())) return usageError("--start takes X,Y or auto");
      if (*v == "auto") {
        base.autoStart = true;
      } else if (!(base.start = point(*v)) || base.start->x < 0 || base.start->y < 0) {
        return usageError("--start takes X,Y or auto");
      }
    } else if (a == "--colour" || a == "--color") {
      if (!(v = value())) return usageError("--colour takes RRGGBB or auto");
      if (*v == "auto") {
        base.autoColour = true;
      } else if (!(base.colour = colour(*v))) {
        return usageError("--colour takes RRGGBB or auto");
      }
    } else if (a == "--pick") {
      if (!(v = value()) || !(base.pick = point(*v))) return usageError("--pick takes X,Y");
    } else if (a == "--window-colour" || a == "--window-color") {
      // N:ITEM=RRGGBB
      if (!(v = value())) return usageError("--window-colour takes N:ITEM=RRGGBB");
      const std::size_t colon = v->find(':'), equals = v->find('=');
      if (colon == std::string::npos || equals == std::string::npos || equals < colon)
        return usageError("--window-colour takes N:ITEM=RRGGBB");
      const auto window = number(std::string_view(*v).substr(0, colon));
      const auto item = ColourItemNamed(std::string_view(*v).substr(colon + 1, equals - colon - 1));
      const auto c = colour(std::string_view(*v).substr(equals + 1));
      if (!window || !item || !c)
        return usageError("--window-colour takes N:ITEM=RRGGBB (N 1, 2, 3 or 6; ITEM Bg, Bg2, ..., Etc4)");
      base.windowColours.push_back(WindowColourEdit{*window, *item, *c});
    } else if (a == "--band-picture") {
      if (!(v = value())) return usageError("--band-picture takes a file");
      base.bandPicture = fs::path(*v);
    } else if (a == "--band-region") {
      std::optional<POINT> p;
      if (!(v = value()) || !(p = point(*v))) return usageError("--band-region takes X,Y");
      base.bandRegion = *p;
    } else if (a == "-o" || a == "--output") {
      if (!(v = value())) return usageError("-o takes a file or folder");
      output = fs::path(*v);
    } else if (a == "--fix-contrast") {
      base.fixContrast = true;
    } else if (a == "--jobs" || a == "-j") {
      std::optional<int> n;
      if (!(v = value()) || !(n = number(*v)) || *n < 1) return usageError("--jobs takes a count");
      jobs = *n;
    } else if (!a.empty() && a[0] == '-') {
      return usageError("unknown option " + a);
    } else {
      pictures.emplace_back(a);
    }
  }
  if (pictures.empty()) return usageError("make needs a picture");
  if (!type) return usageError("make needs --type 0 or 1");
  if (!output) return usageError("make needs -o");
  if ((base.colour || base.autoColour) && base.pick) return usageError("--colour and --pick exclude each other");
  if (base.autoStart && base.zoom) return usageError("--start auto chooses the zoom too: leave --zoom out");
  base.skinType = *type;

  std::vector<MakeOptions> work;
  for (const fs::path& picture : pictures) {
    MakeOptions job = base;
    job.picture = picture;
    if (pictures.size() == 1 && output->extension() == ".ssk") {
      job.output = *output;
      std::error_code ec;
      if (!output->parent_path().empty()) fs::create_directories(output->parent_path(), ec);
      if (ec) {
        std::cerr << "mirelo-skinmaker: cannot create the folder " << output->parent_path().string() << "\n";
        return 1;
      }
    } else {
      std::error_code ec;
      fs::create_directories(*output, ec);
      if (!fs::is_directory(*output, ec)) {
        std::cerr << "mirelo-skinmaker: cannot create the folder " << output->string() << "\n";
        return 1;
      }
      job.output = *output / (picture.stem().string() + ".ssk");
    }
    work.push_back(std::move(job));
  }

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
  return failures == 0 ? 0 : 1;
}

int runPalette(const std::vector<std::string>& args, const AppEnvironment& environment) {
  MakeOptions options;
  bool json = false;
  std::optional<fs::path> picture;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--json") {
      json = true;
    } else if (a == "--start" && hasValue) {
      if (!(options.start = point(args[++i]))) return usageError("--start takes X,Y");
    } else if (a == "--zoom" && hasValue) {
      if (!(options.zoom = number(args[++i])) || *options.zoom < 1 || *options.zoom > 200)
        return usageError("--zoom takes 1 to 200");
    } else if (a == "--type" && hasValue) {
      const auto t = number(args[++i]);
      if (!t || (*t != 0 && *t != 1)) return usageError("--type takes 0 or 1");
      options.skinType = *t;
    } else if (a == "--template" && hasValue) {
      if (!(options.templateNumber = number(args[++i]))) return usageError("--template takes a template number");
    } else if (a == "--detail" && hasValue) {
      if (!(options.detail = number(args[++i]))) return usageError("--detail takes 0, 1 or 2");
    } else if (!a.empty() && a[0] == '-') {
      return usageError("unknown option " + a);
    } else {
      picture = fs::path(a);
    }
  }
  if (!picture) return usageError("palette needs a picture");
  options.picture = *picture;
  std::string error;
  const auto suggestions = SuggestColoursFor(options, environment, error);
  if (!suggestions) {
    std::cerr << "mirelo-skinmaker: " << picture->string() << ": " << error << "\n";
    return 1;
  }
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
  return 0;
}

// The arguments of a command that takes one file and --json. Empty with the
// usage error reported when they are not that.
struct FileAndJson {
  fs::path file;
  bool json = false;
};
std::optional<FileAndJson> fileAndJson(const std::vector<std::string>& args, const char* what) {
  FileAndJson parsed;
  for (const std::string& a : args) {
    if (a == "--json") {
      parsed.json = true;
    } else if (!a.empty() && a[0] == '-') {
      usageError("unknown option " + a);
      return std::nullopt;
    } else {
      parsed.file = fs::path(a);
    }
  }
  if (parsed.file.empty()) {
    usageError(std::string("the command needs ") + what);
    return std::nullopt;
  }
  return parsed;
}

int runCheck(const std::vector<std::string>& args, const AppEnvironment& environment) {
  const std::optional<FileAndJson> parsed = fileAndJson(args, "a skin file");
  if (!parsed) return 2;
  const fs::path* file = &parsed->file;
  const bool json = parsed->json;
  const PackageCheck check = CheckPackageReadability(*file, environment);
  if (!check.ok) {
    std::cerr << "mirelo-skinmaker: " << file->string() << ": " << check.error << "\n";
    return 2;
  }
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
    std::cerr << "mirelo-skinmaker: no project beside the skin: only the texts over its pictures were checked\n";
  return fails ? 1 : 0;
}

int runInfo(const std::vector<std::string>& args, const AppEnvironment& environment) {
  const std::optional<FileAndJson> parsed = fileAndJson(args, "a project file");
  if (!parsed) return 2;
  const fs::path* file = &parsed->file;
  const bool json = parsed->json;
  std::string error;
  const std::optional<SkinData> data = ReadProjectSettings(*file, environment, error);
  if (!data) {
    std::cerr << "mirelo-skinmaker: " << file->string() << ": " << error << "\n";
    return 1;
  }
  const SkinData& d = *data;
  if (json) {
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
  return 0;
}

int runTemplates(const std::vector<std::string>& args, const AppEnvironment& environment) {
  std::optional<SIZE> picture;
  if (!args.empty()) {
    CImage image;
    const ImageStatus status = image.Load(args[0]);
    if (status != ImageStatus::kOk) {
      std::cerr << "mirelo-skinmaker: " << args[0] << ": " << ImageStatusText(status) << "\n";
      return 1;
    }
    picture = SIZE{image.GetWidth(), image.GetHeight()};
  }
  const std::vector<OfferedTemplate> templates = ListTemplates(environment.templatesFolder());
  if (templates.empty()) {
    std::cerr << "mirelo-skinmaker: no templates in " << environment.templatesFolder().string() << "\n";
    return 1;
  }
  for (const OfferedTemplate& t : templates) {
    std::cout << "template " << t.number << "  " << t.preview->GetWidth() << " x " << t.preview->GetHeight();
    if (picture) {
      const bool fits = picture->cx >= t.preview->GetWidth() && picture->cy >= t.preview->GetHeight();
      std::cout << (fits ? "  fits" : "  too large for the picture");
    }
    std::cout << "\n";
  }
  return 0;
}

int runView(const std::vector<std::string>& args, const AppEnvironment& environment) {
  // The viewer is its own program beside this one.
  const fs::path viewer = environment.GetProgramFolder() / "mirelo-skin-view";
  std::vector<std::string> argv{viewer.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  ::execv(viewer.c_str(), raw.data());
  std::cerr << "mirelo-skinmaker: cannot start " << viewer.string() << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The wizard's messages in the user's language, as the wizard would say them.
  QCoreApplication application(argc, argv);
  strings::installTranslation(application, strings::chooseLanguage(argc, argv, AppEnvironment::FromProcess().env()));
  if (argc < 2) return usageError("a command is needed");
  const std::string command = argv[1];
  // --lang chose the language above; the commands do not see it.
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lang" && i + 1 < argc) {
      ++i;
      continue;
    }
    if (a.rfind("--lang=", 0) == 0) continue;
    args.push_back(a);
  }
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  const AppEnvironment environment = AppEnvironment::FromProcess();
  if (command == "make") return runMake(args, environment);
  if (command == "info") return runInfo(args, environment);
  if (command == "palette") return runPalette(args, environment);
  if (command == "check") return runCheck(args, environment);
  if (command == "templates") return runTemplates(args, environment);
  if (command == "view") return runView(args, environment);
  return usageError("unknown command " + command);
}
