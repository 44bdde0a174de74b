// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One list of the launcher's record as an item model: the entries stay in the
// record, a toggled tick is written straight back, and every change is
// announced, so the window never holds a second copy that could drift from
// what gets saved.

#include "launcher/core/LauncherSettings.h"

#include <QAbstractListModel>

#include <string>
#include <unordered_map>
#include <vector>

namespace sarnhold {

class EntryListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    EntryListModel(std::vector<launcher::LauncherEntry>& entries, QObject* parent = nullptr);

    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    std::vector<launcher::LauncherEntry>& entries() { return entries_; }

    // Lets the list show a Workshop item (an entry holding its folder's path)
    // by the name in its meta.cpp or mod.cpp, else by its number, and a
    // Creator DLC (an entry holding its folder's name) by the DLC's name; the
    // path (the DLC's folder) becomes its tooltip and its description for
    // screen readers.
    void setNamesWorkshopItems(bool names) { namesWorkshopItems_ = names; }
    // The line's text as the list shows it (Qt::DisplayRole).
    QString shownText(int row) const;
    // The Workshop item's path, a Creator DLC's folder, or empty for any other
    // line (Qt::ToolTipRole and Qt::AccessibleDescriptionRole).
    QString itemPath(int row) const;

    // Replaces every entry, e.g. after loading.
    void replace(std::vector<launcher::LauncherEntry> entries);
    // Appends the entries of `grown` beyond the current count; `grown` must
    // start with the current entries.
    void appendFrom(const std::vector<launcher::LauncherEntry>& grown);
    // Removes the entry at `row` through the list rules; returns the row that
    // becomes current, or none.
    std::optional<std::size_t> remove(std::optional<std::size_t> row);
    // Moves the entry at `from`, tick and all, to row `to`; the entries
    // between close up behind it. The list's order is the order the files
    // keep and the game start passes on. False, changing nothing, when either
    // row is outside the list or both are the same.
    bool move(int from, int to);

  private:
    std::vector<launcher::LauncherEntry>& entries_;
    bool namesWorkshopItems_ = false;
    // Names read so far, by entry text: each item's files are read once, when
    // its line is first shown.
    mutable std::unordered_map<std::string, QString> names_;
};

} // namespace sarnhold
