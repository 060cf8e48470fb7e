// The settings files against Qt's settings class used directly, as another
// program (or an older version of this one) would: what it writes is read;
// what is written, it reads, byte for byte as it would have written it; a
// file it wrote stays the same text but for the value written.

#include <gtest/gtest.h>

#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <filesystem>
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

// The length is passed explicitly, so a NUL inside a value does not end it. The entry made of 'a',
// NUL and '1' reaches Qt with all three characters, where the one-argument form for C strings
// would stop after the 'a'.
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
    EXPECT_EQ(ReadSettingsValue(file, "recentOpenPath", FileAccess::kRead), value)
        << folder.read("MireloSkinMaker.conf");
    EXPECT_EQ(ReadSettingsValue(file, "other", FileAccess::kRead), "keep");
  }
}

TEST(QtSettingsCompatibilityTest, WhatIsWrittenQtReadsAndWouldHaveWrittenTheSame) {
  for (const std::string& value : kValues) {
    SCOPED_TRACE(value);
    TempFolder folder;
    ASSERT_TRUE(WriteSettingsValue(folder.path() / "ours.conf", "recentOpenPath", value));
    {
      QSettings settings(Q((folder.path() / "qt.conf").string()), QSettings::IniFormat);
      settings.setValue("recentOpenPath", Q(value));
    }
    EXPECT_EQ(folder.read("ours.conf"), folder.read("qt.conf"));

    QSettings settings(Q((folder.path() / "ours.conf").string()), QSettings::IniFormat);
    const QVariant read = settings.value("recentOpenPath");
    EXPECT_EQ(read.typeId(), QMetaType::QString);
    EXPECT_EQ(U(read.toString()), value);
  }
}

// A file Qt wrote, with keys of every kind and groups, stays the same text
// but for the value written.
TEST(QtSettingsCompatibilityTest, AFileQtWroteStaysTheSameTextButForTheValue) {
  TempFolder folder;
  const auto writeAll = [](const fs::path& file, const QString& recent) {
    QSettings settings(Q(file.string()), QSettings::IniFormat);
    settings.setValue("recentOpenPath", recent);
    settings.setValue("geometry", QStringList{"1", "2"});
    settings.setValue("size", QSize(3, 4));
    settings.setValue("Window/size", "a;b");
    settings.setValue("General/inner", "x");  // the group "General", written [%General]
    settings.setValue("이름", "값");
    settings.setValue("zeta", 7);
  };
  writeAll(folder.path() / "ours.conf", "/old/");
  writeAll(folder.path() / "qt.conf", "/새 폴더, 2/");
  const std::string before = folder.read("ours.conf");

  ASSERT_TRUE(WriteSettingsValue(folder.path() / "ours.conf", "recentOpenPath", "/새 폴더, 2/"));
  EXPECT_EQ(folder.read("ours.conf"), folder.read("qt.conf"));
  ASSERT_TRUE(WriteSettingsValue(folder.path() / "ours.conf", "recentOpenPath", "/old/"));
  EXPECT_EQ(folder.read("ours.conf"), before);

  QSettings settings(Q((folder.path() / "ours.conf").string()), QSettings::IniFormat);
  EXPECT_EQ(settings.value("geometry").toStringList(), (QStringList{"1", "2"}));
  EXPECT_EQ(settings.value("size").toSize(), QSize(3, 4));
  EXPECT_EQ(settings.value("General/inner").toString(), "x");
  EXPECT_EQ(ReadSettingsValue(folder.path() / "ours.conf", "inner", FileAccess::kRead), std::nullopt);
  EXPECT_EQ(ReadSettingsValue(folder.path() / "ours.conf", "size", FileAccess::kRead), std::nullopt);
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
