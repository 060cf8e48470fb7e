#include "app/strings/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace strings {

Translator qtTranslator() {
  return [](int id, std::string_view korean) -> std::string {
    // The table's texts are NUL-terminated literals, but the view does not
    // promise it: translate() needs C strings.
    const std::string source(korean);
    const std::string disambiguation = std::to_string(id);
    const QString translated = QCoreApplication::translate("strings", source.c_str(), disambiguation.c_str());
    // translate() hands the source back when nobody knows the entry.
    std::string result = translated.toStdString();
    if (result == source) return {};
    return result;
  };
}

namespace {

// The names our translators carry, so that a later call finds and replaces them.
const char* const kTableTranslatorName = "mirelo-translation";
const char* const kQtTranslatorName = "mirelo-qt-translation";

void removeInstalled(QCoreApplication& app, const char* name) {
  for (QTranslator* earlier : app.findChildren<QTranslator*>(QString::fromLatin1(name))) {
    QCoreApplication::removeTranslator(earlier);
    delete earlier;
  }
}

}  // namespace

bool installTranslation(QCoreApplication& app, Language language) {
  removeInstalled(app, kTableTranslatorName);
  if (language == Language::kKorean) {
    setTranslator({});
    return true;
  }
  auto* translator = new QTranslator(&app);
  translator->setObjectName(QString::fromLatin1(kTableTranslatorName));
  if (!translator->load(QString::fromLatin1(kEnglishTranslationResource))) {
    delete translator;
    setTranslator({});
    return false;
  }
  QCoreApplication::installTranslator(translator);
  setTranslator(qtTranslator());
  return true;
}

bool installQtTranslation(QCoreApplication& app, Language language) {
  removeInstalled(app, kQtTranslatorName);
  // English is the language Qt speaks itself.
  if (language != Language::kKorean) return true;
  auto* qt = new QTranslator(&app);
  qt->setObjectName(QString::fromLatin1(kQtTranslatorName));
  if (!qt->load(QString::fromLatin1(kQtKoreanTranslation), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  return true;
}

}  // namespace strings
