#pragma once
// Shows one list of the launcher's record in a list view, one line per entry
// with its tick. The entries stay in the record: the model reads them when a
// line is painted and writes a toggled tick straight back, so the window never
// holds a second copy that could drift from what gets saved.

#include "launcher/core/LauncherSettings.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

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

    // Replaces every entry, e.g. after loading.
    void replace(std::vector<launcher::LauncherEntry> entries);
    // Appends the entries of `grown` beyond the current count; `grown` must
    // start with the current entries.
    void appendFrom(const std::vector<launcher::LauncherEntry>& grown);
    // Removes the entry at `row` through the list rules; returns the row that
    // becomes current, or none.
    std::optional<std::size_t> remove(std::optional<std::size_t> row);

  private:
    std::vector<launcher::LauncherEntry>& entries_;
};

// Paints a line of a list: its tick and its text on one line. Lighter than the
// general delegate, which lays each text out for wrapping and icons that these
// lists never have; a long list then opens nearly as fast as an empty one.
class EntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
};

} // namespace sarnhold
