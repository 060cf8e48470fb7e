#pragma once

class CImageControl;
class WindowSchemes;

/// Paints the samples of windows 1 to 6 (sampleImages) in their schemes and
/// gives the shaded windows and the band their gradation in Bg. An
/// all-windows skin leaves the lyric and playlist samples alone: they show
/// the picture.
void PaintWindowSamples(CImageControl& images, const WindowSchemes& schemes, bool allWindows);

/// Repaints the samples of windows 1 to 6 after their schemes were derived
/// anew, without the gradations (a main-window-only skin's main colour
/// changed).
void RepaintWindowSamples(CImageControl& images, const WindowSchemes& schemes);
