#pragma once

#include <QObject>

#include "app/core/base/dialogs.h"

/// Dialogs asked from a worker thread, answered on the interface's thread:
/// each question waits there for the answer. From the interface's own thread
/// it asks directly.
class MarshalledDialogs : public Dialogs {
 public:
  /// `dialogs` answers; `context` lives on the interface thread.
  MarshalledDialogs(Dialogs& dialogs, QObject* context) : dialogs_(dialogs), context_(context) {}
  void showMessage(const std::string& text, const std::string& caption) override;
  bool askYesNo(const std::string& text, const std::string& caption) override;
  std::optional<std::filesystem::path> openFile(const std::filesystem::path& folder,
                                                const std::string& filter) override;
  std::optional<COLORREF> chooseColour(COLORREF initial) override;
  std::optional<std::filesystem::path> saveFile(const std::filesystem::path& folder, const std::string& filter,
                                                const std::string& defaultExtension) override;

 private:
  template <typename Question>
  auto ask(Question question) -> decltype(question());

  Dialogs& dialogs_;
  QObject* context_;
};
