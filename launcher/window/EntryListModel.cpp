#include "EntryListModel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace sarnhold {

namespace {

// Where tick and text sit within a line: the same for every line of one size,
// in every list of the program.
struct Geometry {
    QSize line;
    QRect tick;
    QRect text;
    qint64 palette = 0;
    QString font;
};

Geometry& geometry() {
    static Geometry shared;
    return shared;
}

// The ticks, by look, for the current geometry.
QHash<quint64, QPixmap>& ticks() {
    static QHash<quint64, QPixmap> shared;
    return shared;
}

} // namespace

EntryListModel::EntryListModel(std::vector<launcher::LauncherEntry>& entries, QObject* parent)
    : QAbstractListModel(parent), entries_(entries) {}

QModelIndex EntryListModel::index(int row, int column, const QModelIndex& parent) const {
    // Asked for every line whenever the view lays itself out: kept short.
    if (parent.isValid() || column != 0 || row < 0 ||
        static_cast<std::size_t>(row) >= entries_.size())
        return {};
    return createIndex(row, 0);
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const launcher::LauncherEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
    case Qt::CheckStateRole:
        return entry.marked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool EntryListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount())
        return false;
    entries_[static_cast<std::size_t>(index.row())].marked =
        value.value<Qt::CheckState>() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

void EntryListModel::replace(std::vector<launcher::LauncherEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void EntryListModel::appendFrom(const std::vector<launcher::LauncherEntry>& grown) {
    const std::size_t count = entries_.size();
    if (grown.size() <= count)
        return;
    beginInsertRows(QModelIndex(), static_cast<int>(count), static_cast<int>(grown.size() - 1));
    entries_.insert(entries_.end(), grown.begin() + static_cast<std::ptrdiff_t>(count),
                    grown.end());
    endInsertRows();
}

std::optional<std::size_t> EntryListModel::remove(std::optional<std::size_t> row) {
    if (!row || *row >= entries_.size())
        return launcher::removeListEntry(entries_, std::nullopt);
    beginRemoveRows(QModelIndex(), static_cast<int>(*row), static_cast<int>(*row));
    const auto next = launcher::removeListEntry(entries_, row);
    endRemoveRows();
    return next;
}

void EntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // The style's places for tick and text cost a text layout each time they
    // are asked for; all lines share them, so they are asked for once.
    Geometry& geometry_ = geometry();
    QHash<quint64, QPixmap>& ticks_ = ticks();
    const QString font = item.font.key();
    if (geometry_.line != item.rect.size() || geometry_.palette != item.palette.cacheKey() ||
        geometry_.font != font) {
        QStyleOptionViewItem probe = item;
        probe.rect.moveTopLeft(QPoint(0, 0));
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        geometry_.line = item.rect.size();
        geometry_.palette = item.palette.cacheKey();
        geometry_.font = font;
        geometry_.tick =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &probe, widget);
        geometry_.text = style->subElementRect(QStyle::SE_ItemViewItemText, &probe, widget)
                             .adjusted(margin, 0, -margin, 0);
        geometry_.text.setRight(probe.rect.right() - margin);
        ticks_.clear();
    }
    const QPoint origin = item.rect.topLeft();

    painter->save();
    // A plain line has no panel of its own: the view's background shows through.
    if ((item.state & (QStyle::State_Selected | QStyle::State_MouseOver)) ||
        item.backgroundBrush.style() != Qt::NoBrush ||
        (item.features & QStyleOptionViewItem::Alternate))
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);

    // Every tick of one look is the same picture: drawn once, then copied.
    const QStyle::State tickState =
        (item.state & (QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected |
                       QStyle::State_MouseOver)) |
        (item.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const quint64 key = (quint64(tickState.toInt()) << 16) | quint64(qRound(ratio * 100));
    auto found = ticks_.find(key);
    if (found == ticks_.end()) {
        QPixmap tick(geometry_.tick.size() * ratio);
        tick.setDevicePixelRatio(ratio);
        tick.fill(Qt::transparent);
        QPainter tickPainter(&tick);
        QStyleOptionViewItem check = item;
        check.rect = QRect(QPoint(0, 0), geometry_.tick.size());
        check.state = tickState;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, &tickPainter, widget);
        tickPainter.end();
        found = ticks_.insert(key, tick);
    }
    painter->drawPixmap(geometry_.tick.topLeft() + origin, *found);

    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    const bool selected = item.state & QStyle::State_Selected;
    painter->setPen(
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(item.font);
    // One line on its base line, cut at the list's edge: no layout needed.
    const QRect text = geometry_.text.translated(origin);
    const int ascent = item.fontMetrics.ascent();
    const int baseline =
        text.top() + (text.height() - ascent - item.fontMetrics.descent()) / 2 + ascent;
    painter->setClipRect(text, Qt::IntersectClip);
    painter->drawText(QPoint(text.left(), baseline), item.text);
    painter->restore();

    if (item.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(item);
        focus.rect = item.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            item.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

} // namespace sarnhold
