#pragma once
// A fixture base that installs the English texts before the window under
// test is made, as the program does with --lang en, and gives the Korean
// ones back afterwards.

#include <QApplication>

#include "app/strings/translation.h"

class EnglishTexts {
 protected:
  EnglishTexts() { english = strings::installTranslation(*qApp, strings::Language::kEnglish); }
  ~EnglishTexts() { strings::installTranslation(*qApp, strings::Language::kKorean); }
  bool english = false;
};
