#pragma once

#include <filesystem>
#include <memory>

#include "app/core/base/picture_source.h"
#include "app/core/base/wizard_context.h"
#include "platform/geometry.h"
#include "platform/image.h"

class AppEnvironment;

/// What reading a project file gave, made without touching the page (it
/// may run on a worker thread): a message to show, or the settings and the
/// decoded picture to apply.
struct ProjectOpening {
  /// String id of the message to show, 0 for none.
  int messageId = 0;
  /// False when the load ends here (a message, or an unreadable document).
  bool readable = false;
  std::filesystem::path folder;  // the unpack folder, with a trailing separator
  SkinData settings;             // SkinData with the project's settings read over it
  std::shared_ptr<const PictureSource> picture;
  ImageStatus pictureStatus = ImageStatus::kOk;
};

/// The work of reopening a project that touches only files: empties the
/// unpack folder ("currentSkin" in the application data folder), unpacks the
/// project into it, reads its document and decodes its picture for a box of
/// `pictureBox`. Starts from `current` (the chosen skin type stays unless the
/// project names one). A missing file, an archive without both project files
/// or a document without its settings give a message and nothing to apply.
ProjectOpening OpenProjectFile(const AppEnvironment& environment, const std::filesystem::path& file,
                               const SkinData& current, SIZE pictureBox);
