#pragma once

#include <QWidget>

#include "app/core/base/dialogs.h"

/// The wizard's questions answered with Qt's own dialogs, parented to one
/// window.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}
  void showMessage(const std::string& text, const std::string& caption) override;
  bool askYesNo(const std::string& text, const std::string& caption) override;
  std::optional<std::filesystem::path> openFile(const std::filesystem::path& folder,
                                                const std::string& filter) override;
  std::optional<COLORREF> chooseColour(COLORREF initial) override;
  std::optional<std::filesystem::path> saveFile(const std::filesystem::path& folder, const std::string& filter,
                                                const std::string& defaultExtension) override;

 private:
  QWidget* parent_;
};

/// A text of the string table as Qt shows it: "\r\n" becomes a line break.
QString UiText(const std::string& text);
/// The string table's text of `id`, as UiText.
QString UiString(int id);
/// "Name (*.a;*.b)|*.a;*.b||" as a Qt file dialog filter "Name (*.a *.b)".
QString QtFileFilter(const std::string& filter);
