// SPDX-License-Identifier: GPL-3.0-or-later
// The .ico writer: a directory Windows can read, and each picture back whole.
#include "windows/IconFile.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Little-endian: starts from the highest byte at at+3 and works down to at, so 36 00 00 00 gives
// 54.
std::uint32_t read32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Same byte order as read32, for two bytes: 03 00 gives 3.
int read16(const QByteArray& bytes, qsizetype at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// A transparent square with one coloured pixel at its centre. A swapped or damaged picture then
// differs in at least one pixel.
QImage picture(int size, QColor colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(size / 2, size / 2, colour);
    return image;
}

// Includes 256 to cover the 0 written for that width in the directory.
TEST(IconFile, HoldsEveryPictureWithItsSizeAndReadsBackPixelForPixel) {
    const std::vector<QImage> pictures{picture(16, Qt::red), picture(48, Qt::green),
                                       picture(256, Qt::blue)};
    const QByteArray file = windows::iconFile(pictures);
    // Header plus three entries must exist before any of them is read.
    ASSERT_GE(file.size(), 6 + 3 * 16);
    EXPECT_EQ(read16(file, 0), 0);
    EXPECT_EQ(read16(file, 2), 1) << "an icon, not a cursor";
    ASSERT_EQ(read16(file, 4), 3);

    // 6 + 3 * 16 = 54, where the first PNG must begin.
    qsizetype expectedOffset = 6 + 3 * 16;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const qsizetype entry = 6 + 16 * i;
        const int size = pictures[static_cast<std::size_t>(i)].width();
        EXPECT_EQ(static_cast<unsigned char>(file[entry]), size == 256 ? 0 : size);
        EXPECT_EQ(static_cast<unsigned char>(file[entry + 1]), size == 256 ? 0 : size);
        EXPECT_EQ(read16(file, entry + 6), 32) << "bits per pixel";
        const std::uint32_t length = read32(file, entry + 8);
        const std::uint32_t offset = read32(file, entry + 12);
        EXPECT_EQ(offset, expectedOffset) << "pictures follow one another without gaps";
        // Keeps mid() inside the file before the picture is decoded.
        ASSERT_LE(offset + length, static_cast<std::uint32_t>(file.size()));
        expectedOffset += length;
        const QImage back = QImage::fromData(file.mid(offset, length), "PNG");
        ASSERT_FALSE(back.isNull());
        // Decoded PNGs may come back in another format, so both sides are compared as ARGB32.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
                  pictures[static_cast<std::size_t>(i)]);
    }
    // The last picture ends exactly at the end of the file.
    EXPECT_EQ(expectedOffset, file.size()) << "nothing after the last picture";
}

// Each wrong picture comes after a valid one, so the valid picture already encoded must not
// produce partial output.
TEST(IconFile, RefusesPicturesAnIconCannotHold) {
    for (const QImage& wrong : {QImage(), QImage(16, 24, QImage::Format_ARGB32),
                                QImage(512, 512, QImage::Format_ARGB32)}) {
        // The null image traces as width 0.
        SCOPED_TRACE(wrong.width());
        EXPECT_TRUE(windows::iconFile({picture(16, Qt::red), wrong}).isEmpty());
    }
}

} // namespace
