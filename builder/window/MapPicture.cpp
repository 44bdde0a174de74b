// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/MapPicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellmark {
namespace {

// One round hill of the terrain: its peak at x, y in map units, its height there, and radius as
// the distance over which its height falls to about 37 percent (e to the minus one).
struct Hill {
    double x, y, radius, height;
};

// Terrain of a made-up island coast, in map units of one 800 x 600 excerpt.
constexpr Hill kHills[] = {
    {520, 230, 150, 0.95}, {650, 420, 120, 0.70}, {300, 420, 170, 0.55}, {160, 160, 110, 0.45},
    {720, 120, 90, 0.60},  {430, 520, 80, 0.40},  {580, 330, 60, 0.35},  {90, 480, 120, 0.30},
};

// Adds up each hill's bell curve on a base of -0.12, so that ground far from every hill comes out
// negative and is drawn as sea. Example: at the first hill's centre its term adds the full 0.95;
// one radius away it adds about 0.35.
double heightAt(double x, double y) {
    double h = -0.12;
    for (const Hill& hill : kHills) {
        const double dx = (x - hill.x) / hill.radius;
        const double dy = (y - hill.y) / hill.radius;
        h += hill.height * std::exp(-(dx * dx + dy * dy));
    }
    // Gentle ripples so the contours do not look drawn with compasses.
    h += 0.035 * std::sin(x / 37.0 + y / 53.0) + 0.025 * std::cos(x / 23.0 - y / 41.0);
    return h;
}

// Negative heights are water, darker the deeper. Example: h = -0.1 gives depth 40 and qRgb(130,
// 185, 235); from h = -0.15 down the depth stays clamped at 60.
QRgb terrainColour(double h) {
    if (h < 0.0) {
        const int depth = std::clamp(static_cast<int>(-h * 400), 0, 60);
        return qRgb(170 - depth, 205 - depth / 2, 235);
    }
    struct Band {
        double top;
        QRgb colour;
    };
    // Tops ascend, so the loop picks the first band whose top lies above h; h = 0.3 falls into
    // fields.
    static constexpr Band bands[] = {
        {0.04, qRgb(236, 226, 190)}, // beach
        {0.20, qRgb(200, 226, 170)}, // lowland
        {0.40, qRgb(178, 212, 150)}, // fields
        {0.60, qRgb(224, 218, 160)}, // hills
        {0.80, qRgb(218, 190, 140)}, // uplands
        {9.00, qRgb(232, 222, 208)}, // peaks
    };
    for (const Band& band : bands) {
        if (h < band.top) {
            return band.colour;
        }
    }
    // Reached only for heights of 9.0 or more.
    return bands[std::size(bands) - 1].colour;
}

// Draws one pixel per map sample, `scale` map units apart. Every height is computed once up front,
// because each pixel's contour test reads its neighbours' heights again.
void drawTerrain(QImage& image, double scale) {
    const int w = image.width();
    const int h = image.height();
    std::vector<double> heights(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            heights[static_cast<std::size_t>(y) * w + x] = heightAt(x * scale, y * scale);
        }
    }
    constexpr double kContourStep = 0.05;
    // The contour band a pixel lies in: heights 0.10 to 0.15 give level 2, and -0.03 gives level
    // -1.
    auto level = [&](int x, int y) {
        return static_cast<int>(
            std::floor(heights[static_cast<std::size_t>(y) * w + x] / kContourStep));
    };
    const QRgb contour = qRgb(160, 110, 60);
    const QRgb indexContour = qRgb(120, 75, 35);
    const QRgb coast = qRgb(60, 110, 170);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double here = heights[static_cast<std::size_t>(y) * w + x];
            QRgb colour = terrainColour(here);
            // A pixel on a line is one whose band differs from its right or lower neighbour's. The
            // last column and row have no such neighbours and keep their plain terrain colour.
            if (x + 1 < w && y + 1 < h) {
                const int a = level(x, y);
                const int b = std::max(level(x + 1, y), level(x, y + 1));
                const int c = std::min(level(x + 1, y), level(x, y + 1));
                if (a != b || a != c) {
                    // The line takes the highest band crossed. Level 0 against -1 is the edge
                    // between sea and land, so it is drawn as coast. Every fifth level, every 0.25
                    // of height, gets the darker index colour. Lines below sea level stay
                    // water-coloured.
                    const int crossed = std::max({a, b, c});
                    if (crossed == 0) {
                        colour = coast;
                    } else if (crossed > 0) {
                        colour = crossed % 5 == 0 ? indexContour : contour;
                    }
                }
            }
            line[x] = colour;
        }
    }
}

} // namespace

QImage drawMapExcerpt(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Fits 800 map units to the width; max guards against a width of 0. The height then shows
    // height * scale map units.
    drawTerrain(image, 800.0 / std::max(width, 1));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pixels per map unit for the drawn overlays, the inverse of the terrain scale.
    const double s = width / 800.0;

    // A river from the hills to the sea, and a road across the island.
    QPainterPath river;
    river.moveTo(470 * s, 300 * s);
    river.cubicTo(420 * s, 360 * s, 380 * s, 330 * s, 330 * s, 300 * s);
    river.cubicTo(260 * s, 260 * s, 200 * s, 300 * s, 120 * s, 330 * s);
    // Both paths start or end outside the picture (-10, 810), so their ends run off its edges.
    river.cubicTo(60 * s, 350 * s, 20 * s, 340 * s, -10 * s, 360 * s);
    painter.setPen(QPen(QColor(70, 130, 200), 3 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(river);

    QPainterPath road;
    road.moveTo(-10 * s, 560 * s);
    road.cubicTo(200 * s, 520 * s, 300 * s, 560 * s, 420 * s, 470 * s);
    road.cubicTo(540 * s, 380 * s, 640 * s, 300 * s, 810 * s, 280 * s);
    painter.setPen(QPen(QColor(90, 60, 40), 4 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(road);
    // The narrow yellow stroke drawn over the wide brown one leaves a brown edge on each side of
    // the road.
    painter.setPen(QPen(QColor(250, 230, 120), 2 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(road);

    // Map grid with its square numbers along the top and left edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(80, 80, 140, 110), 1));
    // One grid square is 100 map units. The floor of 1 keeps the loops below from never ending
    // when width is under 8.
    const int cell = std::max(1, static_cast<int>(100 * s));
    for (int x = cell; x < width; x += cell) {
        painter.drawLine(x, 0, x, height);
    }
    for (int y = cell; y < height; y += cell) {
        painter.drawLine(0, y, width, y);
    }
    // Labels are skipped on small pictures, where 10-pixel text would cover the map. At 800 x 600,
    // columns are numbered 00 to 07 and rows 01 to 05.
    if (width >= 200) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(10);
        painter.setFont(font);
        painter.setPen(QColor(60, 60, 110));
        for (int i = 0; cell * i < width; ++i) {
            painter.drawText(cell * i + 3, 11,
                             QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        }
        for (int j = 1; cell * j < height; ++j) {
            painter.drawText(3, cell * j + 12,
                             QStringLiteral("%1").arg(j, 2, 10, QLatin1Char('0')));
        }
    }
    return image;
}

QImage drawProgramIcon(int size) {
    QImage tile = drawMapExcerpt(size, size);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), std::max(1.0, size / 32.0)));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offset puts a thin frame on whole pixels inside the tile.
    painter.drawRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    // A red position marker on the highest hill.
    const double r = size / 7.0;
    const QPointF at(size * 0.62, size * 0.38);
    painter.setPen(QPen(Qt::white, std::max(1.0, size / 40.0)));
    painter.setBrush(QColor(210, 30, 30));
    painter.drawEllipse(at, r, r);
    painter.end();
    return tile;
}

QIcon programIcon() {
    QIcon icon;
    // Four square images in one icon.
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(QPixmap::fromImage(drawProgramIcon(size)));
    }
    return icon;
}

} // namespace vellmark
