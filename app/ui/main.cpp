// The wizard program: one instance at a time, Korean unless English is
// asked for, the file-association question, then the wizard window.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/desktop/file_association.h"
#include "app/core/desktop/instance_lock.h"
#include "app/strings/language.h"
#include "app/strings/string_table.h"
#include "app/strings/translation.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/qt_resource_bitmaps.h"
#include "app/ui/ui_font.h"

int main(int argc, char** argv) {
  const AppEnvironment environment = AppEnvironment::FromProcess();
  // A second start ends at once and quietly; the first instance is left alone.
  const InstanceLock lock = InstanceLock::Acquire(InstanceLock::LockFile(environment));
  if (lock.anotherInstanceRuns()) return 0;

  QApplication app(argc, argv);
  strings::installTranslation(app, strings::chooseLanguage(argc, argv, environment.env()));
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
