// The wizard program: one instance at a time, Korean unless English is
// asked for, the file-association question, then the wizard window.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/desktop/file_association.h"
#include "app/core/desktop/instance_lock.h"
#include "app/core/save/skin_save.h"
#include "app/strings/language.h"
#include "app/strings/string_table.h"
#include "app/strings/translation.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/qt_resource_bitmaps.h"
#include "app/ui/ui_font.h"

namespace {

constexpr const char* kHelp =
    "Usage: MireloSkinMaker [--lang ko|en] [QT-OPTION]... [PROJECT.skm]\n"
    "  or:  MireloSkinMaker --help | --version\n"
    "Turns a photo into a skin for the Mirelo music player, step by step, for\n"
    "people who cannot draw: pick how the picture is applied, open a BMP or JPEG,\n"
    "pick a template, place and zoom the picture, choose colours, move and\n"
    "recolour buttons, preview, save. A save writes a packed skin (.ssk) and a\n"
    "project (.skm) that the wizard reopens. A second start while the wizard runs\n"
    "ends at once. A project named on the command line (as the file association\n"
    "starts the wizard) is not opened: the wizard starts on its first step.\n"
    "\n"
    "Options:\n"
    "  --lang=ko|en                the language of the wizard (default: from\n"
    "                              LC_ALL, LC_MESSAGES or LANG; Korean)\n"
    "  -h, --help                  show this help and exit\n"
    "  --version                   show the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are taken as well.\n"
    "\n"
    "Without a player (RootDir of ~/.config/Quillon/Mirelo.conf) a saved skin is\n"
    "shown in mirelo-skin-view. Skins are made without the window by\n"
    "mirelo-skinmaker.\n";

// --help and --version, answered before anything needs a display or the
// instance lock; every other argument is Qt's or ignored.
std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("MireloSkinMaker %s\n", MIRELO_VERSION);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = AnswerInformationOptions(argc, argv)) return *status;

  const AppEnvironment environment = AppEnvironment::FromProcess();
  // A second start ends at once and quietly; the first instance is left alone.
  const InstanceLock lock = InstanceLock::Acquire(InstanceLock::LockFile(environment));
  if (lock.anotherInstanceRuns()) return 0;
  // A save killed last time (power, kill) left its work behind: put back
  // what it had moved and remove the rest.
  CleanKilledSaves(environment);

  QApplication app(argc, argv);
  const strings::Language language = strings::chooseLanguage(argc, argv, environment.env());
  strings::installTranslation(app, language);
  strings::installQtTranslation(app, language);
  UseKoreanCapableFont(app);

  QtDialogs dialogs(nullptr);
  QtResourceBitmaps bitmaps;
  if (CheckFileAssociation(environment) &&
      dialogs.askYesNo(strings::text(strings::kAssociationQuestion), strings::text(strings::kProgramName)))
    RegisterFileAssociation(environment);

  MainWindow window(environment, dialogs, bitmaps);
  window.show();
  return app.exec();
}
