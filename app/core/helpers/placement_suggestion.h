#pragma once

// A proposed zoom and start point for the image load page: the photo's
// subject whole, large and in the open parts of the window, or for a photo
// without one its most interesting structure.

#include <string>
#include <vector>

#include "app/core/helpers/subject_finder.h"
#include "app/core/helpers/zoom_placement.h"
#include "platform/geometry.h"

class PictureSource;
struct _tagXMLNode;

/// What a suggestion weighs, as the image load page hands it over.
struct PlacementScene {
  const PictureSource* picture = nullptr;  // null: nothing to place
  /// The loaded template's control list; null when none is loaded.
  const _tagXMLNode* controls = nullptr;
  /// Whether templates were offered for the picture (else nothing moves).
  bool templatesOffered = false;
  SIZE skinSize{};  // the main window's size, where negative positions count from
  SIZE area{};      // the part of the zoomed picture the skin uses
  bool zoomEnabled = false;
  int zoomPosition = ZoomPlacement::kZoomNeutral;
  POINT start{};
};

/// The scene as the suggestion weighs it: the picture, the area of the
/// zoomed picture the skin uses, what covers that area and the zooms the
/// slider accepts.
struct PlacementInput {
  const PictureSource* picture = nullptr;
  /// The skin area (the main window for skin type 0, the whole skin for 1).
  SIZE area{};
  /// Rectangles of the area that are not open: the title bar and every
  /// visible button, display, slider and text pane, in area coordinates.
  std::vector<RECT> occupied;
  /// The zooms the slider accepts, lowest first, and the used size at each
  /// (usedSizes[i] belongs to zoom lowestZoom + i); one zoom when the slider
  /// is disabled.
  int lowestZoom = 1;
  std::vector<SIZE> usedSizes;
  /// Returned unchanged when there is nothing to place.
  int currentZoom = 0;
  POINT currentStart{};
};

/// How a placement shows the subject, the terms it is judged by.
struct PlacementJudgement {
  /// Share of the subject's box inside the skin area (0..1).
  double inside = 0;
  /// The box's height over the area's height at this zoom.
  double height = 0;
  /// Share of the visible part of the box outside everything occupied.
  double clear = 0;
  friend bool operator==(const PlacementJudgement&, const PlacementJudgement&) = default;
};

/// A placement the image load page can take as it is: a zoom its slider
/// accepts and a start point its drag keeps, with what was found and how it
/// shows.
struct PlacementSuggestion {
  int zoom = 0;
  POINT start{};
  double score = 0;
  SubjectKind subject = SubjectKind::kNone;
  /// The subject's box in the photo's pixels (empty without a subject).
  RECT subjectBox{};
  PlacementJudgement judged{};
  friend bool operator==(const PlacementSuggestion&, const PlacementSuggestion&) = default;
};

/// What a suggestion chose and why, in one line for people: the zoom and
/// start point, the subject found and its box, how it shows.
std::string DescribePlacement(const PlacementSuggestion& suggestion);
/// The same as one JSON object: zoom, start [x, y], subject ("face",
/// "salient object" or "none"), box [left, top, right, bottom] (null
/// without a subject), inside, height, clear.
std::string PlacementJson(const PlacementSuggestion& suggestion);

/// The height share a subject must reach to read: faces 0.4, others 0.3.
double LargeEnough(SubjectKind kind);

/// Judges placements of a box against `input`'s area and occupied parts
/// (the occupied parts are merged once, at construction).
class PlacementJudge {
 public:
  explicit PlacementJudge(const PlacementInput& input);
  /// The placement (a zoom's used size, a start point) of `box`, given in
  /// the pixels of a photo of `photo` size.
  PlacementJudgement operator()(SIZE photo, const RECT& box, SIZE used, POINT start) const;

 private:
  SIZE area_;
  std::vector<RECT> cover_;
};

/// The scene's picture, area and zooms (only the current one while the
/// slider is disabled); occupied are the template's title bar and its
/// visible controls from the fourth control entry on. An all-windows skin
/// uses the main window's, which lies at the top-left of the whole skin.
/// Without offered templates, an input with no picture.
PlacementInput PlacementInputOf(const PlacementScene& scene);

/// Finds the subject (FindSubject) and weighs placements for it. Before
/// templates are offered, returns the scene's zoom and start point with
/// score 0. Depends only on the picture, template and skin type, never on
/// the current placement.
PlacementSuggestion SuggestPlacement(const PlacementScene& scene);
PlacementSuggestion SuggestPlacement(const PlacementInput& input);

/// Weighs placements for a subject already found. With a subject: the
/// subject whole inside the area first, then as large as a face (0.4 of the
/// area's height) or another subject (0.3) needs to read, then clear of the
/// occupied parts, then on a third of the open area; a little larger than
/// needed where the photo allows. Without one: the most salience in the open
/// parts at a zoom that shows at most half the photo's extent the lowest
/// zoom shows, so that a photo without a subject is never just shrunk.
/// Every zoom is weighed; equal answers go to the first found, so the same
/// input always gives the same placement. Returns the current zoom and
/// start with score 0 when there is no picture or area.
PlacementSuggestion SuggestPlacementFor(const PlacementInput& input, const PhotoSubject& subject);
