#include "app/strings/translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The English translation as committed (the .ts) and as the program loads it
// (the .qm embedded in app_translation).

namespace {

// One message of the .ts in UTF-8. Its id is not stored here but serves as the key in the map that
// readTs returns.
struct TsMessage {
  std::string source;
  std::string translation;
  std::string translationType;  // "unfinished", "vanished", ... or empty when finished
};

// Reads an element's text up to its end tag; lupdate writes a CR as
// <byte value="xd"/>.
std::string readText(QXmlStreamReader& xml) {
  std::string text;
  while (!xml.atEnd()) {
    // The caller stands on the start tag, and this loop ends on the matching end tag, so the
    // caller's next readNext() goes on behind the element. Text may arrive in several pieces, so
    // each is appended.
    xml.readNext();
    if (xml.isCharacters()) {
      text += xml.text().toString().toStdString();
    } else if (xml.isStartElement() && xml.name() == u"byte") {
      bool ok = false;
      // The value is written as "xd": without the 'x' it is "d", which in base 16 is 13, a
      // carriage return. toInt would not accept the bare 'x'.
      const int value = xml.attributes().value(QLatin1StringView("value")).toString().remove(u'x').toInt(&ok, 16);
      EXPECT_TRUE(ok) << "bad <byte> in the .ts";
      text += static_cast<char>(value);
    } else if (xml.isEndElement() && xml.name() != u"byte") {
      break;
    }
  }
  return text;
}

// Messages of the "strings" context by their disambiguation (the id).
std::multimap<std::string, TsMessage> readTs(const char* path) {
  // A multimap keeps a second message with the same id, so that the test can report it. A plain
  // map would lose it.
  std::multimap<std::string, TsMessage> messages;
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot open " << path;
    return messages;
  }
  QXmlStreamReader xml(&file);
  std::string context;
  std::string comment;
  TsMessage message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"name") {
        context = readText(xml);
      } else if (xml.name() == u"message") {
        message = TsMessage{};
        // Cleared for each message, so one without a comment is not stored under the id of the
        // message before.
        comment.clear();
      } else if (xml.name() == u"source") {
        message.source = readText(xml);
      } else if (xml.name() == u"comment") {
        comment = readText(xml);
      } else if (xml.name() == u"translation") {
        // The attributes belong to the start tag and must be read before readText moves the reader
        // on.
        message.translationType = xml.attributes().value(QLatin1StringView("type")).toString().toStdString();
        message.translation = readText(xml);
      }
    } else if (xml.isEndElement() && xml.name() == u"message") {
      EXPECT_EQ(context, "strings") << "message " << comment << " outside the strings context";
      messages.emplace(comment, message);
    }
  }
  // atEnd() is also true after a parse error, so without this check a broken file would look like
  // a short one.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return messages;
}

std::vector<std::string> printfSpecifiers(const std::string& text) {
  // Matches flags, width, precision, length and the conversion letter: "%d × %d" gives two finds
  // of "%d". "%%" counts as well. A blank is a valid flag, so a text like "100% done" would yield
  // "% d".
  static const std::regex kSpecifier(R"(%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfFgGaAcsp%])");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kSpecifier); it != std::sregex_iterator(); ++it) {
    found.push_back(it->str());
  }
  return found;
}

// An "&" that marks the next character ("&&" is a literal ampersand).
bool hasMnemonic(const std::string& text) {
  // The bound leaves out an "&" at the very end, which has nothing to mark, and i + 1 avoids
  // subtracting from the size of an empty text.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return true;
    // Steps over the second half of "&&", so that it is not taken for a new mark. In "&&&B" the
    // pair is skipped and the third "&" then marks the B.
    ++i;
  }
  return false;
}

// Counting bytes is enough for the ASCII characters asked for, since they do not occur inside
// multi-byte UTF-8 characters.
std::size_t countOf(const std::string& text, char c) { return std::count(text.begin(), text.end(), c); }

TEST(EnglishTsTest, HoldsEveryTableEntryFinishedAndNothingElse) {
  const auto messages = readTs(SKINPRESS_TS_FILE);
  std::set<int> tsIds;
  for (const auto& [id, message] : messages) {
    EXPECT_EQ(messages.count(id), 1u) << "id " << id << " appears more than once";
    // Throws if the id does not begin with a number, for instance when a message has no comment,
    // and the test then fails.
    const int number = std::stoi(id);
    tsIds.insert(number);
    EXPECT_EQ(message.source, strings::korean(number)) << "id " << id << ": the .ts source is not the table's text";
    EXPECT_EQ(message.translationType, "") << "id " << id << " is not finished";
    EXPECT_FALSE(message.translation.empty()) << "id " << id << " has no English";
  }
  const std::vector<int>& table = strings::allIds();
  // Comparing the sets finds both kinds of difference: table ids missing from the .ts and .ts ids
  // that the table does not have.
  EXPECT_EQ(tsIds, std::set<int>(table.begin(), table.end()))
      << "the .ts and the table disagree: run the update_translations target and translate";
}

TEST(EnglishTsTest, KeepsSpecifiersMnemonicsAndLineBreaks) {
  for (const auto& [id, message] : readTs(SKINPRESS_TS_FILE)) {
    const std::string& ko = message.source;
    const std::string& en = message.translation;
    // The order must agree as well, because printf arguments are matched by position.
    EXPECT_EQ(printfSpecifiers(en), printfSpecifiers(ko)) << "id " << id << ": " << en;
    EXPECT_EQ(hasMnemonic(en), hasMnemonic(ko)) << "id " << id << ": " << en;
    // Line feeds and carriage returns are counted apart, since some texts use CR LF and others a
    // lone LF. Only the numbers are compared, not the places.
    EXPECT_EQ(countOf(en, '\n'), countOf(ko, '\n')) << "id " << id << ": line feeds";
    EXPECT_EQ(countOf(en, '\r'), countOf(ko, '\r')) << "id " << id << ": carriage returns";
  }
}

TEST(EnglishTsTest, LayoutFileNamesStayUnchanged) {
  const auto messages = readTs(SKINPRESS_TS_FILE);
  for (int id = strings::kLayoutControl; id <= strings::kLayoutSkinConfig; ++id) {
    const auto found = messages.find(std::to_string(id));
    // An assertion that ends the test, because the iterator is dereferenced next. The loop thus
    // also needs the layout ids to follow each other without a gap.
    ASSERT_NE(found, messages.end()) << "id " << id;
    EXPECT_EQ(found->second.translation, found->second.source) << "id " << id;
  }
}

// Each test starts and ends with no translator, in the table or in Qt.
class InstallTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override { removeAll(); }
  void TearDown() override { removeAll(); }

  static void removeAll() {
    strings::setTranslator({});
    // findChildren returns a list of its own, so deleting the objects during the loop does not
    // disturb it. It finds the translators that are children of the application object.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
};

// Checked separately, so that a resource missing from the executable can be told from a failure to
// load or install it.
TEST_F(InstallTranslationTest, TheEmbeddedQmReachesTheExecutable) {
  EXPECT_TRUE(QFile::exists(QString::fromLatin1(strings::kEnglishTranslationResource)));
}

TEST_F(InstallTranslationTest, EnglishTranslatesByIdAndFallsBackToKorean) {
  ASSERT_TRUE(strings::installTranslation(*QCoreApplication::instance(), strings::Language::kEnglish));
  EXPECT_EQ(strings::text(strings::kPrevButton), "&Back");
  EXPECT_EQ(strings::text(strings::kExitButton), "E&xit");
  EXPECT_EQ(strings::text(strings::kProgramName), "Mirelo Skin Maker");
  // A CR LF inside the source text still finds its entry.
  EXPECT_EQ(strings::text(strings::kNoImageSelected), "No image file is selected.\r\nPlease choose an image file.");
  EXPECT_EQ(strings::text(strings::kImageTooSmallAllWindows), strings::text(strings::kImageTooSmall));
  // Shows that the equal texts above are really translated and not both the Korean fallback.
  EXPECT_NE(strings::text(strings::kImageTooSmall), strings::korean(strings::kImageTooSmall));
  EXPECT_EQ(strings::text(strings::kLayoutMireloBandChildVert), "MireloBandChild_Vert");

  // With the QTranslator gone, Qt knows no entry: the table's texts are Korean
  // again although its translator is still installed.
  auto translators = QCoreApplication::instance()->findChildren<QTranslator*>();
  ASSERT_EQ(translators.size(), 1);
  // This only uninstalls the translator. The object stays a child of the application, and TearDown
  // deletes it.
  QCoreApplication::removeTranslator(translators.front());
  EXPECT_EQ(strings::text(strings::kPrevButton), "뒤로(&B)");
  EXPECT_EQ(strings::text(strings::kNoImageSelected), strings::korean(strings::kNoImageSelected));
}

TEST_F(InstallTranslationTest, KoreanRemovesAnEarlierTranslator) {
  ASSERT_TRUE(strings::installTranslation(*QCoreApplication::instance(), strings::Language::kEnglish));
  strings::setTranslator([](int, std::string_view) { return std::string("x"); });
  EXPECT_TRUE(strings::installTranslation(*QCoreApplication::instance(), strings::Language::kKorean));
  EXPECT_EQ(strings::text(strings::kPrevButton), "뒤로(&B)");
  EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
  EXPECT_EQ(QCoreApplication::translate("strings", "뒤로(&B)", "106"), QString::fromUtf8("뒤로(&B)"));
}

// Qt's own buttons and dialogs speak Korean in the Korean wizard, and
// English again after a switch (tools/install-deps.sh installs Qt's
// translations; without them this case has nothing to check).
TEST_F(InstallTranslationTest, QtsOwnTextsFollowTheLanguage) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(folder + QStringLiteral("/qtbase_ko.qm")))
    GTEST_SKIP() << "no qtbase_ko.qm in " << folder.toStdString();
  QCoreApplication& app = *QCoreApplication::instance();
  ASSERT_TRUE(strings::installQtTranslation(app, strings::Language::kKorean));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("예(&Y)"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QString::fromUtf8("다른 이름으로 저장"));
  // The table's own translation is another matter: switching it keeps Qt's.
  ASSERT_TRUE(strings::installTranslation(app, strings::Language::kEnglish));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("예(&Y)"));
  ASSERT_TRUE(strings::installQtTranslation(app, strings::Language::kEnglish));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Has to exist before the tests run, because the fixture uses QCoreApplication::instance()
  // without a check. It is made after InitGoogleTest, which takes its own flags out of the
  // arguments.
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
