#include "app/ui/qt_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "app/strings/string_table.h"
#include "app/ui/image_convert.h"

QString UiText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

QString UiString(int id) { return UiText(strings::text(id)); }

// For example "Skin (*.a;*.b)|*.a;*.b|" splits into three parts, of which the first two form a
// pair, and becomes "Skin (*.a *.b)". Several pairs are joined with ";;".
QString QtFileFilter(const std::string& filter) {
  // Pairs of description and pattern list, separated by "|".
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Stepping by pairs ignores a last part without a partner, such as the empty one after a closing
  // "|".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) continue;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = parts[i];
    // The description's own bracketed patterns are cut off, as they would otherwise appear twice.
    const int paren = description.indexOf(QLatin1Char('('));
    if (paren >= 0) description = description.left(paren).trimmed();
    filters << QStringLiteral("%1 (%2)").arg(description, patterns);
  }
  return filters.join(QStringLiteral(";;"));
}

void QtDialogs::showMessage(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, UiText(caption), UiText(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtDialogs::askYesNo(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, UiText(caption), UiText(text), QMessageBox::Yes | QMessageBox::No, parent_);
  // Dismissing the box without pressing Yes counts as no.
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::filesystem::path> QtDialogs::openFile(const std::filesystem::path& folder,
                                                         const std::string& filter) {
  const QString chosen = QFileDialog::getOpenFileName(parent_, QString(), QString::fromStdString(folder.string()),
                                                      QtFileFilter(filter), nullptr, QFileDialog::ReadOnly);
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

std::optional<COLORREF> QtDialogs::chooseColour(COLORREF initial) {
  const QColor colour = QColorDialog::getColor(ToQColor(initial), parent_);
  if (!colour.isValid()) return std::nullopt;
  return ToColorRef(colour);
}

std::optional<std::filesystem::path> QtDialogs::saveFile(const std::filesystem::path& folder, const std::string& filter,
                                                         const std::string& defaultExtension) {
  // A dialog object is used because the static save function has no default suffix setting. With
  // "ssk", a typed "my" comes back as "my.ssk".
  QFileDialog dialog(parent_, QString(), QString::fromStdString(folder.string()), QtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Accepts a name that doesn't exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromStdString(defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}
