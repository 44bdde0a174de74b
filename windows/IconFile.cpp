// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/IconFile.h"

#include <QBuffer>

namespace windows {
namespace {

// Writes the low byte first (little-endian): 0x0120 becomes 0x20, 0x01.
void put16(QByteArray& bytes, int value) {
    bytes.append(static_cast<char>(value & 0xff));
    bytes.append(static_cast<char>((value >> 8) & 0xff));
}

// Low half first, each half through put16: 70000 = 0x00011170 becomes 70 11 01 00.
void put32(QByteArray& bytes, qint64 value) {
    put16(bytes, static_cast<int>(value & 0xffff));
    put16(bytes, static_cast<int>((value >> 16) & 0xffff));
}

} // namespace

// Every picture is encoded before any header byte is written. A refusal can then return empty at
// once, and the PNG lengths are known when the offsets are computed. An empty list yields a 6-byte
// header with a count of 0.
QByteArray iconFile(const std::vector<QImage>& pictures) {
    std::vector<QByteArray> encoded;
    for (const QImage& picture : pictures) {
        // A directory entry holds the width and height in one byte each, so pictures must be
        // square and no wider than 256.
        if (picture.isNull() || picture.width() != picture.height() || picture.width() > 256)
            return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
            return {};
        encoded.push_back(png);
    }

    // Header, then one 16-byte directory entry per picture, then the pictures.
    QByteArray bytes;
    put16(bytes, 0); // reserved
    put16(bytes, 1); // icon, not cursor
    put16(bytes, static_cast<int>(pictures.size()));
    // The first picture starts after the 6-byte header and all entries. For 3 pictures that is 6 +
    // 48 = 54, and each later offset adds the previous PNG length.
    qint64 offset = 6 + 16 * static_cast<qint64>(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int size = pictures[i].width();
        // 256 does not fit in one byte, so it is written as 0.
        bytes.append(static_cast<char>(size == 256 ? 0 : size)); // 0 stands for 256
        bytes.append(static_cast<char>(size == 256 ? 0 : size));
        bytes.append('\0'); // no palette
        bytes.append('\0'); // reserved
        put16(bytes, 1);    // colour planes
        put16(bytes, 32);   // bits per pixel
        put32(bytes, encoded[i].size());
        put32(bytes, offset);
        offset += encoded[i].size();
    }
    for (const QByteArray& png : encoded)
        bytes.append(png);
    return bytes;
}

} // namespace windows
