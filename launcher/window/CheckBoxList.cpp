// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckBoxList.h"

#include "CheckBoxListAccessible.h"
#include "EntryListModel.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include <algorithm>
#include <utility>
#include <vector>

namespace sarnhold {

namespace {

constexpr int kMargin = 2; // between the edge, the check box and the text

} // namespace

// measure() runs before anything else sizes the list, since rowHeight_ starts at 0 and
// visibleRows, fitHeight, rowAt and dropRowAt divide by it.
CheckBoxList::CheckBoxList(EntryListModel* model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model) {
    installCheckBoxListAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    measure();

    // Shared by reset, insertion and removal. A current line past the new end is dropped, the
    // scroll range is recounted for the new number of lines, and everything is repainted.
    const auto reshaped = [this] {
        if (current_ >= count())
            current_ = -1;
        updateScrollBar();
        viewport()->update();
    };
    // After a reset every row may hold another entry. So the current line is cleared and every
    // row's screen reader object is deleted before the shared steps run.
    connect(model_, &QAbstractItemModel::modelReset, this, [this, reshaped] {
        current_ = -1;
        forgetAccessibleRows();
        reshaped();
    });
    // Each inserted row gets its own ObjectCreated notice, sent only while an assistive tool is
    // listening; accessibleRow makes the object on the way.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this, reshaped](const QModelIndex&, int first, int last) {
                reshaped();
                // New lines are only ever appended: the objects of the others stay right.
                if (!QAccessible::isActive())
                    return;
                for (int row = first; row <= last; ++row) {
                    QAccessibleEvent created(accessibleRow(row), QAccessible::ObjectCreated);
                    QAccessible::updateAccessibility(&created);
                }
            });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this, reshaped] {
        // Lines after the removed one moved up: their screen reader objects
        // would name the wrong entries now.
        forgetAccessibleRows();
        reshaped();
        if (QAccessible::isActive()) {
            QAccessibleEvent changed(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&changed);
        }
    });
    // Qt's destination is the row the moved lines are put before. Moving row 2 down below row 5
    // gives start 2, end 2, destination 6. Moving row 5 up to row 2 gives start 5, destination 2.
    // Both times rows 2 to 5 are announced.
    connect(model_, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int destination) {
                // Every line from the old place to the new one shows another
                // entry now; each keeps its screen reader object, which is
                // told its new name and tick.
                viewport()->update();
                announceMove(std::min(start, destination), std::max(end, destination - 1));
            });
    // A change of ticks repaints the whole viewport and tells screen readers the tick state of
    // each changed row.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                viewport()->update();
                announceTicks(first.row(), last.row());
            });
}

// The registered row objects are deleted with the list, since each was made with a pointer to it.
CheckBoxList::~CheckBoxList() {
    forgetAccessibleRows();
}

int CheckBoxList::count() const {
    return model_->rowCount();
}

QString CheckBoxList::text(int row) const {
    if (row < 0 || row >= count())
        return {};
    const std::string& text = model_->entries()[static_cast<std::size_t>(row)].text;
    // A CR that came with the entry from its file shows as the pilcrow, the
    // mark messages use for a line break in a name.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .replace(QChar(u'\r'), QChar(u'\u00B6'));
}

QString CheckBoxList::shownText(int row) const {
    return model_->shownText(row);
}

QString CheckBoxList::description(int row) const {
    return model_->itemPath(row);
}

bool CheckBoxList::isTicked(int row) const {
    return row >= 0 && row < count() && model_->entries()[static_cast<std::size_t>(row)].marked;
}

// A line is as tall as the taller of a font line and the check box, plus two pixels. A 16 pixel
// font and a 13 pixel box give 18.
void CheckBoxList::measure() {
    tickSize_ = QSize(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
                      style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
    rowHeight_ = std::max(fontMetrics().height(), tickSize_.height()) + 2;
}

void CheckBoxList::placeIn(const QRect& area) {
    area_ = area;
    fitHeight();
}

// Before placeIn there is no area, and the widget is left alone. Otherwise the height is cut to
// whole lines, keeping at least one. With an area 100 high, a frame of 1 on each side and lines of
// 18, (100 - 2) / 18 gives 5 lines and a height of 92.
void CheckBoxList::fitHeight() {
    if (area_.isEmpty())
        return;
    const int frame = 2 * frameWidth();
    const int lines = std::max(1, (area_.height() - frame) / rowHeight());
    setGeometry(area_.x(), area_.y(), area_.width(), frame + lines * rowHeight());
}

int CheckBoxList::rowHeight() const {
    return rowHeight_;
}

int CheckBoxList::firstVisibleRow() const {
    return verticalScrollBar()->value();
}

// At least one, so paging and ensureVisible still move in a viewport lower than a line.
int CheckBoxList::visibleRows() const {
    return std::max(1, viewport()->height() / rowHeight());
}

QRect CheckBoxList::rowRect(int row) const {
    return QRect(0, (row - firstVisibleRow()) * rowHeight(), viewport()->width(), rowHeight());
}

QRect CheckBoxList::tickRect(int row) const {
    const QRect line = rowRect(row);
    return QRect(
        QPoint(line.left() + kMargin, line.top() + (line.height() - tickSize_.height()) / 2),
        tickSize_);
}

QRect CheckBoxList::textRect(int row) const {
    const QRect line = rowRect(row);
    // The text starts after the margin, the box and a double margin. With a 13 pixel box that is 2
    // + 13 + 4 = 19 pixels from the left, and its width never goes below zero.
    const int left = kMargin + tickSize_.width() + 2 * kMargin;
    return QRect(left, line.top(), std::max(0, line.width() - left - kMargin), line.height());
}

// Points left or right of the viewport, or above it, give -1, as does a line past the last entry.
int CheckBoxList::rowAt(const QPoint& point) const {
    if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return -1;
    const int row = firstVisibleRow() + point.y() / rowHeight();
    return row < count() ? row : -1;
}

bool CheckBoxList::isCut(int row) const {
    return fontMetrics().horizontalAdvance(shownText(row)) > textRect(row).width();
}

// A row out of range clears the current line. Screen readers hear only a real change, so clicking
// the current line again says nothing; the repaint happens either way.
void CheckBoxList::setCurrentRow(int row) {
    const int before = current_;
    current_ = row >= 0 && row < count() ? row : -1;
    if (current_ >= 0)
        ensureVisible(current_);
    viewport()->update();
    if (current_ != before)
        announceCurrent();
}

// The tick is flipped through the model's CheckStateRole rather than in the entry itself.
// Repainting and the screen reader notice are left to the dataChanged handler connected in the
// constructor.
void CheckBoxList::toggle(int row) {
    if (row < 0 || row >= count())
        return;
    const QModelIndex index = model_->index(row);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// False whenever there is no current line (-1), which disables both menu entries, and false for a
// move of zero lines.
bool CheckBoxList::canMove(int row, int by) const {
    return row >= 0 && row < count() && row + by >= 0 && row + by < count() && by != 0;
}

// When the model refuses the move, the current line and the view stay as they were.
bool CheckBoxList::moveRow(int from, int to) {
    if (!model_->move(from, to))
        return false;
    // The entry stays the current line wherever it went, and a screen reader
    // hears it at its new place.
    current_ = to;
    ensureVisible(current_);
    viewport()->update();
    announceCurrent();
    return true;
}

bool CheckBoxList::moveCurrent(int by) {
    return canMove(current_, by) && moveRow(current_, current_ + by);
}

// Built on the first call as a child of the list and kept. The enabled states are set again at
// every call, since the current line may have changed since the last showing.
QMenu* CheckBoxList::contextMenu() {
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->setObjectName("Kontextmenü");
        upAction_ = menu_->addAction(QStringLiteral("Nach oben"));
        upAction_->setObjectName("nachOben");
        downAction_ = menu_->addAction(QStringLiteral("Nach unten"));
        downAction_->setObjectName("nachUnten");
        // Shown beside the entries; the keys themselves are the list's own.
        for (QAction* action : {upAction_, downAction_})
            action->setShortcutContext(Qt::WidgetShortcut);
        upAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
        downAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
        connect(upAction_, &QAction::triggered, this, [this] { moveCurrent(-1); });
        connect(downAction_, &QAction::triggered, this, [this] { moveCurrent(1); });
    }
    setActionEnabled(upAction_, canMove(current_, -1));
    setActionEnabled(downAction_, canMove(current_, 1));
    return menu_;
}

// An unchanged state returns at once, so screen readers hear only real changes.
void CheckBoxList::setActionEnabled(QAction* action, bool enabled) {
    if (action->isEnabled() == enabled)
        return;
    action->setEnabled(enabled);
    // A screen reader that stays running keeps what it learnt of the menu's
    // entries at their first showing: the change is told to it. The entry's
    // accessible object exists only once an assistive tool has asked for it.
    if (QAccessibleInterface* item = QAccessible::queryAccessibleInterface(action)) {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void CheckBoxList::updateScrollBar() {
    // The scroll bar counts lines, so the list never stops between two of them.
    const int shown = visibleRows();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, count() - shown));
    bar->setPageStep(shown);
    bar->setSingleStep(1);
}

// Scrolls as little as possible: a row above the top becomes the top line, and one below the
// bottom becomes the bottom line. With 10 lines in sight at value 0, row 12 sets the value to 3.
void CheckBoxList::ensureVisible(int row) {
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + visibleRows())
        bar->setValue(row - visibleRows() + 1);
}

// The key holds everything that changes the picture. Beyond 16 pictures the cache is emptied
// rather than trimmed. Because adding may clear or reallocate the vector, the reference returned
// is good only until the next call, and paintEvent draws it at once.
const QPixmap& CheckBoxList::tick(bool checked, bool active) const {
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
    // The pixmap is made in device pixels and tagged with the ratio, so it draws at the box's
    // logical size and stays sharp on high-density screens.
    QPixmap picture(key.size * key.ratio);
    picture.setDevicePixelRatio(key.ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionViewItem option;
    option.initFrom(this);
    // A style that animates check boxes (the Windows Vista style does) keeps
    // one animation per style object and paints whatever that animation last
    // showed. Every line is a check box of its own, and this picture stands
    // for many lines: it must carry no identity, only its state.
    option.styleObject = nullptr;
    option.rect = QRect(QPoint(0, 0), key.size);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    if (active)
        option.state |= QStyle::State_Active;
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, nullptr);
    painter.end();
    pictures.emplace_back(key, picture);
    return pictures.back().second;
}

void CheckBoxList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int height = rowHeight();
    const int top = firstVisibleRow();
    const QRect area = event->rect();
    const int first = std::max(0, top + area.top() / height);
    const int last = std::min(count() - 1, top + area.bottom() / height);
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

        // One line of text on its base line; a text too long for the list
        // ends in "…" and shows whole in its tooltip.
        const QRect room = textRect(row);
        QString shown = shownText(row);
        if (metrics.horizontalAdvance(shown) > room.width())
            shown = metrics.elidedText(shown, Qt::ElideRight, room.width());
        painter.setPen(
            palette().color(group, current ? QPalette::HighlightedText : QPalette::Text));
        // The font line is centred in the line's room, and the text is set on its base line, the
        // ascent below the font line's top.
        const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPoint(room.left(), baseline), shown);

        if (current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = line;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = palette().color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

    // Where a dragged line would go: a bar on the edge of the line it would
    // take the place of, on the side it comes from.
    if (dragging_ && dropRow_ >= 0 && dropRow_ != dragRow_) {
        const QRect target = rowRect(dropRow_);
        // The bar goes on the bottom edge of the target when the line moves down and on its top
        // edge when it moves up, two pixels high.
        const int y = dropRow_ > dragRow_ ? target.bottom() - 1 : target.top();
        painter.fillRect(QRect(0, y, viewport()->width(), 2),
                         palette().brush(group, QPalette::Text));
    }
}

// Every tooltip event is taken here, so the scroll area shows none of its own, and when a line has
// nothing to show an earlier tip is hidden. The tip is bound to the line's rectangle, so it goes
// when the mouse leaves that line.
bool CheckBoxList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        // A Workshop item shows its path, a cut line its whole text.
        const QString path = row >= 0 ? description(row) : QString();
        const bool cut = row >= 0 && isCut(row);
        if (!path.isEmpty() || cut) {
            // A cut line without a path gives the whole text, a cut line with a path gives the
            // text above the path, and a path alone gives just the path.
            const QString tip = path.isEmpty() ? shownText(row)
                                : cut          ? shownText(row) + QLatin1Char('\n') + path
                                               : path;
            QToolTip::showText(help->globalPos(), tip, viewport(), rowRect(row));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Other buttons go to the scroll area. A left press makes the line current. On its check box it
// ticks or unticks and starts no drag; elsewhere it only notes where a drag could begin.
void CheckBoxList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at);
    if (row < 0)
        return;
    setCurrentRow(row);
    if (tickRect(row).contains(at)) {
        toggle(row);
        return;
    }
    dragRow_ = row;
    dragStart_ = at;
}

// With y at -5 the offset is 0, and far below the list it is the last line in sight. The result is
// then held between 0 and the last entry, so it is 0 for an empty list.
int CheckBoxList::dropRowAt(const QPoint& point) const {
    // Above the lines in sight is the first of them, below them the last.
    const int offset = point.y() < 0 ? 0 : std::min(point.y() / rowHeight(), visibleRows() - 1);
    return std::clamp(firstVisibleRow() + offset, 0, std::max(0, count() - 1));
}

void CheckBoxList::mouseMoveEvent(QMouseEvent* event) {
    if (dragRow_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // Until the mouse has gone the system's drag distance from the press, nothing happens, so a
    // plain click never counts as a drag.
    if (!dragging_) {
        if ((at - dragStart_).manhattanLength() < QApplication::startDragDistance())
            return;
        dragging_ = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    // Held beyond an edge, the list scrolls on by a line per move.
    QScrollBar* bar = verticalScrollBar();
    if (at.y() < 0)
        bar->setValue(bar->value() - 1);
    else if (at.y() >= viewport()->height())
        bar->setValue(bar->value() + 1);
    dropRow_ = dropRowAt(at);
    viewport()->update();
}

// endDrag clears the bar, the cursor and the drag state before the move, and a press released
// without ever dragging moves nothing.
void CheckBoxList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || dragRow_ < 0) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const bool dropped = dragging_;
    const int from = dragRow_;
    const int to = dropRowAt(event->position().toPoint());
    endDrag();
    if (dropped)
        moveRow(from, to);
}

void CheckBoxList::endDrag() {
    if (dragging_)
        viewport()->unsetCursor();
    dragging_ = false;
    dragRow_ = -1;
    dropRow_ = -1;
    viewport()->update();
}

// From the mouse, the line under the pointer becomes current and the menu opens at the pointer.
// With no current line, a keyboard request opens it at the viewport's top-left corner.
void CheckBoxList::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const int row = rowAt(viewport()->mapFromGlobal(at));
        if (row >= 0)
            setCurrentRow(row);
    } else if (current_ >= 0) {
        // From the keyboard the menu opens below the current line.
        ensureVisible(current_);
        at = viewport()->mapToGlobal(rowRect(current_).bottomLeft());
    } else {
        at = viewport()->mapToGlobal(QPoint(0, 0));
    }
    contextMenu()->exec(at);
    // Back in the list, the screen reader names the line where it now stands.
    setFocus(Qt::PopupFocusReason);
    event->accept();
}

// An empty list leaves every key to the scroll area, so the cases below can rely on there being at
// least one row.
void CheckBoxList::keyPressEvent(QKeyEvent* event) {
    const int rows = count();
    if (rows == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (dragging_ && event->key() == Qt::Key_Escape) {
        endDrag();
        event->accept();
        return;
    }
    // The keypad flag is masked out, so Ctrl with the keypad arrows moves the line too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        moveCurrent(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    const int page = visibleRows();
    // Without a current line, Up and Down pick the first line and the page keys count from row 0.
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

// A new height changes how many lines are in sight, and with it the scroll range.
void CheckBoxList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

// The repaint shows the focus frame, and the current line is announced as the one in focus.
void CheckBoxList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    announceCurrent();
}

void CheckBoxList::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// Style and font set the check box size and the line height, so the list is measured again, cut to
// whole lines and its range recounted. A change of activation only repaints, for the active or
// inactive colours and check box pictures.
void CheckBoxList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        measure();
        fitHeight();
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

// The map keeps each row's registration id, and a known row's object is looked up by it. For a new
// row an object is made and registered. The map is mutable so this const method can fill it.
QAccessibleInterface* CheckBoxList::accessibleRow(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    if (const auto known = accessibleRows_.find(row); known != accessibleRows_.end())
        return QAccessible::accessibleInterface(known->second);
    auto* made = new CheckBoxRowAccessible(const_cast<CheckBoxList*>(this), row);
    accessibleRows_.emplace(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Each registered object is deleted and the map emptied; rows asked for later get fresh objects.
void CheckBoxList::forgetAccessibleRows() {
    for (const auto& [row, id] : accessibleRows_)
        QAccessible::deleteAccessibleInterface(id);
    accessibleRows_.clear();
}

// Rows are held between 0 and the last entry. Each gets a checked-state change, its object made if
// a screen reader had not asked for it yet.
void CheckBoxList::announceTicks(int first, int last) {
    if (!QAccessible::isActive())
        return;
    for (int row = std::max(0, first); row <= last && row < count(); ++row) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(accessibleRow(row), changed);
        QAccessible::updateAccessibility(&event);
    }
}

void CheckBoxList::announceMove(int first, int last) {
    if (!QAccessible::isActive())
        return;
    // Only objects a screen reader has already met need telling.
    for (int row = std::max(0, first); row <= last && row < count(); ++row) {
        if (!accessibleRows_.contains(row))
            continue;
        QAccessibleInterface* line = accessibleRow(row);
        QAccessibleEvent named(line, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent described(line, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent ticked(line, changed);
        QAccessible::updateAccessibility(&ticked);
    }
}

// Nothing is said when there is no current line. The focus notice goes out only while the list has
// focus; the selection notice always goes out.
void CheckBoxList::announceCurrent() {
    if (!QAccessible::isActive() || current_ < 0)
        return;
    QAccessibleInterface* row = accessibleRow(current_);
    if (hasFocus()) {
        QAccessibleEvent focus(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleEvent selection(row, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
}

} // namespace sarnhold
