#include "EntryListModel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

namespace sarnhold {

EntryListModel::EntryListModel(std::vector<launcher::LauncherEntry>& entries, QObject* parent)
    : QAbstractListModel(parent), entries_(entries) {}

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

    painter->save();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);

    // Every tick of one look is the same picture: drawn once, then copied.
    const QRect checkRect =
        style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    QStyle::State checkState =
        (item.state & ~QStyle::State_HasFocus) |
        (item.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("sarnhold-tick-%1-%2x%3-%4-%5")
                            .arg(int(checkState))
                            .arg(checkRect.width())
                            .arg(checkRect.height())
                            .arg(ratio)
                            .arg(item.palette.cacheKey());
    QPixmap tick;
    if (!QPixmapCache::find(key, &tick)) {
        tick = QPixmap(checkRect.size() * ratio);
        tick.setDevicePixelRatio(ratio);
        tick.fill(Qt::transparent);
        QPainter tickPainter(&tick);
        QStyleOptionViewItem check = item;
        check.rect = QRect(QPoint(0, 0), checkRect.size());
        check.state = checkState;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, &tickPainter, widget);
        tickPainter.end();
        QPixmapCache::insert(key, tick);
    }
    painter->drawPixmap(checkRect.topLeft(), tick);

    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    const bool selected = item.state & QStyle::State_Selected;
    painter->setPen(
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(item.font);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                           .adjusted(margin, 0, -margin, 0);
    // A text wider than the list is cut at its edge.
    painter->save();
    painter->setClipRect(text, Qt::IntersectClip);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
    painter->restore();

    if (item.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(item);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &item, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            item.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

} // namespace sarnhold
