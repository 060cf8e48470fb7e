#pragma once

// A proposed zoom and start point for the image load page: where the salient
// part of the photo shows in the skin, clear of the template's controls.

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

/// A placement the image load page can take as it is: a zoom position its
/// slider accepts and a start point on the picture at that zoom that its drag
/// keeps. `score` is the picture's salient mass (1 for all of it) inside the
/// skin area, less 1.5 times the part of it under visible controls; it can be
/// negative.
struct PlacementSuggestion {
  int zoom;
  POINT start;
  double score;
  friend bool operator==(const PlacementSuggestion&, const PlacementSuggestion&) = default;
};

/// Weighs every zoom the scene allows and start points over the picture at
/// each, and returns the placement with the best score; among placements that
/// score within 0.002 of the best, the one with the largest zoom (the subject
/// shown as large as it fits), centred within the run of start points that
/// score as well. Depends only on the page's picture, template and skin type,
/// never on its current placement, and gives the same answer every time.
/// Salient mass is the gradient energy of a copy of the picture reduced to at
/// most 256 pixels on its long side (luminance, Sobel magnitude, two passes of
/// a 5 x 5 box), weighted towards the picture's centre; a flat picture counts
/// the centre weighting alone. The controls are the loaded template's visible
/// ones, from its fourth control entry on; an all-windows skin uses them too,
/// since the template's main window lies at the top-left of the whole skin.
/// Before templates are offered, returns the page's current zoom and start
/// point with score 0.
PlacementSuggestion SuggestPlacement(const PlacementScene& scene);
