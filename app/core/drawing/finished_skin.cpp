#include "app/core/drawing/finished_skin.h"

const SkinWindowView* FinishedSkin::window(std::int32_t index) const {
  for (const SkinWindowView& w : windows) {
    if (w.index == index) return &w;
  }
  return nullptr;
}

FinishedSkin DrawSkinBeingEdited(const SkinSheetSources& sources, const CSkinpress& layouts, CImageControl& images,
                                 const SkinDrawOptions& options) {
  FinishedSkin skin;
  skin.files = WriteSkinInMemory(sources, layouts, images);
  skin.windows = DrawSkinFiles(skin.files, options);
  return skin;
}
