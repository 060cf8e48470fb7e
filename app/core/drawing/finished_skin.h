#pragma once

#include <cstdint>
#include <vector>

#include "app/core/drawing/skin_sheets.h"
#include "app/core/drawing/skin_view.h"

class CImageControl;
class CSkinpress;

/// A finished skin: its files as the save writes them, and its windows drawn
/// as the player shows them. Owns everything it holds.
struct FinishedSkin {
  SkinFiles files;
  std::vector<SkinWindowView> windows;

  /// The drawn window of that index (0 Control ... 11), or null.
  const SkinWindowView* window(std::int32_t index) const;
};

/// The skin being edited as it would be saved now: the save's writers run in
/// memory (WriteSkinInMemory), then every window is drawn (DrawSkinFiles)
/// with `options`. The layouts and the store are as they were afterwards.
FinishedSkin DrawSkinBeingEdited(const SkinSheetSources& sources, const CSkinpress& layouts, CImageControl& images,
                                 const SkinDrawOptions& options = {});
