#pragma once

#include "app/strings/language.h"
#include "app/strings/string_table.h"

class QCoreApplication;

// Connects the string table to Qt's translation system: the English texts
// live in a .qm file built from translations/MireloSkinMaker_en.ts and
// embedded in this library as the resource below.

namespace strings {

/// Where the English translation lies among the program's resources.
inline constexpr const char* kEnglishTranslationResource = ":/i18n/MireloSkinMaker_en.qm";

/// Asks Qt's installed translators for an entry (context "strings", the
/// Korean text as source, the id as disambiguation). Answers empty when no
/// translator knows the entry, so `text` keeps the Korean.
Translator qtTranslator();

/// Qt's own texts in Korean, in Qt's translations folder (Debian:
/// qt6-translations-l10n).
inline constexpr const char* kQtKoreanTranslation = "qtbase_ko";

/// Sets the wizard's language up for one run, replacing what an earlier call
/// installed. Korean: removes any table translator and installs nothing.
/// English: loads the embedded .qm into a QTranslator owned by `app`,
/// installs it and points the table at `qtTranslator`. False when the English
/// translation cannot be loaded; the texts then stay Korean.
bool installTranslation(QCoreApplication& app, Language language);

/// Qt's own texts (the buttons and titles of its dialogs: Open, Save As,
/// Select Color, Yes/No, the question before replacing a file) in the
/// wizard's language, replacing what an earlier call installed: for Korean
/// Qt's Korean translation from its translations folder, for English none
/// (Qt's own). False when the Korean file is not there; Qt's texts then stay
/// English. The command line does not call it: its usage texts are English.
bool installQtTranslation(QCoreApplication& app, Language language);

}  // namespace strings
