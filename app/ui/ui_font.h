#pragma once

#include <QApplication>

/// Makes sure the interface font can show Korean: when the application's
/// font family has no Korean glyphs, the first installed family that has
/// them (NanumGothic or Noto Sans CJK KR first) becomes the application font.
/// Returns the family in use.
QString UseKoreanCapableFont(QApplication& app);
