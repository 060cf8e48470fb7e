#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>

#include "platform/image.h"

/// A QImage copy of a 24- or 32-bit CImage (rows read through the signed
/// pitch); a null QImage for an empty image.
QImage ToQImage(const CImage& image);

/// A platform rectangle (right and bottom exclusive) as a QRect.
inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
/// A colour number (0x00BBGGRR) as a QColor.
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
/// A QColor as a colour number; its alpha is dropped.
inline COLORREF ToColorRef(const QColor& c) {
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}
