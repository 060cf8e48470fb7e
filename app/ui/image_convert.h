#pragma once

#include <QImage>

#include "platform/image.h"

/// A QImage copy of a 24- or 32-bit CImage (rows read through the signed
/// pitch); a null QImage for an empty image.
QImage ToQImage(const CImage& image);
