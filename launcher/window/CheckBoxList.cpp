#include "CheckList.h"

#include "EntryListModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <utility>
#include <vector>

namespace sarnhold {

namespace {

constexpr int kMargin = 2; // between the edge, the check box and the text

} // namespace

CheckList::CheckList(EntryListModel* model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    measure();

    const auto reshaped = [this] {
        if (current_ >= count())
            current_ = -1;
        updateScrollBar();
        viewport()->update();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, [this, reshaped] {
        current_ = -1;
        reshaped();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, reshaped);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, reshaped);
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { viewport()->update(); });
}

int CheckList::count() const {
    return model_->rowCount();
}

void CheckList::measure() {
    tickSize_ = QSize(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
                      style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
    rowHeight_ = std::max(fontMetrics().height(), tickSize_.height()) + 2;
}

int CheckList::rowHeight() const {
    return rowHeight_;
}

QRect CheckList::rowRect(int row) const {
    return QRect(0, row * rowHeight() - verticalScrollBar()->value(), viewport()->width(),
                 rowHeight());
}

QRect CheckList::tickRect(int row) const {
    const QRect line = rowRect(row);
    return QRect(
        QPoint(line.left() + kMargin, line.top() + (line.height() - tickSize_.height()) / 2),
        tickSize_);
}

void CheckList::setCurrentRow(int row) {
    current_ = row >= 0 && row < count() ? row : -1;
    if (current_ >= 0)
        ensureVisible(current_);
    viewport()->update();
}

void CheckList::toggle(int row) {
    if (row < 0 || row >= count())
        return;
    const QModelIndex index = model_->index(row);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void CheckList::updateScrollBar() {
    const int content = count() * rowHeight();
    const int page = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, content - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(rowHeight());
}

void CheckList::ensureVisible(int row) {
    const int top = row * rowHeight();
    const int bottom = top + rowHeight();
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

const QPixmap& CheckList::tick(bool checked, bool active) const {
    // The pictures are shared by every list of the program: one look, one picture.
    struct Key {
        bool checked, active;
        QSize size;
        qreal ratio;
        const QStyle* style;
        qint64 palette;
        bool operator==(const Key&) const = default;
    };
    static std::vector<std::pair<Key, QPixmap>> pictures;
    const Key key{checked, active, tickSize_, devicePixelRatioF(), style(), palette().cacheKey()};
    for (const auto& [known, picture] : pictures) {
        if (known == key)
            return picture;
    }
    if (pictures.size() >= 16)
        pictures.clear();
    QPixmap picture(key.size * key.ratio);
    picture.setDevicePixelRatio(key.ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = QRect(QPoint(0, 0), key.size);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    if (active)
        option.state |= QStyle::State_Active;
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, this);
    painter.end();
    pictures.emplace_back(key, picture);
    return pictures.back().second;
}

void CheckList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int height = rowHeight();
    const int offset = verticalScrollBar()->value();
    const QRect area = event->rect();
    const int first = std::max(0, (area.top() + offset) / height);
    const int last = std::min(count() - 1, (area.bottom() + offset) / height);
    const bool active = isActiveWindow();
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                       : active     ? QPalette::Active
                                                    : QPalette::Inactive;
    const QFontMetrics metrics = fontMetrics();
    const auto& entries = model_->entries();

    for (int row = first; row <= last; ++row) {
        const launcher::LauncherEntry& entry = entries[static_cast<std::size_t>(row)];
        const QRect line = rowRect(row);
        const bool current = row == current_;
        if (current)
            painter.fillRect(line, palette().brush(group, QPalette::Highlight));

        const QRect box = tickRect(row);
        painter.drawPixmap(box.topLeft(), tick(entry.marked, active));

        // One line of text on its base line, cut at the list's edge.
        const QRect text(box.right() + 1 + 2 * kMargin, line.top(),
                         line.right() - box.right() - 2 * kMargin, line.height());
        painter.setPen(
            palette().color(group, current ? QPalette::HighlightedText : QPalette::Text));
        painter.save();
        painter.setClipRect(text);
        const int baseline = text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(
            QPoint(text.left(), baseline),
            QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
        painter.restore();

        if (current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = line;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = palette().color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void CheckList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const int row = (at.y() + verticalScrollBar()->value()) / rowHeight();
    if (at.y() < 0 || row >= count())
        return;
    setCurrentRow(row);
    if (tickRect(row).contains(at))
        toggle(row);
}

void CheckList::keyPressEvent(QKeyEvent* event) {
    const int rows = count();
    if (rows == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int page = std::max(1, viewport()->height() / rowHeight());
    const int from = current_ < 0 ? 0 : current_;
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrentRow(current_ < 0 ? 0 : std::max(0, from - 1));
        break;
    case Qt::Key_Down:
        setCurrentRow(current_ < 0 ? 0 : std::min(rows - 1, from + 1));
        break;
    case Qt::Key_PageUp:
        setCurrentRow(std::max(0, from - page));
        break;
    case Qt::Key_PageDown:
        setCurrentRow(std::min(rows - 1, from + page));
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(rows - 1);
        break;
    case Qt::Key_Space:
        toggle(current_);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CheckList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void CheckList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CheckList::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CheckList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        measure();
        updateScrollBar();
        viewport()->update();
        break;
    case QEvent::ActivationChange:
        viewport()->update();
        break;
    default:
        break;
    }
}

} // namespace sarnhold
