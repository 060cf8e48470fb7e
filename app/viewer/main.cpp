// mirelo-skin-view: shows a saved skin (".ssk") as the player would show its
// windows, to be tried with the mouse as in the player, or writes that
// picture as PNG. It stands in for the player when a saved skin is checked;
// what the layouts and bitmaps disagree on is printed as warnings.

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/drawing/skin_view.h"
#include "app/core/drawing/viewer_state.h"
#include "app/ui/image_convert.h"
#include "app/viewer/skin_viewer_widget.h"
#include "platform/packwell_loader.h"

namespace {

constexpr const char* kProgram = "mirelo-skin-view";

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;       // the skin cannot be viewed, or the output cannot be written
constexpr int kExitUsage = 2;        // a bad option
constexpr int kExitNoComponent = 3;  // the archive component cannot be loaded

// A hostile layout can hold any number of controls; the rest are counted.
constexpr std::size_t kMaxPrintedFindings = 100;

constexpr const char* kUsage =
    "usage: mirelo-skin-view SKIN.ssk [-o OUT.png] [--window NAME] [--at-rest]\n"
    "Draws every window of a saved skin as the player shows it, docked as the\n"
    "player docks them (main window, equalizer and playlist stacked, the rest\n"
    "beside), with sample texts in the skin's own colours. In the window the skin\n"
    "reacts to the mouse as in the player: buttons light up when hovered and show\n"
    "their pressed state, toggles switch, slider thumbs (seek bar, volume, balance,\n"
    "equalizer bands and preamp) drag along their tracks, and the shade buttons\n"
    "switch the main and lyric windows to their shaded forms and back.\n"
    "  -o, --output OUT.png  write the picture as PNG instead of showing it\n"
    "  --window NAME         only that window, as a still picture (Control, Equalizer,\n"
    "                        Lyric, Playlist, Control_Shade, Lyric_Shade, MireloBand,\n"
    "                        MireloBand_Vert, MireloBandInfo, MireloBandNotify)\n"
    "  --at-rest             the windows at rest: no sample texts or analyser bars,\n"
    "                        every slider at its start (for comparing drawings)\n"
    "  -h, --help            this text\n"
    "  --version             the program's version\n"
    "Exit status: 0 drawn, 1 the skin cannot be viewed or written, 2 a bad option,\n"
    "3 the archive component libPackwell.so is missing.\n";

struct Options {
  std::filesystem::path skin;
  std::optional<std::filesystem::path> output;
  std::optional<std::string> window;
  bool help = false;
  bool version = false;
  bool atRest = false;
};

// Returns the status it is given, so a caller can report and leave with one return statement.
int complain(const std::string& message, int status) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
}

// The options, or the one-line reason they are refused.
std::optional<Options> parseOptions(const std::vector<std::string_view>& args, std::string& error) {
  Options options;
  bool haveSkin = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&](std::string_view option) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = "option " + std::string(option) + " needs a value";
        return std::nullopt;
      }
      return std::string(args[++i]);
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "-o" || arg == "--output") {
      const std::optional<std::string> path = value(arg);
      if (!path) return std::nullopt;
      options.output = *path;
    } else if (arg == "--at-rest") {
      options.atRest = true;
    } else if (arg == "--window") {
      const std::optional<std::string> name = value(arg);
      if (!name) return std::nullopt;
      options.window = *name;
    } else if (arg.size() > 1 && arg.front() == '-') {
      error = "unknown option " + std::string(arg) + " (see --help)";
      return std::nullopt;
    } else if (haveSkin) {
      error = "more than one skin given (see --help)";
      return std::nullopt;
    } else {
      options.skin = std::string(arg);
      haveSkin = true;
    }
  }
  if (!haveSkin && !options.help && !options.version) {
    error = "no skin given (see --help)";
    return std::nullopt;
  }
  return options;
}

// The whole picture when it fits, else most of the screen.
void fitScreen(QScrollArea& area, QSize size) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableSize() * 9 / 10);
  area.resize(size);
}

// One window as a still picture.
int showPicture(int argc, char** argv, const CImage& image, const std::string& title) {
  QApplication app(argc, argv);
  QLabel* label = new QLabel;
  label->setPixmap(QPixmap::fromImage(ToQImage(image)));
  QScrollArea area;
  area.setWidget(label);
  area.setWindowTitle(QString::fromStdString(title));
  fitScreen(area, QSize(image.GetWidth() + 4, image.GetHeight() + 4));
  area.show();
  return app.exec();
}

// Every window, to be tried with the mouse.
int showInteractive(int argc, char** argv, const SkinView& view, const SkinDrawOptions& drawing) {
  QApplication app(argc, argv);
  ViewerState state(view.files(), drawing);
  QScrollArea area;
  area.setWidget(new SkinViewerWidget(state));
  area.setWindowTitle(QString::fromStdString(view.skinName()));
  fitScreen(area, QSize(state.picture().GetWidth() + 4, state.picture().GetHeight() + 4));
  area.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + std::max(argc, 1));
  std::string error;
  const std::optional<Options> options = parseOptions(args, error);
  if (!options) return complain(error, kExitUsage);
  if (options->help) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (options->version) {
    std::printf("%s %s\n", kProgram, MIRELO_VERSION);
    return kExitOk;
  }

  // The component beside the program first, as the wizard loads it.
  PackwellLibrary archive;
  const PackwellLoadResult loaded = archive.load(AppEnvironment::FromProcess().GetProgramFolder());
  if (!archive.canUnpack()) {
    std::string reason =
        loaded.status == PackwellLoadStatus::kLibraryMissing ? "it cannot be loaded" : "it lacks its unpacking exports";
    return complain(std::string("the archive component ") + PackwellLibrary::kFileName + " is missing: " + reason,
                    kExitNoComponent);
  }

  SkinView view;
  SkinDrawOptions drawing;
  drawing.atRest = options->atRest;
  view.setOptions(drawing);
  const SkinViewStatus status = view.load(options->skin, archive);
  const std::vector<SkinFinding>& findings = view.findings();
  for (std::size_t i = 0; i < std::min(findings.size(), kMaxPrintedFindings); ++i)
    std::fprintf(stderr, "%s: warning: %s\n", kProgram, FormatSkinFinding(findings[i]).c_str());
  if (findings.size() > kMaxPrintedFindings)
    std::fprintf(stderr, "%s: warning: %zu more findings\n", kProgram, findings.size() - kMaxPrintedFindings);
  if (status != SkinViewStatus::kOk) return complain(view.errorMessage(), kExitFailed);

  CImage picture;
  std::string title = view.skinName();
  if (options->window) {
    const SkinWindowView* window = view.findWindow(*options->window);
    if (!window) return complain("the skin has no window \"" + *options->window + "\" that can be drawn", kExitFailed);
    picture = window->image;
    title += " - " + window->name;
  } else {
    picture = view.contactSheet().image;
    if (picture.IsNull()) return complain("the windows together are too large for one picture", kExitFailed);
  }

  if (options->output) {
    // Qt's quality 50 is zlib level 4 with adaptive filters: on a contact
    // sheet half the time of its default level 6, for a file 6 % larger.
    const QString file = QFile::decodeName(options->output->c_str());
    if (!ToQImage(picture).save(file, "PNG", 50))
      return complain("cannot write \"" + options->output->string() + "\"", kExitFailed);
    return kExitOk;
  }
  if (options->window) return showPicture(argc, argv, picture, title);
  return showInteractive(argc, argv, view, drawing);
}
