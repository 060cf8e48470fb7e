/*
 * Swaps the application font's family for a Korean-capable one, leaving it alone when the current
 * family already qualifies or no candidate is installed.
 */
#include "app/ui/ui_font.h"

#include <QFontDatabase>
#include <QFontInfo>

QString UseKoreanCapableFont(QApplication& app) {
  QFont font = QApplication::font();
  // QFontInfo reports the family actually matched, which can differ from the one requested.
  const QString current = QFontInfo(font).family();
  if (QFontDatabase::writingSystems(current).contains(QFontDatabase::Korean)) return current;
  QStringList candidates = {QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"),
                            QStringLiteral("NanumBarunGothic")};
  for (const QString& family : QFontDatabase::families(QFontDatabase::Korean)) candidates << family;
  for (const QString& family : candidates) {
    if (!QFontDatabase::families().contains(family)) continue;
    font.setFamily(family);
    app.setFont(font);
    return family;
  }
  return current;
}
