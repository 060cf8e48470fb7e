/*
 * Finds a bitmap by number among the embedded files, decodes it into a CImage and keeps the answer
 * in cache_, so later requests for that number skip the search.
 */
#include "app/ui/qt_resource_bitmaps.h"

#include <QDir>
#include <QFile>

std::shared_ptr<const CImage> QtResourceBitmaps::bitmap(int id) {
  const auto found = cache_.find(id);
  if (found != cache_.end()) return found->second;
  std::shared_ptr<const CImage> result;
  // The underscore ends the number: 12 matches "12_a.bmp" but not "123_a.bmp".
  const QString prefix = QString::number(id) + QLatin1Char('_');
  const QStringList names = QDir(QStringLiteral(":/bitmaps")).entryList({prefix + QStringLiteral("*.bmp")});
  if (!names.isEmpty()) {
    QFile file(QStringLiteral(":/bitmaps/") + names.front());
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      auto image = std::make_shared<CImage>();
      if (image->LoadFromMemory({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())}) == ImageStatus::kOk)
        result = std::move(image);
    }
  }
  // Failures are stored as null too and not tried again.
  cache_[id] = result;
  return result;
}
