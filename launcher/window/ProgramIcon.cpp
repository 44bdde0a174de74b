// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/window/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace sarnhold {

void paintProgramIcon(QPainter& painter, int size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything is laid out on a 64 x 64 grid and scaled to the size asked for.
    painter.scale(size / 64.0, size / 64.0);
    // Small icons get thicker strokes so the sight stays visible.
    const double stroke = size < 32 ? 4.0 : 3.0;

    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(104, 120, 64));
    tile.setColorAt(1, QColor(62, 74, 36));
    painter.setPen(QPen(QColor(40, 46, 24), 1.5));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    const QColor sand(236, 222, 170);
    painter.setPen(QPen(sand, stroke, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(32, 32), 21, 21);
    if (size >= 24) {
        // The sight's cross hairs, outside the triangle.
        for (const auto& [from, to] : {std::pair{QPointF(32, 6), QPointF(32, 15)},
                                       std::pair{QPointF(32, 49), QPointF(32, 58)},
                                       std::pair{QPointF(6, 32), QPointF(15, 32)},
                                       std::pair{QPointF(49, 32), QPointF(58, 32)}}) {
            painter.drawLine(from, to);
        }
    }

    QPainterPath start;
    start.moveTo(26, 21);
    start.lineTo(45, 32);
    start.lineTo(26, 43);
    start.closeSubpath();
    painter.setPen(QPen(QColor(150, 30, 20), std::max(1.0, stroke / 2), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(QColor(220, 60, 40));
    painter.drawPath(start);
    painter.restore();
}

QImage drawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintProgramIcon(painter, size);
    painter.end();
    return image;
}

QIcon programIcon() {
    // The sizes a title bar, a task bar and a window switcher ask of a
    // window. They are drawn before the window first shows, so no larger
    // ones: 128 and 256 pixels cost nine tenths of the drawing, and the
    // installed icons (the desktop's theme, the .exe's own) serve the
    // places that show icons that large.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(QPixmap::fromImage(drawProgramIcon(size)));
    }
    return icon;
}

} // namespace sarnhold
