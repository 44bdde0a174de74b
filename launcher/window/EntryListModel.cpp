// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryListModel.h"

#include "launcher/core/CreatorDlc.h"
#include "launcher/core/Workshop.h"

#include <QDir>

#include <algorithm>

namespace sarnhold {

// Holds a reference to the record's vector, not a copy: the vector must outlive the model, and
// changes made to it other than through this model are announced to no view.
EntryListModel::EntryListModel(std::vector<launcher::LauncherEntry>& entries, QObject* parent)
    : QAbstractListModel(parent), entries_(entries) {}

QModelIndex EntryListModel::index(int row, int column, const QModelIndex& parent) const {
    // Asked for every line whenever the view lays itself out: kept short.
    if (parent.isValid() || column != 0 || row < 0 ||
        static_cast<std::size_t>(row) >= entries_.size())
        return {};
    // Only column 0 exists; the index carries just its row, and the entry is looked up by that row
    // each time.
    return createIndex(row, 0);
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    // rowCount with its default parent is the entry count, so an index left from before a removal
    // gets no data.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const launcher::LauncherEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return shownText(index.row());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString path = itemPath(index.row());
        // An empty path gives an invalid QVariant, so ordinary lines get neither a tooltip nor a
        // description.
        return path.isEmpty() ? QVariant() : QVariant(path);
    }
    case Qt::CheckStateRole:
        return entry.marked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

QString EntryListModel::shownText(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const std::string& text = entries_[static_cast<std::size_t>(row)].text;
    // A CR that came with the entry from its file shows as the pilcrow, the
    // mark messages use for a line break in a name.
    const QString plain = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                              .replace(QChar(u'\r'), QChar(u'\u00B6'));
    // Without Workshop naming the text is shown as it stands apart from the CR replacement, and
    // nothing is cached.
    if (!namesWorkshopItems_)
        return plain;
    // The cache is keyed by the raw entry text, so lines with the same text share one lookup;
    // replace() empties it.
    if (const auto known = names_.find(text); known != names_.end())
        return known->second;
    QString shown = plain;
    // A Creator DLC folder is checked before a Workshop number, so a text matching both shows the
    // DLC's name; matching neither, the plain text is shown.
    if (const std::optional<launcher::CreatorDlc> dlc = launcher::creatorDlcOfFolder(text)) {
        shown = QString::fromUtf8(dlc->name.data(), static_cast<qsizetype>(dlc->name.size()));
    } else if (const std::optional<std::string> number = launcher::workshopItemNumber(text)) {
        const std::optional<std::string> name = launcher::readModName(text);
        // When no mod name can be read from the item's files, its number is shown instead.
        shown = QString::fromStdString(name ? *name : *number);
    }
    names_.emplace(text, shown);
    return shown;
}

QString EntryListModel::itemPath(int row) const {
    if (!namesWorkshopItems_ || row < 0 || row >= rowCount())
        return {};
    const std::string& text = entries_[static_cast<std::size_t>(row)].text;
    // A Creator DLC gets a sentence naming its folder, a Workshop item its path with native
    // separators, and any other line an empty text.
    if (launcher::creatorDlcOfFolder(text))
        return QStringLiteral("Creator-DLC im Spielordner: %1")
            .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!launcher::workshopItemNumber(text))
        return {};
    return QDir::toNativeSeparators(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool EntryListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount())
        return false;
    // Any check state other than Checked, PartiallyChecked included, clears the mark.
    entries_[static_cast<std::size_t>(index.row())].marked =
        value.value<Qt::CheckState>() == Qt::Checked;
    // Only the check role is announced, so views need not fetch the line's text again.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The same flags for every line; ItemIsUserCheckable lets the view toggle the tick through
    // setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

void EntryListModel::replace(std::vector<launcher::LauncherEntry> entries) {
    // A reset rather than row signals, since the whole vector changes; the cache is emptied before
    // endResetModel so views refilling afterwards read fresh names.
    beginResetModel();
    names_.clear();
    entries_ = std::move(entries);
    endResetModel();
}

void EntryListModel::appendFrom(const std::vector<launcher::LauncherEntry>& grown) {
    const std::size_t count = entries_.size();
    // A grown list no longer than the current one changes nothing; with 3 current entries and 5 in
    // grown, rows 3 and 4 are inserted.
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
    // An absent or out-of-range row was passed on as none, with no row announced; here exactly one
    // row is announced around the removal.
    beginRemoveRows(QModelIndex(), static_cast<int>(*row), static_cast<int>(*row));
    const auto next = launcher::removeListEntry(entries_, row);
    endRemoveRows();
    return next;
}

bool EntryListModel::move(int from, int to) {
    const int count = rowCount();
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return false;
    // Qt names the place before which the line lands: one further down than
    // its new row when it moves down.
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to))
        return false;
    const auto first = entries_.begin();
    // Moving down, from 1 to 3 on a,b,c,d,e rotates positions 1 to 3 left by one, giving
    // a,c,d,b,e; moving up, from 3 to 1 rotates them right, giving a,d,b,c,e.
    if (to > from)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    endMoveRows();
    return true;
}

} // namespace sarnhold
