#pragma once

// What a photo shows: faces found by OpenCV's cascade detector, else the
// region a spectral-residual saliency map and the edge energy agree on, and
// the map itself for weighing photos without a subject.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

class PictureSource;

/// How a subject was found.
enum class SubjectKind {
  kNone,     // nothing stands out: the photo is weighed by its structure alone
  kFace,     // one or more faces (the box holds all of them that matter)
  kSalient,  // the region the saliency map and the edges point at
};

/// "face", "salient object" or "none".
const char* SubjectKindName(SubjectKind kind);

/// The subject of a photo and the salience of its parts.
struct PhotoSubject {
  SubjectKind kind = SubjectKind::kNone;
  /// The subject's box in the photo's own pixels; empty for kNone.
  RECT box{};
  /// Salience per cell of the photo reduced to `mapSize` (rows top to
  /// bottom), summing to 1; all cells equal when the photo is flat.
  SIZE mapSize{};
  std::vector<double> salience;
  friend bool operator==(const PhotoSubject&, const PhotoSubject&) = default;
};

/// Finds the subject of `picture`. The cascades are read once per process
/// from the system's OpenCV data folder (a missing file leaves faces out);
/// safe to call from any thread, and the same picture always gives the same
/// answer. Costs a reduction of the photo to at most 512 pixels and a few
/// milliseconds of detection.
PhotoSubject FindSubject(const PictureSource& picture);

/// The same for a picture already reduced (24-bit, any size); boxes are
/// given in `original` pixels, the reduced picture standing for all of it.
struct ReducedPicture {
  SIZE size{};
  /// Blue, green, red bytes, `pitch` bytes a row.
  const std::uint8_t* bits = nullptr;
  std::ptrdiff_t pitch = 0;
};
PhotoSubject FindSubjectInReduced(const ReducedPicture& reduced, SIZE original);

/// Where the face cascade is read from (for messages).
std::string FaceCascadePath();
