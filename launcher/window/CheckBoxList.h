// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list box whose lines carry check boxes, showing one list of the
// launcher's record. Besides the ticks it has at most one current line, the
// one the delete buttons remove. The current line can be moved up and down
// (Ctrl+Up and Ctrl+Down, "Nach oben" and "Nach unten" in the context menu,
// or dragged with the mouse), tick and all: the list's order is the order
// the files keep and the game start passes on.
//
// It paints only the lines in sight and keeps no per-line state of its own,
// so a list of a thousand entries opens as fast as a short one. Like a list
// box with integral height it shows whole lines only: its height is cut down
// to a whole number of lines, and it scrolls line by line. Screen readers see
// it as a list of check-box items (CheckBoxListAccessible.h).

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPixmap>

#include <unordered_map>

class QAccessibleInterface;
class QAction;
class QMenu;

namespace sarnhold {

class EntryListModel;

class CheckBoxList : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit CheckBoxList(EntryListModel* model, QWidget* parent = nullptr);
    ~CheckBoxList() override;

    EntryListModel* model() const { return model_; }
    int count() const;
    QString text(int row) const;
    // The line as shown: the entry's text, or a Workshop item's name.
    QString shownText(int row) const;
    // A Workshop item's path, for its tooltip and screen readers; else empty.
    QString description(int row) const;
    bool isTicked(int row) const;

    // The current line, or -1 for none.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);

    // Places the list in `area` (parent coordinates), as high as the whole
    // lines that fit; kept when the font or style changes.
    void placeIn(const QRect& area);

    // Where a line and its check box are, in the coordinates of viewport().
    QRect rowRect(int row) const;
    QRect tickRect(int row) const;
    int rowHeight() const;
    // The first line in sight, and how many lines the list shows at once.
    int firstVisibleRow() const;
    int visibleRows() const;
    // The line at a point of viewport(), or -1.
    int rowAt(const QPoint& point) const;
    // True when the line's text is wider than the room the list gives it.
    bool isCut(int row) const;

    // Ticks or unticks a line, as a click on its check box does.
    void toggle(int row);

    // Whether the line at `row` can move `by` lines (-1 up, +1 down).
    bool canMove(int row, int by) const;
    // Moves the line at `from` to row `to`, tick and all; it becomes the
    // current line and screen readers are told. False when nothing moved.
    bool moveRow(int from, int to);
    // Moves the current line one up (-1) or down (+1), as Ctrl+Up and
    // Ctrl+Down and the context menu do.
    bool moveCurrent(int by);
    // The context menu, its entries enabled as they apply to the current line.
    QMenu* contextMenu();
    // The row a drag under way would put its line in, or -1 when none is under way.
    int dropRow() const { return dragging_ ? dropRow_ : -1; }

    // The screen reader's object for a line, made when first asked for.
    QAccessibleInterface* accessibleRow(int row) const;

  protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Enables or disables a context menu entry, telling screen readers of a change.
    void setActionEnabled(QAction* action, bool enabled);
    void measure();
    void fitHeight();
    void updateScrollBar();
    void ensureVisible(int row);
    QRect textRect(int row) const;
    const QPixmap& tick(bool checked, bool active) const;

    void announceTicks(int first, int last);
    void announceCurrent();
    void announceMove(int first, int last);
    void endDrag();
    int dropRowAt(const QPoint& point) const;
    void forgetAccessibleRows();

    EntryListModel* model_;
    int current_ = -1;
    int rowHeight_ = 0;
    QSize tickSize_;
    QRect area_; // the room given by placeIn(); empty when never placed
    QMenu* menu_ = nullptr;
    QAction* upAction_ = nullptr;
    QAction* downAction_ = nullptr;
    // A press on a line's text may become a drag of that line.
    int dragRow_ = -1;
    QPoint dragStart_;
    bool dragging_ = false;
    int dropRow_ = -1;
    mutable std::unordered_map<int, QAccessible::Id> accessibleRows_;
};

// Lets screen readers see every CheckBoxList; installed once, before the first
// list is shown.
void installCheckBoxListAccessibility();

} // namespace sarnhold
