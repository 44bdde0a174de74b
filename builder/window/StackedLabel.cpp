// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/StackedLabel.h"

#include <QPainter>
#include <QStringList>

namespace vellmark {

StackedLabel::StackedLabel(int lineDistance, QWidget* parent)
    : QLabel(parent), lineDistance_(lineDistance) {}

// Width is the widest line plus one pixel. Height gives every line exactly lineDistance_, whatever
// the font's own line height, so three lines at a distance of 20 need 60 pixels.
QSize StackedLabel::sizeHint() const {
    const QStringList lines = text().split(u'\n');
    int width = 0;
    for (const QString& line : lines) {
        width = std::max(width, fontMetrics().horizontalAdvance(line));
    }
    const int height = static_cast<int>(lines.size() - 1) * lineDistance_ + lineDistance_;
    return {width + 1, height};
}

// Same as sizeHint, so a layout never squeezes the lines closer than their fixed distance.
QSize StackedLabel::minimumSizeHint() const {
    return sizeHint();
}

void StackedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QStringList lines = text().split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Line i gets the band from i times lineDistance_ down, one distance high, and is centred
        // vertically in it, which matches the height sizeHint asks for.
        const QRect line(0, i * lineDistance_, width(), lineDistance_);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
}

} // namespace vellmark
