#include "app/core/drawing/viewer_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"

namespace {

// The shaded form of each window that has one, and the window a shaded form
// stands for.
constexpr std::int32_t kMain = 0;
constexpr std::int32_t kLyric = 2;
constexpr std::int32_t kMainShade = 4;
constexpr std::int32_t kLyricShade = 5;

// States of a button in list order: normal, mouse over, pressed.
constexpr std::size_t kOverState = 1;
constexpr std::size_t kDownState = 2;
// States of a toggle: off, on.
constexpr std::size_t kOnState = 1;

// A negative value counts from the far edge of the window.
std::int64_t resolved(std::int64_t value, std::int64_t reference) { return value < 0 ? value + reference : value; }

std::int32_t clampSide(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kMaxSkinWindowSide, 2 * kMaxSkinWindowSide));
}

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT moved(const RECT& r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

RECT united(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool across(const RECT& r) { return r.right - r.left >= r.bottom - r.top; }

// The size of the bitmap entry named `name`, resolved as the drawing does.
SIZE entrySize(const _tagXMLNode& root, std::u16string_view name, std::int64_t windowW, std::int64_t windowH) {
  const _tagXMLNode* group = layout_schema::bitmapGroup(root);
  for (std::size_t i = 0; group && i < group->childCount(); ++i) {
    const _tagXMLNode& entry = *group->children[i];
    const std::u16string* entryName = entry.attributeValueAt(0);
    if (entryName && *entryName == name)
      return SIZE{clampSide(resolved(layout_schema::intAttribute(&entry, 3), windowW)),
                  clampSide(resolved(layout_schema::intAttribute(&entry, 4), windowH))};
  }
  return SIZE{};
}

}  // namespace

ViewerState::ViewerState(const SkinFiles& files, const SkinDrawOptions& options) : files_(files), options_(options) {
  for (std::size_t index = 0; index < kSkinLayoutNames.size(); ++index) {
    if (!files_.present[index]) continue;
    const bool bandForm = index == 7 || index == 10 || index == 11;
    if (index >= static_cast<std::size_t>(kSkinWindowCount) && !bandForm) continue;
    if (files_.bitmaps[bandForm ? 6 : index].IsNull()) continue;

    Window window;
    window.index = static_cast<std::int32_t>(index);
    const _tagXMLNode& root = files_.layouts->layoutRoots[index];
    const _tagXMLNode* position = layout_schema::windowPosition(root);
    const std::int64_t windowW = position ? layout_schema::intAttribute(position, 2) : 0;
    const std::int64_t windowH = position ? layout_schema::intAttribute(position, 3) : 0;
    const _tagXMLNode* list = layout_schema::controlList(root);
    for (std::size_t i = 1; list && i < list->childCount(); ++i) {
      const _tagXMLNode& entry = *list->children[i];
      const _tagXMLNode* place = layout_schema::positionEntry(&entry);
      const std::u16string_view kind = layout_schema::textAttribute(&entry, 1);
      if (!place || layout_schema::isHiddenPosition(place)) continue;
      Control control;
      if (layout_schema::sameNameIgnoringCase(kind, u"Button") || layout_schema::sameNameIgnoringCase(kind, u"MenuButton"))
        control.kind = Kind::kButton;
      else if (layout_schema::sameNameIgnoringCase(kind, u"Toggle"))
        control.kind = Kind::kToggle;
      else if (layout_schema::sameNameIgnoringCase(kind, u"Slider"))
        control.kind = Kind::kSlider;
      else
        continue;
      control.listIndex = i;
      control.name = std::u16string(layout_schema::textAttribute(&entry, 0));
      const std::int64_t x = resolved(layout_schema::intAttribute(place, 0), windowW);
      const std::int64_t y = resolved(layout_schema::intAttribute(place, 1), windowH);
      const std::int64_t w = resolved(layout_schema::intAttribute(place, 2), windowW);
      const std::int64_t h = resolved(layout_schema::intAttribute(place, 3), windowH);
      if (w <= 0 || h <= 0) continue;
      control.box = RECT{clampSide(x), clampSide(y), clampSide(x + w), clampSide(y + h)};
      if (control.kind == Kind::kSlider) {
        for (const auto& child : entry.children) {
          const std::u16string* bitmap = child->attributeValueAt(0);
          if (child->name == u"thumb" && bitmap) {
            control.thumb = entrySize(root, *bitmap, windowW, windowH);
            break;
          }
        }
        control.position = options_.atRest ? 0.0 : std::clamp(options_.sliderPosition, 0.0, 1.0);
      }
      window.controls.push_back(std::move(control));
    }
    draw(window, windows_.size());
    if (!window.image.IsNull()) windows_.push_back(std::move(window));
  }
  compose();
}

void ViewerState::draw(Window& window, std::size_t at) const {
  const std::size_t count = window.controls.empty() ? 0 : window.controls.back().listIndex + 1;
  std::vector<ControlLook> looks(count);
  for (std::size_t c = 0; c < window.controls.size(); ++c) {
    const Control& control = window.controls[c];
    ControlLook& look = looks[control.listIndex];
    const bool over = hovered_ == Target{at, c};
    const bool down = pressed_ == Target{at, c};
    switch (control.kind) {
      case Kind::kButton:
        // Held, it shows pressed while the mouse is over it; else lit when hovered.
        look.state = down ? (over ? kDownState : 0) : over && !pressed_ ? kOverState : 0;
        break;
      case Kind::kToggle:
        look.state = control.on ? kOnState : 0;
        break;
      case Kind::kSlider:
        if (control.moved) look.slider = control.position;
        look.held = down;
        break;
    }
  }
  const std::size_t sheet = window.index == 7 || window.index == 10 || window.index == 11 ? 6 : static_cast<std::size_t>(window.index);
  window.image = DrawSkinWindow(window.index, files_.layouts->layoutRoots[static_cast<std::size_t>(window.index)],
                                files_.bitmaps[sheet], nullptr, options_, nullptr, &looks);
}

void ViewerState::compose() {
  // A shaded form takes its window's place in the dock.
  std::vector<SkinWindowView> views;
  shown_.clear();
  for (std::size_t w = 0; w < windows_.size(); ++w) {
    const std::int32_t index = windows_[w].index;
    if (index == kMainShade || index == kLyricShade) continue;
    std::size_t drawn = w;
    if ((index == kMain && controlShaded_) || (index == kLyric && lyricShaded_)) {
      const Window* form = findWindow(index == kMain ? kMainShade : kLyricShade);
      if (!form) continue;
      drawn = static_cast<std::size_t>(form - windows_.data());
    }
    const Window& window = windows_[drawn];
    views.push_back(SkinWindowView{index, std::string(kSkinLayoutNames[static_cast<std::size_t>(window.index)]),
                                   window.image, {}});
    shown_.push_back(drawn);
  }
  SkinContactSheet sheet = MakeSkinDockSheet(views);
  picture_ = std::move(sheet.image);
  places_ = std::move(sheet.places);
  if (places_.size() != shown_.size()) {
    shown_.clear();
    places_.clear();
  }
}

RECT ViewerState::redraw(std::size_t window) {
  Window& drawn = windows_[window];
  draw(drawn, window);
  for (std::size_t s = 0; s < shown_.size(); ++s) {
    if (shown_[s] != window) continue;
    const POINT at = places_[s];
    drawn.image.BitBlt(picture_, at.x, at.y, drawn.image.GetWidth(), drawn.image.GetHeight());
    return RECT{at.x, at.y, at.x + drawn.image.GetWidth(), at.y + drawn.image.GetHeight()};
  }
  return RECT{};
}

std::optional<ViewerState::Target> ViewerState::hit(POINT point) const {
  for (std::size_t s = 0; s < shown_.size(); ++s) {
    const Window& window = windows_[shown_[s]];
    const POINT local{point.x - places_[s].x, point.y - places_[s].y};
    if (local.x < 0 || local.y < 0 || local.x >= window.image.GetWidth() || local.y >= window.image.GetHeight())
      continue;
    // Later controls are drawn over earlier ones.
    for (std::size_t c = window.controls.size(); c-- > 0;) {
      if (contains(window.controls[c].box, local)) return Target{shown_[s], c};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

RECT ViewerState::hoverTo(std::optional<Target> target) {
  if (target == hovered_) return RECT{};
  const std::optional<Target> before = hovered_;
  hovered_ = target;
  RECT changed{};
  if (before) changed = united(changed, redraw(before->window));
  if (target && (!before || before->window != target->window)) changed = united(changed, redraw(target->window));
  return changed;
}

RECT ViewerState::hover(POINT point) { return hoverTo(hit(point)); }

RECT ViewerState::leave() { return pressed_ ? RECT{} : hoverTo(std::nullopt); }

double ViewerState::fractionAt(const Control& control, POINT local) const {
  const bool horizontal = across(control.box);
  const std::int64_t start = horizontal ? control.box.left : control.box.top;
  const std::int64_t length = horizontal ? std::int64_t{control.box.right} - control.box.left
                                         : std::int64_t{control.box.bottom} - control.box.top;
  const std::int64_t travel = length - (horizontal ? control.thumb.cx : control.thumb.cy);
  if (travel <= 0) return 0.0;
  const double along = (horizontal ? local.x : local.y) - static_cast<double>(start) - grab_;
  return std::clamp(along / static_cast<double>(travel), 0.0, 1.0);
}

RECT ViewerState::press(POINT point) {
  RECT changed = hoverTo(hit(point));
  if (!hovered_) return changed;
  pressed_ = hovered_;
  Control& control = windows_[pressed_->window].controls[pressed_->control];
  if (control.kind == Kind::kSlider) {
    POINT place{};
    for (std::size_t s = 0; s < shown_.size(); ++s)
      if (shown_[s] == pressed_->window) place = places_[s];
    const POINT at{point.x - place.x, point.y - place.y};
    const RECT thumb = SliderThumbRect(control.box, control.thumb, control.position);
    const bool horizontal = across(control.box);
    // Taken by the thumb, it keeps its hold; a press on the track brings the
    // thumb's centre to the mouse.
    if (contains(thumb, at))
      grab_ = horizontal ? at.x - thumb.left : at.y - thumb.top;
    else
      grab_ = (horizontal ? control.thumb.cx : control.thumb.cy) / 2.0;
    control.position = fractionAt(control, at);
    control.moved = true;
  }
  return united(changed, redraw(pressed_->window));
}

RECT ViewerState::drag(POINT point) {
  if (!pressed_) return hover(point);
  Control& control = windows_[pressed_->window].controls[pressed_->control];
  if (control.kind == Kind::kSlider) {
    POINT place{};
    for (std::size_t s = 0; s < shown_.size(); ++s)
      if (shown_[s] == pressed_->window) place = places_[s];
    const double position = fractionAt(control, POINT{point.x - place.x, point.y - place.y});
    if (position == control.position) return RECT{};
    control.position = position;
    return redraw(pressed_->window);
  }
  // A held button shows itself pressed only while the mouse is over it.
  const std::optional<Target> over = hit(point);
  const std::optional<Target> shown = over == pressed_ ? over : std::nullopt;
  if (shown == hovered_) return RECT{};
  hovered_ = shown;
  return redraw(pressed_->window);
}

RECT ViewerState::click(const Target& target) {
  Window& window = windows_[target.window];
  Control& control = window.controls[target.control];
  if (control.kind == Kind::kToggle) {
    control.on = !control.on;
    return redraw(target.window);
  }
  if (control.kind != Kind::kButton) return RECT{};
  const bool shade = layout_schema::sameNameIgnoringCase(control.name, u"Shade") ||
                     (window.index == kLyric && layout_schema::sameNameIgnoringCase(control.name, u"Minimize"));
  const bool restore = layout_schema::sameNameIgnoringCase(control.name, u"Restore");
  bool* flag = nullptr;
  std::int32_t other = 0;
  if (shade && (window.index == kMain || window.index == kLyric)) {
    flag = window.index == kMain ? &controlShaded_ : &lyricShaded_;
    other = window.index == kMain ? kMainShade : kLyricShade;
  } else if (restore && (window.index == kMainShade || window.index == kLyricShade)) {
    flag = window.index == kMainShade ? &controlShaded_ : &lyricShaded_;
    other = window.index == kMainShade ? kMain : kLyric;
  }
  // Without the other form the button does nothing, as in a skin without it.
  if (!flag || !findWindow(other)) return RECT{};
  *flag = !*flag;
  hovered_.reset();
  draw(window, target.window);
  compose();
  return RECT{0, 0, picture_.GetWidth(), picture_.GetHeight()};
}

RECT ViewerState::release(POINT point) {
  if (!pressed_) return hover(point);
  const Target target = *pressed_;
  const bool over = hit(point) == pressed_;
  pressed_.reset();
  hovered_ = hit(point);
  RECT changed = redraw(target.window);
  if (over) {
    const RECT clicked = click(target);
    if (clicked.right - clicked.left == picture_.GetWidth() && clicked.bottom - clicked.top == picture_.GetHeight())
      hovered_ = hit(point);
    changed = united(changed, clicked);
  }
  if (hovered_ && hovered_->window != target.window) changed = united(changed, redraw(hovered_->window));
  return changed;
}

const ViewerState::Window* ViewerState::findWindow(std::int32_t index) const {
  for (const Window& window : windows_)
    if (window.index == index) return &window;
  return nullptr;
}

const ViewerState::Control* ViewerState::findControl(std::int32_t windowIndex, std::u16string_view name) const {
  const Window* window = findWindow(windowIndex);
  if (!window) return nullptr;
  for (const Control& control : window->controls)
    if (control.name.size() == name.size() && equalsIgnoreCase(control.name, name)) return &control;
  return nullptr;
}

bool ViewerState::shaded(std::int32_t windowIndex) const {
  return windowIndex == kMain ? controlShaded_ : windowIndex == kLyric ? lyricShaded_ : false;
}

std::optional<RECT> ViewerState::windowRect(std::int32_t windowIndex) const {
  for (std::size_t s = 0; s < shown_.size(); ++s) {
    const Window& window = windows_[shown_[s]];
    if (window.index == windowIndex)
      return RECT{places_[s].x, places_[s].y, places_[s].x + window.image.GetWidth(),
                  places_[s].y + window.image.GetHeight()};
  }
  return std::nullopt;
}

std::optional<RECT> ViewerState::controlRect(std::int32_t windowIndex, std::u16string_view name) const {
  const std::optional<RECT> window = windowRect(windowIndex);
  const Control* control = findControl(windowIndex, name);
  if (!window || !control) return std::nullopt;
  return moved(control->box, POINT{window->left, window->top});
}

std::optional<double> ViewerState::sliderPosition(std::int32_t windowIndex, std::u16string_view slider) const {
  const Control* control = findControl(windowIndex, slider);
  if (!control || control->kind != Kind::kSlider) return std::nullopt;
  return control->position;
}

std::optional<bool> ViewerState::toggleOn(std::int32_t windowIndex, std::u16string_view toggle) const {
  const Control* control = findControl(windowIndex, toggle);
  if (!control || control->kind != Kind::kToggle) return std::nullopt;
  return control->on;
}
