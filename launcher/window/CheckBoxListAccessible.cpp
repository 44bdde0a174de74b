// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckBoxListAccessible.h"

#include "CheckBoxList.h"

#include <QWidget>

namespace sarnhold {

namespace {

// Qt asks this factory for an interface to each object it meets; anything but a CheckBoxList gets
// nullptr, which leaves that object to Qt's other interfaces.
QAccessibleInterface* makeAccessible(const QString&, QObject* object) {
    if (auto* list = qobject_cast<CheckBoxList*>(object))
        return new CheckBoxListAccessible(list);
    return nullptr;
}

} // namespace

void installCheckBoxListAccessibility() {
    // The function-local static runs the lambda only once, so calling this again does not register
    // the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
}

CheckBoxListAccessible::CheckBoxListAccessible(CheckBoxList* list)
    : QAccessibleWidget(list, QAccessible::List) {}

CheckBoxList* CheckBoxListAccessible::list() const {
    // The constructor hands only a CheckBoxList to QAccessibleWidget, so the widget can be cast
    // back statically.
    return static_cast<CheckBoxList*>(widget());
}

int CheckBoxListAccessible::childCount() const {
    // One child for each line of the list, however many of them are scrolled out of view.
    return list()->count();
}

QAccessibleInterface* CheckBoxListAccessible::child(int index) const {
    // Every child comes from the list's accessibleRow, which is what indexOfChild relies on when
    // it recognises a child.
    return list()->accessibleRow(index);
}

int CheckBoxListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Only the lines are children; their objects come from accessibleRow().
    const auto* row = dynamic_cast<const CheckBoxRowAccessible*>(child);
    // A row object of another list, or one whose row lies past the count after lines were removed,
    // gives -1 rather than a stale index.
    return row && row->list() == list() && row->isValid() ? row->row() : -1;
}

QAccessibleInterface* CheckBoxListAccessible::childAt(int x, int y) const {
    // Qt passes screen coordinates, while rowAt works in the viewport's coordinates, so the point
    // is mapped first.
    const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
    return list()->accessibleRow(list()->rowAt(at));
}

QAccessibleInterface* CheckBoxListAccessible::focusChild() const {
    // While the focus is elsewhere no line counts as focused, although the list still has a
    // current row.
    if (!list()->hasFocus())
        return nullptr;
    return list()->accessibleRow(list()->currentRow());
}

CheckBoxRowAccessible::CheckBoxRowAccessible(CheckBoxList* list, int row)
    : list_(list), row_(row) {}

bool CheckBoxRowAccessible::isValid() const {
    // The QPointer turns null when the list is destroyed, so a row object that outlives its list
    // reports itself invalid; a row at or past the count is invalid too.
    return list_ && row_ >= 0 && row_ < list_->count();
}

QWindow* CheckBoxRowAccessible::window() const {
    // The native handle of the list's top-level window; null once the list is gone.
    return list_ ? list_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CheckBoxRowAccessible::parent() const {
    // Qt answers with the list's own interface, which the factory above makes a
    // CheckBoxListAccessible.
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
}

QString CheckBoxRowAccessible::text(QAccessible::Text kind) const {
    if (!isValid())
        return {};
    // The whole text, also where the list shows it cut.
    if (kind == QAccessible::Name)
        return list_->shownText(row_);
    if (kind == QAccessible::Description)
        return list_->description(row_);
    return {};
}

QRect CheckBoxRowAccessible::rect() const {
    if (!isValid())
        return {};
    const QRect line = list_->rowRect(row_);
    return QRect(list_->viewport()->mapToGlobal(line.topLeft()), line.size());
}

QAccessible::State CheckBoxRowAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.checkable = true;
    // With checkable always set, an unticked line is reported as an unchecked check box rather
    // than left unmentioned.
    state.checked = list_->isTicked(row_);
    state.selectable = true;
    state.focusable = true;
    const bool current = list_->currentRow() == row_;
    // Selection follows the current row alone; focus also needs the list to hold the focus, the
    // same rule focusChild uses.
    state.selected = current;
    state.focused = current && list_->hasFocus();
    const int first = list_->firstVisibleRow();
    // A line outside the visible range is offscreen but not invisible; invisible is set only when
    // the whole list is hidden. With first 10 and 5 visible rows, rows 10 to 14 are on screen and
    // row 15 is offscreen.
    if (row_ < first || row_ >= first + list_->visibleRows() || !list_->isVisible()) {
        state.invisible = !list_->isVisible();
        state.offscreen = true;
    }
    if (!list_->isEnabled())
        state.disabled = true;
    return state;
}

void* CheckBoxRowAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Only the action interface is offered; every other interface type gets nullptr.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList CheckBoxRowAccessible::actionNames() const {
    return {toggleAction()};
}

void CheckBoxRowAccessible::doAction(const QString& name) {
    if (name != toggleAction() || !isValid())
        return;
    // The line becomes current before it is toggled, so its selected state follows the line just
    // acted on.
    list_->setCurrentRow(row_);
    list_->toggle(row_);
}

QStringList CheckBoxRowAccessible::keyBindingsForAction(const QString& name) const {
    if (name == toggleAction())
        return {QStringLiteral("Space")};
    return {};
}

} // namespace sarnhold
