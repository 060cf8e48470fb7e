#include "app/core/pages/edit_history.h"

#include <cstring>
#include <tuple>
#include <utility>

#include "app/core/pages/window_colour_panel.h"
#include "app/strings/string_table.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"

int EditKindTextId(EditKind kind) {
  switch (kind) {
    case EditKind::kPickedColour:
      return strings::kEditPickedColour;
    case EditKind::kSuggestedColour:
      return strings::kEditSuggestedColour;
    case EditKind::kBackgroundColour:
      return strings::kEditBackgroundColour;
    case EditKind::kWindowColour:
      return strings::kEditWindowColour;
    case EditKind::kBandPicture:
      return strings::kEditBandPicture;
    case EditKind::kReadabilityFix:
      return strings::kEditReadabilityFix;
    case EditKind::kButtonMove:
      return strings::kEditButtonMove;
    case EditKind::kButtonColour:
      return strings::kEditButtonColour;
  }
  return 0;
}

static_assert(std::tuple_size_v<decltype(PageState::layouts)> == kLayoutCount, "a state holds every layout");

namespace {

bool samePixels(const CImage& a, const CImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetBPP() != b.GetBPP()) return false;
  if (a.IsNull()) return true;
  // Rows without their padding, through each image's own pitch.
  const std::size_t rowBytes = static_cast<std::size_t>(a.GetWidth()) * static_cast<std::size_t>(a.GetBPP() / 8);
  const std::uint8_t* pa = a.GetBits();
  const std::uint8_t* pb = b.GetBits();
  for (std::int32_t y = 0; y < a.GetHeight(); ++y, pa += a.GetPitch(), pb += b.GetPitch()) {
    if (std::memcmp(pa, pb, rowBytes) != 0) return false;
  }
  return true;
}

// The previous state's copy when the picture is unchanged, else a new copy.
std::shared_ptr<const CImage> keep(const CImage* picture, const std::shared_ptr<const CImage>& previous) {
  if (!picture) return nullptr;
  if (previous && samePixels(*previous, *picture)) return previous;
  return std::make_shared<const CImage>(*picture);
}

bool sameSchemes(const std::array<WindowColor, 7>& a, const std::array<WindowColor, 7>& b) {
  for (std::size_t w = 0; w < a.size(); ++w) {
    const WindowColor& x = a[w];
    const WindowColor& y = b[w];
    if (x.Bg != y.Bg || x.Bg2 != y.Bg2 || x.Bg3 != y.Bg3 || x.Font != y.Font || x.FocusBg != y.FocusBg ||
        x.FocusFont != y.FocusFont || x.FocusTop != y.FocusTop || x.FocusBottom != y.FocusBottom || x.Etc1 != y.Etc1 ||
        x.Etc2 != y.Etc2 || x.Etc3 != y.Etc3 || x.Etc4 != y.Etc4 || x.MiniPicture != y.MiniPicture)
      return false;
  }
  return true;
}

bool sameImage(const std::shared_ptr<const CImage>& a, const std::shared_ptr<const CImage>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return samePixels(*a, *b);
}

template <typename Node, typename Visit>
void walk(Node& node, Visit& visit) {
  visit(node);
  for (const auto& child : node.children) walk(*child, visit);
}

LayoutValues layoutValuesOf(const _tagXMLNode& root) {
  LayoutValues out;
  auto visit = [&out](const _tagXMLNode& node) {
    out.counts.push_back(node.attributes.size());
    for (const auto& a : node.attributes) {
      out.names.push_back(a->name);
      out.values.push_back(a->value);
    }
  };
  walk(root, visit);
  return out;
}

std::size_t nodeCount(const _tagXMLNode& root) {
  std::size_t n = 0;
  auto visit = [&n](const _tagXMLNode&) { ++n; };
  walk(root, visit);
  return n;
}

void restoreLayout(const LayoutValues& values, _tagXMLNode& root) {
  std::size_t node = 0;
  std::size_t attribute = 0;
  // The node list is the same as at the capture (checked by the caller);
  // only attribute lists change length.
  auto visit = [&](_tagXMLNode& n) {
    const std::size_t count = values.counts[node++];
    while (n.attributes.size() > count) n.RemoveAttribute(n.attributes.back().get());
    for (std::size_t i = 0; i < count; ++i, ++attribute) {
      if (i < n.attributes.size()) {
        n.attributes[i]->name = values.names[attribute];
        n.attributes[i]->value = values.values[attribute];
      } else {
        n.AddAttribute(values.names[attribute], values.values[attribute]);
      }
    }
  };
  walk(root, visit);
}

}  // namespace

std::vector<CImage*> EditedPictures(CImageControl& images) {
  std::vector<CImage*> out;
  for (CImage& p : images.previewPictures) out.push_back(&p);
  for (CImage& p : images.skinPictures) out.push_back(&p);
  for (CImage& p : images.cleanPictures) out.push_back(&p);
  for (CImage& p : images.sampleImages) out.push_back(&p);
  for (CImage& p : images.sampleSources) out.push_back(&p);
  return out;
}

bool PageState::sameAs(const PageState& other) const {
  if (!(colours == other.colours) || groupColours != other.groupColours || !sameSchemes(schemes, other.schemes) ||
      readabilityPanels != other.readabilityPanels)
    return false;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const auto& a = layouts[i];
    const auto& b = other.layouts[i];
    if (a != b && (!a || !b || !(*a == *b))) return false;
  }
  if (pictures.size() != other.pictures.size()) return false;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!sameImage(pictures[i], other.pictures[i])) return false;
  }
  return sameImage(bandMini, other.bandMini) && sameImage(bandSaved, other.bandSaved);
}

PageState CaptureState(const CSkinpress& layouts, CImageControl& images, const WindowColourPanel& panel,
                       const PageColours& colours, const PageState* previous) {
  PageState state;
  for (std::size_t i = 0; i < state.layouts.size(); ++i) {
    LayoutValues values = layoutValuesOf(layouts.layoutRoots[i]);
    const std::shared_ptr<const LayoutValues>* before = previous ? &previous->layouts[i] : nullptr;
    if (before && *before && **before == values) {
      state.layouts[i] = *before;
    } else {
      state.layouts[i] = std::make_shared<const LayoutValues>(std::move(values));
    }
  }
  const std::vector<CImage*> pictures = EditedPictures(images);
  state.pictures.reserve(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const bool comparable = previous && i < previous->pictures.size();
    state.pictures.push_back(keep(pictures[i], comparable ? previous->pictures[i] : nullptr));
  }
  state.groupColours = images.groupColors;
  for (int w = 0; w < 7; ++w) state.schemes[static_cast<std::size_t>(w)] = panel.colours(w);
  state.bandMini = keep(panel.bandMiniPicture(), previous ? previous->bandMini : nullptr);
  state.bandSaved = keep(panel.bandSavedArea(), previous ? previous->bandSaved : nullptr);
  state.colours = colours;
  return state;
}

bool RestoreState(const PageState& state, CSkinpress& layouts, CImageControl& images, WindowColourPanel& panel) {
  for (std::size_t i = 0; i < state.layouts.size(); ++i) {
    if (!state.layouts[i] || nodeCount(layouts.layoutRoots[i]) != state.layouts[i]->counts.size()) return false;
  }
  for (std::size_t i = 0; i < state.layouts.size(); ++i) restoreLayout(*state.layouts[i], layouts.layoutRoots[i]);
  const std::vector<CImage*> pictures = EditedPictures(images);
  for (std::size_t i = 0; i < pictures.size() && i < state.pictures.size(); ++i) {
    // Copied into the store's own images: records and views keep their address.
    if (state.pictures[i]) {
      if (!samePixels(*pictures[i], *state.pictures[i])) *pictures[i] = *state.pictures[i];
    } else {
      pictures[i]->Destroy();
    }
  }
  images.groupColors = state.groupColours;
  panel.restore(state.schemes, state.bandMini.get(), state.bandSaved.get());
  return true;
}

// --- The history ------------------------------------------------------------

void EditHistory::start(PageState initial) {
  initial_ = std::move(initial);
  steps_.clear();
  done_ = 0;
  started_ = true;
}

void EditHistory::clear() {
  initial_ = PageState{};
  steps_.clear();
  done_ = 0;
  started_ = false;
}

const PageState& EditHistory::current() const { return done_ == 0 ? initial_ : steps_[done_ - 1].after; }

void EditHistory::record(EditKind kind, PageState after, std::vector<_tagXMLNode*> controls) {
  if (!started_) return;
  steps_.resize(done_);
  steps_.push_back(Step{kind, std::move(controls), std::move(after)});
  if (steps_.size() > kMaxSteps) {
    // The oldest edit can no longer be undone: its state becomes the start.
    initial_ = std::move(steps_.front().after);
    steps_.erase(steps_.begin());
  }
  done_ = steps_.size();
}

std::optional<EditKind> EditHistory::undoKind() const {
  if (!canUndo()) return std::nullopt;
  return steps_[done_ - 1].kind;
}

std::optional<EditKind> EditHistory::redoKind() const {
  if (!canRedo()) return std::nullopt;
  return steps_[done_].kind;
}

std::size_t EditHistory::undoableInARow(EditKind kind) const {
  std::size_t n = 0;
  while (n < done_ && steps_[done_ - 1 - n].kind == kind) ++n;
  return n;
}

EditHistory::Move EditHistory::undo() {
  if (!canUndo()) return {};
  const Step* step = &steps_[--done_];
  return Move{step, &current()};
}

EditHistory::Move EditHistory::redo() {
  if (!canRedo()) return {};
  const Step* step = &steps_[done_++];
  return Move{step, &step->after};
}
