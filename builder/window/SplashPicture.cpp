// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/SplashPicture.h"

namespace vellmark {

// Wraps the built-in pixel array without copying it, four bytes a pixel, so each row is width
// times four bytes.
QImage splashPicture() {
    return QImage(reinterpret_cast<const uchar*>(kSplashPicturePixels), kSplashPictureWidth,
                  kSplashPictureHeight, kSplashPictureWidth * 4, QImage::Format_RGB32);
}

} // namespace vellmark
