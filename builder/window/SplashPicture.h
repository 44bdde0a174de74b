// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash screen's picture: the part of the map excerpt that its window
// shows. It is drawn once, when the program is built (tools/
// SplashPictureMaker.cpp), and kept in the program as plain pixels, so that
// the splash can show at once.

#include <QImage>

namespace vellmark {

// Where the window shows the map excerpt of 800 x 600: from this corner on,
// as far as the window reaches.
constexpr int kSplashPictureLeft = 24;
constexpr int kSplashPictureTop = 48;
constexpr int kSplashPictureWidth = 593;
constexpr int kSplashPictureHeight = 333;

// The pixels in QImage::Format_RGB32, row by row, as the build drew them.
extern const char kSplashPicturePixels[];

// The picture over those pixels; nothing is copied.
QImage splashPicture();

} // namespace vellmark
