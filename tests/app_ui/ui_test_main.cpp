// Widget tests run on Qt's offscreen platform with the interface font the
// program itself would choose.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/ui/ui_font.h"

int main(int argc, char** argv) {
  // A full-HD screen (offscreen_screen.json), as under ctest.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OFFSCREEN_SCREEN);
  QApplication app(argc, argv);
  UseKoreanCapableFont(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
