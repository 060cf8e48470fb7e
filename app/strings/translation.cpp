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

// The name our translators carry, so that a later call finds and replaces them.
const char* const kInstalledName = "mirelo-translation";

}  // namespace

bool installTranslation(QCoreApplication& app, Language language) {
  for (QTranslator* earlier : app.findChildren<QTranslator*>(QString::fromLatin1(kInstalledName))) {
    QCoreApplication::removeTranslator(earlier);
    delete earlier;
  }
  if (language == Language::kKorean) {
    setTranslator({});
    // Qt's own dialogs and buttons (Open, Save As, Select Color, Yes/No, the
    // question before replacing a file) in Korean too, from the distribution's
    // Qt translations; without them they stay English, which Qt speaks itself.
    auto* qt = new QTranslator(&app);
    qt->setObjectName(QString::fromLatin1(kInstalledName));
    if (qt->load(QString::fromLatin1(kQtKoreanTranslation), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(qt);
    } else {
      delete qt;
    }
    return true;
  }
  auto* translator = new QTranslator(&app);
  translator->setObjectName(QString::fromLatin1(kInstalledName));
  if (!translator->load(QString::fromLatin1(kEnglishTranslationResource))) {
    delete translator;
    setTranslator({});
    return false;
  }
  QCoreApplication::installTranslator(translator);
  setTranslator(qtTranslator());
  return true;
}

}  // namespace strings
