// The settings files against Qt's own settings class: what Qt writes, the
// reader reads; what the writer writes, Qt reads, and byte for byte as Qt
// would have written it.

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/core/desktop/environment.h"
#include "app/core/desktop/settings_file.h"
#include "tests/app_env/fake_environment.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::FakeEnvironment;
using testing_support::TempFolder;
namespace fs = std::filesystem;

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
std::string U(const QString& text) { return text.toUtf8().toStdString(); }

// Values that exercise every rule of the format.
const std::string kValues[] = {
    "/home/u/Pictures/",
    "/home/u/My Pictures/",
    " lead",
    "trail ",
    "a,b",
    "a;b",
    "a=b",
    "say \"hi\"",
    "C:\\dir\\",
    "@home",
    "@@home",
    "@Invalid()",
    "@ByteArray(x)",
    "tab\there\nnext\rend",
    std::string("\x01") + "7ab",
    std::string("a\0"
                "1",
                3),
    "\x7f",
    "/home/u/사진/",
    "🎵 음악",
    "#hash",
    "'single'",
    "",
};

TEST(QtSettingsCompatibilityTest, WhatQtWritesIsRead) {
  for (const std::string& value : kValues) {
    SCOPED_TRACE(value);
    TempFolder folder;
    const fs::path file = folder.path() / "MireloSkinMaker.conf";
    {
      QSettings settings(Q(file.string()), QSettings::IniFormat);
      settings.setValue("recentOpenPath", Q(value));
      settings.setValue("other", "keep");
      settings.sync();
      ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    const std::optional<SettingsFile> read = SettingsFile::Load(file, FileAccess::kRead);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value("recentOpenPath"), value) << read->text();
    EXPECT_EQ(read->value("other"), "keep");
  }
}

TEST(QtSettingsCompatibilityTest, WhatIsWrittenQtReadsAndWouldHaveWrittenTheSame) {
  for (const std::string& value : kValues) {
    SCOPED_TRACE(value);
    TempFolder folder;
    SettingsFile ours("");
    ours.setValue("recentOpenPath", value);
    ASSERT_TRUE(ours.save(folder.path() / "ours.conf"));
    {
      QSettings settings(Q((folder.path() / "qt.conf").string()), QSettings::IniFormat);
      settings.setValue("recentOpenPath", Q(value));
    }
    EXPECT_EQ(ours.text(), folder.read("qt.conf"));

    QSettings settings(Q((folder.path() / "ours.conf").string()), QSettings::IniFormat);
    const QVariant read = settings.value("recentOpenPath");
    EXPECT_EQ(read.typeId(), QMetaType::QString);
    EXPECT_EQ(U(read.toString()), value);
  }
}

TEST(QtSettingsCompatibilityTest, EditingKeepsWhatQtReadsOfTheOtherEntries) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMaker.conf";
  {
    QSettings settings(Q(file.string()), QSettings::IniFormat);
    settings.setValue("recentOpenPath", "/old/");
    settings.setValue("geometry", QStringList{"1", "2"});
    settings.setValue("Window/size", "a;b");
    settings.setValue("General/inner", "x");  // the group "General", written [%General]
    settings.setValue("이름", "값");
  }
  folder.write("MireloSkinMaker.conf", "; by hand\n" + folder.read("MireloSkinMaker.conf"));

  std::optional<SettingsFile> ours = SettingsFile::Load(file, FileAccess::kReadWrite);
  ASSERT_TRUE(ours);
  ours->setValue("recentOpenPath", "/새 폴더, 2/");
  ASSERT_TRUE(ours->save(file));

  QSettings settings(Q(file.string()), QSettings::IniFormat);
  EXPECT_EQ(U(settings.value("recentOpenPath").toString()), "/새 폴더, 2/");
  EXPECT_EQ(settings.value("geometry").toStringList(), (QStringList{"1", "2"}));
  EXPECT_EQ(settings.value("Window/size").toString(), "a;b");
  EXPECT_EQ(settings.value("General/inner").toString(), "x");
  EXPECT_EQ(U(settings.value("이름").toString()), "값");
  EXPECT_EQ(ours->value("inner"), std::nullopt);
}

// Texts written by hand: both readers agree on what they hold (a value Qt
// does not read as a string, the reader does not give as one).
TEST(QtSettingsCompatibilityTest, HandWrittenFilesReadAlike) {
  const std::string texts[] = {
      "[General]\nrecentOpenPath = /x/  ; note\n",
      "recentOpenPath=/x/\n[Other]\nrecentOpenPath=/y/\n",
      "[general]\nrecentOpenPath=/x/\n",
      "[%General]\nrecentOpenPath=/x/\n",
      "[General]\nrecentOpenPath=\"/x;y/\"\n",
      "[General]\nrecentOpenPath=\"a\nb\"\nother=1\n",
      "[General]\nrecentOpenPath=/a\\\n/b\n",
      "[General]\nrecentOpenPath=/x/\nrecentOpenPath=/y/\n",
      "[General]\nrecentOpenPath=/x/\n[W]\na=1\n[General]\nrecentOpenPath=/y/\n",
      "\xEF\xBB\xBF[General]\nrecentOpenPath=/x/\n",
      "[General]\r\nrecentOpenPath=/x/\r\n",
      "[General]\nrecent%4FpenPath=/x/\n",
      "[General]\nrecentOpenPath=a \"b\" c\n",
      "[General]\nrecentOpenPath=  \" x \"  \n",
      "[General]\nrecentOpenPath=\\x41\\102\\q\n",
      "[General]\nrecentOpenPath=\\xd83c\\xdfb5\n",
      "[General]\nrecentOpenPath=a,b\n",
      "[General]\nrecentOpenPath=@String(s)\n",
      "[General]\nrecentOpenPath=@ByteArray(b)\n",
      "[General]\nrecentOpenPath=@x\n",
      "[General]\nrecentOpenPath=@Invalid()\n",
      "[General]\nrecentOpenPath=\n",
      "[General]\nrecentOpenPath\n",
      "[General]\nrecentOpenPath=x\\t\n",
      "[ General ]\nrecentOpenPath=/x/\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TempFolder folder;
    folder.write("a.conf", text);
    QSettings settings(Q((folder.path() / "a.conf").string()), QSettings::IniFormat);
    const QVariant qt = settings.value("recentOpenPath");
    const std::optional<std::string> ours = SettingsFile(text).value("recentOpenPath");
    if (qt.typeId() == QMetaType::QString || qt.typeId() == QMetaType::QByteArray) {
      EXPECT_EQ(ours, U(qt.toString()));
    } else {
      EXPECT_EQ(ours, std::nullopt) << "Qt reads type " << qt.typeId();
    }
  }
}

// Qt names the files from the organisation and application as the program
// does, in the user's and the system's folders: its native format on Linux
// (INI, as above, named ".conf"; IniFormat itself would name them ".ini").
TEST(QtSettingsCompatibilityTest, FileNamesMatchQtsOrganisationAndApplication) {
  TempFolder folder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q((folder.path() / "user").string()));
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, Q((folder.path() / "system").string()));
  const AppEnvironment environment("/opt/m/MireloSkinMaker",
                                   FakeEnvironment({{"XDG_CONFIG_HOME", (folder.path() / "user").string()},
                                                    {"XDG_CONFIG_DIRS", (folder.path() / "system").string()}}));

  // The writer first: Qt keeps what it has read of a file for the rest of
  // the process.
  fs::create_directories(folder.path() / "user/Quillon");
  std::ofstream(environment.settingsFile()) << "";
  environment.writeRecentOpenPath("/photos, 2/");
  {
    QSettings ours(QSettings::NativeFormat, QSettings::UserScope, "Quillon", "MireloSkinMaker");
    EXPECT_EQ(U(ours.fileName()), environment.settingsFile().string());
    EXPECT_EQ(U(ours.value("recentOpenPath").toString()), "/photos, 2/");
    ours.setValue("recentOpenPath", "/사진; 1/");
  }
  EXPECT_EQ(environment.readRecentOpenPath(), fs::path("/사진; 1/"));

  {
    QSettings player(QSettings::NativeFormat, QSettings::SystemScope, "Quillon", "Mirelo");
    player.setValue("RootDir", "/opt/미렐로");
  }
  EXPECT_EQ(environment.ReadPlayerRootDir(), u"/opt/미렐로");
}

}  // namespace
