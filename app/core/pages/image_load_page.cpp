#include "app/core/pages/image_load_page.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/save/skin_save.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/layout/layout_schema.h"
#include "engine/layout/skinpress.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/int_math.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"

namespace {

// Whole skin sizes of the three layouts of an all-windows skin.
constexpr SIZE kWholeSizes[3] = {{550, 500}, {275, 500}, {550, 300}};
constexpr int kVariantPictures[3] = {kBitmapLayout550x500, kBitmapLayout275x500, kBitmapLayout550x300};
constexpr int kVariantMasks[3] = {kBitmapLoadMask550x500, kBitmapLoadMask275x500, kBitmapLoadMask550x300};
constexpr SIZE kAllWindowsSkinSize{275, 100};

RECT insetBox(const RECT& frame) { return RECT{frame.left + 5, frame.top + 15, frame.right - 5, frame.bottom - 5}; }

using layout_schema::intAttribute;

bool sizeWithinLimits(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

std::string formatSizes(int w1, int h1, int w2, int h2) {
  return strings::fill(strings::text(strings::kMinimumSizeFormat), {w1, h1, w2, h2});
}

std::string reasonText(ImageStatus status) {
  switch (status) {
    case ImageStatus::kOk:
      return {};
    case ImageStatus::kCannotOpen:
      return strings::text(strings::kReasonCannotOpen);
    case ImageStatus::kCannotWrite:
      return strings::text(strings::kReasonCannotOpen);
    case ImageStatus::kUnknownFormat:
      return strings::text(strings::kReasonUnknownFormat);
    case ImageStatus::kMalformed:
      return strings::text(strings::kReasonDamaged);
    case ImageStatus::kUnsupported:
      return strings::text(strings::kReasonUnsupported);
    case ImageStatus::kTooLarge:
      return strings::text(strings::kReasonTooLarge);
  }
  return {};
}

// The bitmap a template control draws with: its child 1 names it, but the
// spectrum keeps the name in attribute 2 of its child 15.
const std::u16string* controlBitmapName(const _tagXMLNode* control) {
  const std::u16string* name = control->attributeValueAt(0);
  if (name && equalsIgnoreCase(*name, u"Spectrum")) {
    const _tagXMLNode* property = control->childAt(15);
    return property ? property->attributeValueAt(2) : nullptr;
  }
  const _tagXMLNode* state = control->childAt(1);
  return state ? state->attributeValueAt(0) : nullptr;
}

}  // namespace

std::vector<OfferedTemplate> ListTemplates(const std::filesystem::path& folder) {
  std::vector<OfferedTemplate> templates;
  for (const std::filesystem::path& file : ListFolder(folder)) {
    const std::string name = file.filename().string();
    if (name.find("Preview") == std::string::npos || name.size() < 9) continue;
    const int digit = name[8] - '0';
    // Only digits with a name in the string table ("템플릿1" to "템플릿8").
    if (digit < 1 || digit > 8) continue;
    auto preview = std::make_shared<CImage>();
    if (preview->Load(file) != ImageStatus::kOk) continue;
    templates.push_back(OfferedTemplate{digit, file, std::move(preview)});
  }
  return templates;
}

std::string PictureErrorMessage(const std::filesystem::path& path, ImageStatus status) {
  return strings::fill(strings::text(strings::kPictureOpenFailed), {}, {path.filename().string()}) + "\r\n" +
         reasonText(status);
}

std::string SizeText(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

ImageLoadPage::ImageLoadPage(WizardContext& context, const AppEnvironment& environment, Dialogs& dialogs,
                             ResourceBitmaps& bitmaps, ImageLoadLayout layout)
    : context_(context), environment_(environment), dialogs_(dialogs), bitmaps_(bitmaps), layout_(layout) {
  pictureBox_ = insetBox(layout_.pictureFrame);
  previewBox_ = insetBox(layout_.previewFrame);
}

ImageLoadPage::~ImageLoadPage() {
  if (template_) template_->Finalize();
}

void ImageLoadPage::ResetPage() {
  projectTemplate_ = 0;
  picture_.reset();
  preview_.Destroy();
  previewKey_.reset();
  if (template_) template_->Finalize();
  template_.reset();
  templateList_.clear();
  listBuilt_ = false;
  dragging_ = false;
  gesture_ = false;
  pictureBox_ = insetBox(layout_.pictureFrame);
  previewBox_ = insetBox(layout_.previewFrame);
  pictureRect_ = selectionFrame_ = previewRect_ = RECT{};
  zoomPosition_ = kZoomNeutral;
  zoomEnabled_ = false;
  anchorStart_ = POINT{};
  anchorUsed_ = SIZE{};

  SkinData& d = data();
  d.ImagePath.clear();
  d.OpenedFolder.clear();
  d.Zoomed = 0;
  d.StartPoint = POINT{0, 0};
  d.SkinSize = SIZE{0, 0};
  d.UsedImageSize = SIZE{0, 0};
  d.SkinWholeSize = SIZE{0, 0};
  d.UseEqualizerImage = 0;
  d.DetailSkinType = 0;
  d.IsProject = 0;
  d.Template = 1;
  d.PageMarker = -1;
  d.ZoomPosition = kZoomNeutral;
}

bool ImageLoadPage::LoadImage() {
  const std::optional<std::filesystem::path> path = chooseImage();
  if (!path) return false;
  ImageStatus status = ImageStatus::kOk;
  std::shared_ptr<const PictureSource> picture = PictureSource::open(*path, pictureBoxSize(), status);
  return openDecodedImage(*path, std::move(picture), status);
}

std::optional<std::filesystem::path> ImageLoadPage::chooseImage() {
  ResetPage();
  std::filesystem::path folder = environment_.readRecentOpenPath().value_or(std::filesystem::path{});
  if (folder.empty()) folder = environment_.GetProgramFolder() / "sample";
  std::optional<std::filesystem::path> chosen = dialogs_.openFile(folder, strings::text(strings::kPictureFileFilter));
  if (!chosen || chosen->empty()) return std::nullopt;
  environment_.writeRecentOpenPath(chosen->parent_path() / "");
  return chosen;
}

SIZE ImageLoadPage::pictureBoxSize() const { return SIZE{RectWidth(pictureBox_), RectHeight(pictureBox_)}; }

bool ImageLoadPage::openDecodedImage(const std::filesystem::path& path, std::shared_ptr<const PictureSource> picture,
                                     ImageStatus status) {
  if (!picture || status != ImageStatus::kOk) {
    // The page stays reset: no path, so Next asks for a picture again.
    dialogs_.showMessage(PictureErrorMessage(path, status == ImageStatus::kOk ? ImageStatus::kMalformed : status),
                         strings::text(strings::kProgramName));
    return false;
  }
  picture_ = std::move(picture);
  zoomEnabled_ = true;
  data().ImagePath = EnginePath(path);
  if (data().SkinType == ST_USEALLWINDOW) {
    data().SkinSize = kAllWindowsSkinSize;
    data().SkinWholeSize = kWholeSizes[std::clamp(data().DetailSkinType, 0, 2)];
  }
  BuildTemplateList();
  if (pictureTooSmall()) zoomEnabled_ = false;  // nothing to place, so nothing to zoom
  pictureRect_ = PictureSource::fitIntoBox(picture_->size(), pictureBox_);
  centrePreviewRect();
  placeFrameAtOrigin();
  data().UsedImageSize = picture_->size();
  anchorStart_ = POINT{};
  anchorUsed_ = data().UsedImageSize;
  return true;
}

bool ImageLoadPage::pictureTooSmall() const {
  if (!picture_) return false;
  const SIZE s = picture_->size();
  if (data().SkinType == ST_USEALLWINDOW) return !((s.cx >= 275 && s.cy >= 500) || (s.cx >= 550 && s.cy >= 300));
  return !((s.cx >= 200 && s.cy >= 130) || (s.cx >= 255 && s.cy >= 100));
}

std::string ImageLoadPage::tooSmallMessage() const {
  if (data().SkinType == ST_USEALLWINDOW)
    return strings::text(strings::kImageTooSmallAllWindows) + formatSizes(275, 500, 550, 300);
  return strings::text(strings::kImageTooSmall) + formatSizes(200, 130, 255, 100);
}

bool ImageLoadPage::LoadProject() {
  const std::optional<std::filesystem::path> file = chooseProject();
  if (!file) return false;
  return finishProject(openProject(*file, data()));
}

std::optional<std::filesystem::path> ImageLoadPage::chooseProject() {
  ResetPage();
  const std::u16string root = environment_.ReadPlayerRootDir();
  const std::filesystem::path folder = root.empty() ? std::filesystem::path{} : NativePath(root) / "skins" / "";
  std::optional<std::filesystem::path> chosen = dialogs_.openFile(folder, strings::text(strings::kProjectFileFilter));
  if (!chosen || chosen->empty()) return std::nullopt;
  return chosen;
}

ImageLoadPage::ProjectOpening ImageLoadPage::openProject(const std::filesystem::path& file,
                                                         const SkinData& current) const {
  ProjectOpening opening;
  opening.settings = current;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    opening.messageId = strings::kFileMissing;
    return opening;
  }
  const std::filesystem::path unpack = environment_.GetAppDataFolder() / "currentSkin";
  if (std::filesystem::exists(unpack, ec)) DeleteFolderTree(unpack);
  std::filesystem::create_directories(unpack, ec);
  {
    PackwellLibrary archive;
    archive.load(environment_.GetProgramFolder());
    if (archive.canUnpack()) {
      archive.init();
      archive.extract(file, unpack);
    }
  }
  const std::filesystem::path document = unpack / "SkinMaker.xml";
  const std::filesystem::path picture = unpack / "SkinMaker.bmp";
  if (!std::filesystem::is_regular_file(document, ec) || !std::filesystem::is_regular_file(picture, ec)) {
    opening.messageId = strings::kNotAProject;
    return opening;
  }
  opening.folder = unpack / "";
  opening.settings.OpenedFolder = EnginePath(opening.folder);
  opening.settings.ImagePath = EnginePath(picture);
  const std::optional<std::u16string> text = ReadTextFile(EnginePath(document));
  if (!text) return opening;  // the load ends quietly, the paths stay set
  _tagXMLNode root;
  ParseLayoutText(*text, &root);
  // Without its settings at their place the document is no project of this
  // program, whatever the two file names say (garbage, or some other XML).
  if (!root.childAt(2)) {
    opening.messageId = strings::kNotAProject;
    return opening;
  }
  ReadSkinData(root, opening.settings);
  opening.readable = true;
  opening.picture = PictureSource::open(picture, pictureBoxSize(), opening.pictureStatus);
  return opening;
}

bool ImageLoadPage::finishProject(const ProjectOpening& opening) {
  if (opening.messageId != 0) {
    dialogs_.showMessage(strings::text(opening.messageId), strings::text(strings::kProgramName));
    return false;
  }
  data().OpenedFolder = opening.settings.OpenedFolder;
  data().ImagePath = opening.settings.ImagePath;
  if (!opening.readable) return false;
  if (!opening.picture) {
    dialogs_.showMessage(PictureErrorMessage(NativePath(opening.settings.ImagePath), opening.pictureStatus),
                         strings::text(strings::kProgramName));
    data().ImagePath.clear();
    return false;
  }
  const SkinData& read = opening.settings;
  SkinData& d = data();
  d.SkinType = read.SkinType;
  d.Template = read.Template;
  d.StartPoint = read.StartPoint;
  d.SkinSize = read.SkinSize;
  d.SkinWholeSize = read.SkinWholeSize;
  d.DetailSkinType = std::clamp(read.DetailSkinType, 0, 2);
  d.ZoomPosition = read.ZoomPosition;
  picture_ = opening.picture;
  pictureRect_ = PictureSource::fitIntoBox(picture_->size(), pictureBox_);

  d.IsProject = 1;
  const int storedTemplate = read.Template;
  projectTemplate_ = d.SkinType == ST_USEALLWINDOW ? 1 : storedTemplate;
  const int storedDetail = d.DetailSkinType;
  const POINT storedStart = read.StartPoint;
  BuildTemplateList();
  zoomEnabled_ = listBuilt_;
  // The list loaded the first item's template; the project names its own.
  // A number the list does not offer (a damaged or hand-made project) keeps
  // what the list chose: there is no template file to build it from.
  const RadioListModel::Item* chosen = templateList_.selectedItem();
  const int wanted = d.SkinType == ST_USEALLWINDOW ? storedDetail : storedTemplate;
  templateList_.SelectByValue(static_cast<std::uint32_t>(wanted));
  const RadioListModel::Item* selected = templateList_.selectedItem();
  if (selected && static_cast<int>(selected->value) == wanted) {
    if (d.SkinType == ST_USEALLWINDOW) {
      d.DetailSkinType = storedDetail;
      d.SkinWholeSize = kWholeSizes[storedDetail];
    } else {
      d.Template = storedTemplate;
      // The project's own layout of its template (the list loaded the first
      // item's).
      if (listBuilt_) LoadTemplate(templateSource(storedTemplate));
    }
  } else if (chosen) {
    templateList_.SelectByValue(chosen->value);
  }
  // A project document without a main window of its own size builds nothing.
  if (listBuilt_ && (skinArea().cx <= 0 || skinArea().cy <= 0)) {
    ResetPage();
    dialogs_.showMessage(strings::text(strings::kNotAProject), strings::text(strings::kProgramName));
    return false;
  }
  centrePreviewRect();
  // The zoom as stored, the start point as stored: the used size is made
  // again for the zoom, the start point is not rescaled.
  d.UsedImageSize = picture_->size();
  if (listBuilt_) {
    const int position = std::clamp(read.ZoomPosition, kZoomMin, maxZoomPosition());
    d.UsedImageSize = usedSizeForZoom(position);
    d.Zoomed = position == kZoomNeutral ? 0 : 1;
    d.ZoomPosition = position;
    zoomPosition_ = position;
  }
  d.StartPoint = clampStart(storedStart);
  anchorStart_ = d.StartPoint;
  anchorUsed_ = d.UsedImageSize;
  frameFromStartPoint();
  previewKey_.reset();
  return listBuilt_;
}

void ImageLoadPage::BuildTemplateList() {
  if (pictureTooSmall()) {
    dialogs_.showMessage(tooSmallMessage(), strings::text(strings::kProgramName));
    return;
  }
  const SIZE s = picture_->size();
  if (data().SkinType == ST_USEALLWINDOW) {
    const auto addVariant = [this](int detail) {
      templateList_.AddItem({}, bitmaps_.bitmap(kVariantPictures[detail]), static_cast<std::uint32_t>(detail));
    };
    if (s.cx < 275 || s.cy < 500) {
      data().DetailSkinType = 2;
      addVariant(2);
    } else if (s.cx < 550 || s.cy < 300) {
      data().DetailSkinType = 1;
      addVariant(1);
    } else {
      for (int detail = 0; detail < 3; ++detail) addVariant(detail);
    }
    data().SkinWholeSize = kWholeSizes[data().DetailSkinType];
    LoadTemplate(templateSource(1));
    listBuilt_ = true;
    return;
  }

  for (OfferedTemplate& offered : ListTemplates(environment_.templatesFolder())) {
    if (s.cx < offered.preview->GetWidth() || s.cy < offered.preview->GetHeight()) continue;
    templateList_.AddItem(strings::text(strings::kTemplateNameBase + offered.number), std::move(offered.preview),
                          static_cast<std::uint32_t>(offered.number));
  }
  if (templateList_.empty()) {
    // No template fits (or none is installed): nothing can be built.
    dialogs_.showMessage(strings::text(strings::kNoTemplateFits), strings::text(strings::kProgramName));
    return;
  }
  const RadioListModel::Item* first = templateList_.selectedItem();
  LoadTemplate(templateSource(first ? static_cast<int>(first->value) : 1));
  listBuilt_ = true;
}

void ImageLoadPage::LoadTemplate(const std::filesystem::path& projectConfig) {
  if (template_) template_->Finalize();
  template_ = std::make_unique<CTemplateMake>();
  int number = 1;
  if (data().SkinType != ST_USEALLWINDOW) {
    const RadioListModel::Item* item = templateList_.selectedItem();
    number = item ? static_cast<int>(item->value) : 1;
  }
  // The number of the template that is loaded is the one the skin is built
  // from, also before the user clicks an item.
  data().Template = number;
  const std::filesystem::path templateFile =
      environment_.templatesFolder() / ("template" + std::to_string(number) + ".xml");
  if (projectConfig.empty()) {
    template_->Load(EnginePath(templateFile), nullptr, 0, 0);
  } else {
    // A project document's own picture beside it is the user's photo, not
    // the template's class bitmap: take the classes from the template's.
    CImage classes;
    const bool known = classes.Load(std::filesystem::path(templateFile).replace_extension(".bmp")) == ImageStatus::kOk;
    template_->Load(EnginePath(projectConfig), known ? &classes : nullptr, 0, 0);
  }
  ConvertNegativeSize(template_->GetTemplateXml());
  if (data().SkinType != ST_USEALLWINDOW) readSkinSizeFromTemplate();
  previewKey_.reset();
}

void ImageLoadPage::readSkinSizeFromTemplate() {
  const _tagXMLNode* controls = template_ ? template_->GetTemplateXml()->childAt(1) : nullptr;
  const _tagXMLNode* window = controls ? controls->childAt(0) : nullptr;
  const _tagXMLNode* position = window ? window->childAt(0) : nullptr;
  data().SkinSize = SIZE{intAttribute(position, 2), intAttribute(position, 3)};
}

SIZE ImageLoadPage::skinArea() const {
  return data().SkinType == ST_USEALLWINDOW ? data().SkinWholeSize : data().SkinSize;
}

void ImageLoadPage::resetPlacement() {
  zoomPosition_ = kZoomNeutral;
  data().ZoomPosition = kZoomNeutral;
  data().StartPoint = POINT{0, 0};
  data().Zoomed = 0;
  data().UsedImageSize = picture_ ? picture_->size() : SIZE{};
  anchorStart_ = POINT{};
  anchorUsed_ = data().UsedImageSize;
  placeFrameAtOrigin();
  centrePreviewRect();
  previewKey_.reset();
}

void ImageLoadPage::SelectTemplate() {
  const RadioListModel::Item* item = templateList_.selectedItem();
  if (!item || !picture_) return;
  if (data().SkinType == ST_USEALLWINDOW) {
    // The item carries its layout: with a single variant offered, its index
    // (0) is not its layout.
    data().DetailSkinType = std::clamp(static_cast<int>(item->value), 0, 2);
    data().SkinWholeSize = kWholeSizes[data().DetailSkinType];
  } else {
    data().Template = static_cast<int>(item->value);
    LoadTemplate(templateSource(data().Template));
  }
  resetPlacement();
}

std::filesystem::path ImageLoadPage::templateSource(int number) const {
  // A reopened project's document holds the layout of the template it was
  // made with; another template comes from the templates folder, as the
  // skin setting page builds it.
  if (data().IsProject && number == projectTemplate_) return NativePath(data().OpenedFolder) / "SkinMaker.xml";
  return {};
}

void ImageLoadPage::placeFrameAtOrigin() {
  if (!picture_) return;
  const SIZE p = picture_->size();
  const SIZE s = skinArea();
  selectionFrame_.left = pictureRect_.left;
  selectionFrame_.top = pictureRect_.top;
  selectionFrame_.right = pictureRect_.left + MulDiv(s.cx, RectWidth(pictureRect_), p.cx);
  selectionFrame_.bottom = pictureRect_.top + MulDiv(s.cy, RectHeight(pictureRect_), p.cy);
}

void ImageLoadPage::centrePreviewRect() {
  SIZE s = data().SkinSize;
  if (data().SkinType == ST_USEALLWINDOW) s = SIZE{data().SkinWholeSize.cx / 2, data().SkinWholeSize.cy / 2};
  const std::int32_t left = previewBox_.left + (RectWidth(previewBox_) - s.cx) / 2;
  const std::int32_t top = previewBox_.top + (RectHeight(previewBox_) - s.cy) / 2;
  previewRect_ = RECT{left, top, left + s.cx, top + s.cy};
}

bool ImageLoadPage::mousePress(POINT point) {
  if (dragging_) {
    dragging_ = false;
    return true;
  }
  if (!picture_ || !listBuilt_ || !PtInRect(selectionFrame_, point)) return false;
  dragging_ = true;
  grab_ = POINT{point.x - selectionFrame_.left, point.y - selectionFrame_.top};
  return false;
}

bool ImageLoadPage::mouseMove(POINT point) {
  if (!dragging_ || !PtInRect(pictureRect_, point)) return false;
  const std::int32_t fw = RectWidth(selectionFrame_), fh = RectHeight(selectionFrame_);
  std::int32_t left = point.x - grab_.x, top = point.y - grab_.y;
  // Flush with an edge rather than past it; a frame larger than the picture
  // rectangle stays at its origin.
  left = std::max(std::min(left, pictureRect_.right - fw), pictureRect_.left);
  top = std::max(std::min(top, pictureRect_.bottom - fh), pictureRect_.top);
  selectionFrame_ = RECT{left, top, left + fw, top + fh};

  const SIZE used = data().UsedImageSize;
  data().StartPoint = clampStart(POINT{MulDiv(left - pictureRect_.left, used.cx, RectWidth(pictureRect_)),
                                       MulDiv(top - pictureRect_.top, used.cy, RectHeight(pictureRect_))});
  anchorStart_ = data().StartPoint;
  anchorUsed_ = used;
  return true;
}

POINT ImageLoadPage::clampStart(POINT start) const {
  // The skin uses the whole area (for all-window skins the whole skin, not
  // the half-size preview), so that much must fit inside the used picture.
  const SIZE used = data().UsedImageSize;
  const SIZE area = skinArea();
  return POINT{std::max(0, std::min(start.x, used.cx - area.cx)), std::max(0, std::min(start.y, used.cy - area.cy))};
}

POINT ImageLoadPage::placeAt(POINT start) {
  if (!picture_ || !listBuilt_) return data().StartPoint;
  data().StartPoint = clampStart(start);
  anchorStart_ = data().StartPoint;
  anchorUsed_ = data().UsedImageSize;
  frameFromStartPoint();
  return data().StartPoint;
}

bool ImageLoadPage::mouseRelease(POINT) {
  if (!dragging_) return false;
  dragging_ = false;
  return true;
}

SIZE ImageLoadPage::usedSizeForZoom(int position) const {
  const SIZE p = picture_->size();
  if (position == kZoomNeutral) return p;
  if (position > kZoomNeutral) return SIZE{MulDiv(p.cx, position, 100), MulDiv(p.cy, position, 100)};
  const SIZE s = skinArea();
  if (s.cx <= 0 || s.cy <= 0) return p;  // nothing to cover: keep the picture's size
  const std::int64_t pw = p.cx, ph = p.cy;
  std::int64_t w, h;
  if (std::int64_t{s.cx} * 100 / s.cy < pw * 100 / ph) {
    const std::int64_t m = pw * s.cy / ph;
    h = s.cy + (ph - s.cy) * position / 99;
    w = m + (pw - m) * position / 99;
  } else {
    const std::int64_t m = ph * s.cx / pw;
    w = s.cx + (pw - s.cx) * position / 99;
    h = m + (ph - m) * position / 99;
  }
  // The integer ratio test may pick the axis that leaves the other one short
  // of the skin area; the used picture must always cover it.
  return SIZE{Saturate32(std::max<std::int64_t>(w, s.cx)), Saturate32(std::max<std::int64_t>(h, s.cy))};
}

int ImageLoadPage::maxZoomPosition() const {
  if (!picture_) return kZoomMax;
  int position = kZoomMax;
  while (position > kZoomNeutral) {
    const SIZE used = usedSizeForZoom(position);
    if (sizeWithinLimits(used.cx, used.cy)) break;
    --position;
  }
  return position;
}

int ImageLoadPage::zoomTo(int position) {
  if (!zoomEnabled_ || !picture_) return zoomPosition_;
  position = std::clamp(position, kZoomMin, maxZoomPosition());
  const SIZE used = usedSizeForZoom(position);
  data().UsedImageSize = used;
  data().Zoomed = position == kZoomNeutral ? 0 : 1;
  data().StartPoint = clampStart(
      POINT{MulDiv(used.cx, anchorStart_.x, anchorUsed_.cx), MulDiv(used.cy, anchorStart_.y, anchorUsed_.cy)});
  frameFromStartPoint();
  zoomPosition_ = position;
  data().ZoomPosition = position;
  return position;
}

void ImageLoadPage::frameFromStartPoint() {
  const SIZE used = data().UsedImageSize;
  const SIZE area = skinArea();
  const POINT start = data().StartPoint;
  const std::int32_t left = pictureRect_.left + MulDiv(RectWidth(pictureRect_), start.x, used.cx);
  const std::int32_t top = pictureRect_.top + MulDiv(RectHeight(pictureRect_), start.y, used.cy);
  selectionFrame_ = RECT{left, top, left + MulDiv(RectWidth(pictureRect_), area.cx, used.cx),
                         top + MulDiv(RectHeight(pictureRect_), area.cy, used.cy)};
}

std::string ImageLoadPage::nextRefusal() const {
  if (data().ImagePath.empty()) return strings::text(strings::kNoImageSelected);
  if (listBuilt_) return {};
  if (pictureTooSmall()) return tooSmallMessage();
  return strings::text(strings::kNoTemplateFits);
}

std::string ImageLoadPage::pictureSizeText() const {
  return picture_ ? SizeText(picture_->size().cx, picture_->size().cy) : std::string{};
}

std::string ImageLoadPage::skinSizeText() const {
  if (!listBuilt_) return {};
  const SIZE s = data().SkinType == ST_USEALLWINDOW ? data().SkinWholeSize : data().SkinSize;
  return SizeText(s.cx, s.cy);
}

const CImage& ImageLoadPage::previewImage() {
  if (!listBuilt_ || !picture_) {
    preview_.Destroy();
    previewKey_.reset();
    return preview_;
  }
  const PreviewKey key{picture_.get(),       template_.get(), data().SkinType,   data().DetailSkinType,
                       data().UsedImageSize, skinArea(),      data().StartPoint, gesture_};
  if (previewKey_ && *previewKey_ == key) return preview_;
  if (data().SkinType == ST_USEALLWINDOW) {
    BuildPreviewType1(preview_, gesture_);
  } else {
    BuildPreviewType0(preview_, gesture_);
  }
  previewKey_ = key;
  ++previewGeneration_;
  return preview_;
}

void ImageLoadPage::BuildPreviewType0(CImage& preview, bool fast) const {
  const SIZE s = data().SkinSize;
  if (!picture_ || !preview.Create(s.cx, s.cy, 24)) {
    preview.Destroy();
    return;
  }
  if (fast) {
    picture_->renderFast(preview, data().UsedImageSize, data().StartPoint);
  } else {
    picture_->renderExact(preview, data().UsedImageSize, data().StartPoint);
  }
  if (!template_) return;
  const _tagXMLNode* controls = template_->GetTemplateXml()->childAt(1);
  if (!controls) return;
  const auto& records = *template_->GetEachImageContents();
  std::uint8_t* top = preview.GetBits();
  const std::ptrdiff_t pitch = preview.GetPitch();
  for (std::size_t c = 3; c < controls->childCount(); ++c) {
    const _tagXMLNode* control = controls->childAt(c);
    const _tagXMLNode* position = control->childAt(0);
    if (!position) continue;
    if (position->attributeCount() == 5 && equalsIgnoreCase(*position->attributeValueAt(4), u"false")) continue;
    std::int64_t x = intAttribute(position, 0), y = intAttribute(position, 1);
    const std::int64_t w = intAttribute(position, 2), h = intAttribute(position, 3);
    if (x < 0) x += s.cx;
    if (y < 0) y += s.cy;

    const std::u16string* name = controlBitmapName(control);
    const EachImageContents* record = nullptr;
    for (const auto& r : records) {
      const std::u16string* entryName = r->node ? r->node->attributeValueAt(0) : nullptr;
      if (name && entryName && *entryName == *name) {
        record = r.get();
        break;
      }
    }
    if (record) {
      const std::int64_t ew = intAttribute(record->node, 3), eh = intAttribute(record->node, 4);
      const bool classesValid = ew > 0 && eh > 0 && static_cast<std::uint64_t>(ew * eh) == record->classes.size();
      // Only pixels that lie in the preview and in the entry's class array.
      const std::int64_t i0 = std::max<std::int64_t>(0, -x), k0 = std::max<std::int64_t>(0, -y);
      const std::int64_t i1 = std::min({w, classesValid ? ew : 0, s.cx - x});
      const std::int64_t k1 = std::min({h, classesValid ? eh : 0, s.cy - y});
      for (std::int64_t k = k0; k < k1; ++k) {
        std::uint8_t* row = top + static_cast<std::ptrdiff_t>(y + k) * pitch;
        const std::int32_t* cls = record->classes.data() + k * ew;
        for (std::int64_t i = i0; i < i1; ++i) {
          const std::int32_t kind = cls[i];
          if (kind != 1 && kind != 2) continue;
          std::uint8_t* p = row + (x + i) * 3;
          const COLORREF colour = RGB(p[2], p[1], p[0]);
          const COLORREF changed = kind == 2 ? AutoColorConvert(colour) : ReverseAutoColorConvert(colour);
          p[0] = GetBValue(changed);
          p[1] = GetGValue(changed);
          p[2] = GetRValue(changed);
        }
      }
    }
    const std::u16string* type = control->attributeValueAt(1);
    if (type && (equalsIgnoreCase(*type, u"Static") || equalsIgnoreCase(*type, u"Slider") ||
                 equalsIgnoreCase(*type, u"Custom"))) {
      DrawOutLine(&preview, RECT{Saturate32(x), Saturate32(y), Saturate32(x + w), Saturate32(y + h)}, 0, 0);
    }
  }
}

void ImageLoadPage::BuildPreviewType1(CImage& preview, bool fast) const {
  const SIZE whole = data().SkinWholeSize;
  if (!picture_ || !preview.Create(whole.cx / 2, whole.cy / 2, 24)) {
    preview.Destroy();
    return;
  }
  if (fast) {
    // Straight from a reduced copy at half the used size.
    picture_->renderFast(preview, SIZE{data().UsedImageSize.cx / 2, data().UsedImageSize.cy / 2},
                         POINT{data().StartPoint.x / 2, data().StartPoint.y / 2});
  } else {
    CImage part;
    if (!part.Create(whole.cx, whole.cy, 24)) return;
    picture_->renderExact(part, data().UsedImageSize, data().StartPoint);
    part.Draw(preview, RECT{0, 0, preview.GetWidth(), preview.GetHeight()}, RECT{0, 0, whole.cx, whole.cy},
              kPlacementFilter);
  }
  const std::shared_ptr<const CImage> mask = bitmaps_.bitmap(kVariantMasks[std::clamp(data().DetailSkinType, 0, 2)]);
  if (!mask || mask->IsNull()) return;
  const std::uint8_t* pb = preview.GetBits();
  const std::uint8_t corner[3] = {pb[0], pb[1], pb[2]};
  const std::int32_t w = std::min(preview.GetWidth(), mask->GetWidth());
  const std::int32_t h = std::min(preview.GetHeight(), mask->GetHeight());
  const std::int32_t maskBytes = mask->GetBPP() / 8;
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* p = preview.GetBits() + static_cast<std::ptrdiff_t>(y) * preview.GetPitch();
    const std::uint8_t* m = mask->GetBits() + static_cast<std::ptrdiff_t>(y) * mask->GetPitch();
    for (std::int32_t x = 0; x < w; ++x, p += 3, m += maskBytes) {
      const bool black = m[0] == 0 && m[1] == 0 && m[2] == 0;
      const bool white = m[0] == 255 && m[1] == 255 && m[2] == 255;
      const bool blue = m[0] == 255 && m[1] == 0 && m[2] == 0;
      if (blue) {
        p[0] = corner[0];
        p[1] = corner[1];
        p[2] = corner[2];
      } else if (black || white) {
        const COLORREF colour = RGB(p[2], p[1], p[0]);
        const COLORREF changed = black ? AddValue(colour) : DelValue(colour);
        p[0] = GetBValue(changed);
        p[1] = GetGValue(changed);
        p[2] = GetRValue(changed);
      }
    }
  }
}
