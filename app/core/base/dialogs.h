#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/geometry.h"

// The questions the wizard asks the user, as an interface: the program
// answers them with the toolkit's dialogs, tests answer them directly. Texts
// arrive finished (UTF-8, in the user's language).

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  /// A message with only an OK button; `caption` is the window title.
  virtual void showMessage(const std::string& text, const std::string& caption) = 0;
  /// A yes/no question; true for yes.
  virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
  /// An open-file dialog starting in `folder`, with a filter in the
  /// platform's form ("Name (*.a;*.b)|*.a;*.b||"). Empty when cancelled.
  virtual std::optional<std::filesystem::path> openFile(const std::filesystem::path& folder,
                                                        const std::string& filter) = 0;
  /// A colour dialog starting at `initial`; empty when cancelled.
  virtual std::optional<COLORREF> chooseColour(COLORREF initial) = 0;
  /// A save-file dialog starting in `folder`, adding `defaultExtension`
  /// (without the dot) to a name typed without one, asking before an existing
  /// file is overwritten. Empty when cancelled (also the answer of an
  /// answerer that never saves).
  virtual std::optional<std::filesystem::path> saveFile(const std::filesystem::path& folder, const std::string& filter,
                                                        const std::string& defaultExtension) {
    (void)folder;
    (void)filter;
    (void)defaultExtension;
    return std::nullopt;
  }
};
