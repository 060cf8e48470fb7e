#include "app/strings/translation.h"

#include <QCoreApplication>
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

bool installTranslation(QCoreApplication& app, Language language) {
  if (language == Language::kKorean) {
    setTranslator({});
    return true;
  }
  auto* translator = new QTranslator(&app);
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
