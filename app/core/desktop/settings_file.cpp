#include "app/core/desktop/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

enum class Presence { kUsable, kMissing, kRefused };

// Whether Qt may be handed the file: a regular file within the size bound
// that this process can open as asked. Checked before Qt opens it, since Qt
// reads any file whole and would block on a FIFO in the file's place.
Presence Check(const std::filesystem::path& file, FileAccess access) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return errno == ENOENT ? Presence::kMissing : Presence::kRefused;
  if (!S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > kMaxConfigFileBytes)
    return Presence::kRefused;
  const int mode = access == FileAccess::kReadWrite ? R_OK | W_OK : R_OK;
  return ::access(file.c_str(), mode) == 0 ? Presence::kUsable : Presence::kRefused;
}

QString QtPath(const std::filesystem::path& file) { return QFile::decodeName(file.c_str()); }

QString QtText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Qt's settings objects of one file share its parsed contents under Qt's own
// locks; the command line's jobs read and write from several threads. One
// lock of ours around each use keeps that hand-over plain to see (a
// ThreadSanitizer build cannot see Qt's locks) and costs nothing: a settings
// file is read once per picture.
std::mutex& settingsLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::optional<std::string> ReadSettingsValue(const std::filesystem::path& file, std::string_view key,
                                             FileAccess access) {
  const std::lock_guard lock(settingsLock());
  if (Check(file, access) != Presence::kUsable) return std::nullopt;
  const QSettings settings(QtPath(file), QSettings::IniFormat);
  if (settings.status() == QSettings::AccessError) return std::nullopt;
  const QVariant value = settings.value(QtText(key));
  // Qt reads "@ByteArray(...)" as bytes; it is still the text written there.
  if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) return std::nullopt;
  return value.toString().toStdString();
}

bool WriteSettingsValue(const std::filesystem::path& file, std::string_view key, std::string_view value) {
  const std::lock_guard lock(settingsLock());
  if (Check(file, FileAccess::kReadWrite) == Presence::kRefused) return false;
  QSettings settings(QtPath(file), QSettings::IniFormat);
  if (settings.status() == QSettings::AccessError) return false;
  settings.setValue(QtText(key), QtText(value));
  settings.sync();
  return settings.status() != QSettings::AccessError;
}
