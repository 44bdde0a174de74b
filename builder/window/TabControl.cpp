// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/TabControl.h"

#include "platform/window/Desktop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include <vector>

namespace vellmark {
namespace {

// Drops each '&' that marks an access key and keeps the character after it, so "&Karte" becomes
// "Karte" and "A && B" becomes "A & B"; a '&' at the very end is kept as it is.
QString withoutAccessKey(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
}

} // namespace

// The rows of tabs. They belong to the tab control, which keeps the pages and
// decides which one is shown.
class TabRows : public QWidget {
  public:
    // Tab focus only, so a click selects a tab without taking the focus; WA_Hover makes the widget
    // receive the hover events that event() turns into hovered_.
    explicit TabRows(TabControl* control) : QWidget(control), control_(control) {
        setObjectName(QStringLiteral("SSTab1Tabs"));
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QString::fromUtf8("Registerkarten"));
        setAttribute(Qt::WA_Hover);
    }

    int count() const { return static_cast<int>(tabs_.size()); }
    int current() const { return current_; }
    // No range check: callers pass an index from 0 to count() - 1.
    QString caption(int index) const { return tabs_[static_cast<std::size_t>(index)].caption; }

    // Rounds up. With three tabs to a row, seven tabs would need (7 + 2) / 3 = 3 rows. No tabs
    // give 0 rows, which TabControl::rowCount raises to one.
    int rowCount() const {
        return (count() + TabControl::kTabsPerRow - 1) / TabControl::kTabsPerRow;
    }

    // The caption's line with room above and below for the tab's edges and
    // the focus frame; never lower than the system's own 20 pixels.
    int rowHeight() const {
        constexpr int kMargin = 4;
        return std::max(20, fontMetrics().height() + 2 * kMargin);
    }

    void add(const QString& caption) {
        Tab tab;
        tab.caption = caption;
        // The shortcut is registered on this widget, and event() matches its id against the tabs
        // to find the one to select.
        tab.shortcut = grabShortcut(QKeySequence::mnemonic(caption));
        tabs_.push_back(tab);
        // The first tab added becomes current, so current_ stays -1 only while there are no tabs.
        if (current_ < 0) {
            current_ = 0;
        }
        update();
    }

    // Only redraws and informs a screen reader. Switching the page is left to
    // TabControl::setCurrentIndex, which calls this after checking the range. The focus event goes
    // out only while the rows hold the focus; the selection event goes out every time.
    void select(int index) {
        if (index == current_) {
            return;
        }
        current_ = index;
        update();
        if (QAccessible::isActive()) {
            if (hasFocus()) {
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(index);
                QAccessible::updateAccessibility(&focus);
            }
            QAccessibleEvent selection(this, QAccessible::Selection);
            selection.setChild(index);
            QAccessible::updateAccessibility(&selection);
        }
    }

    // The rows are drawn rotated so that the row of the selected tab lies at
    // the bottom, next to the page; the rows above keep their order.
    QRect tabRect(int index) const {
        // An index outside the tabs, such as -1 with no current tab, gives an empty rectangle.
        if (index < 0 || index >= count()) {
            return {};
        }
        const int rows = rowCount();
        const int row = index / TabControl::kTabsPerRow;
        const int selectedRow = current_ < 0 ? 0 : current_ / TabControl::kTabsPerRow;
        // Counts rows upward from the selected tab's row. With three rows and the current tab in
        // row 1, row 1 goes to the bottom, row 2 to the middle and row 0 to the top.
        const int fromBottom = (row - selectedRow + rows) % rows;
        const int height = rowHeight();
        const int top = (rows - 1 - fromBottom) * height;
        const int column = index % TabControl::kTabsPerRow;
        // Both edges come from integer division of the full width, so neighbouring tabs share an
        // edge and the rounding is spread out: 100 pixels in three columns give 0 to 33, 33 to 66
        // and 66 to 100.
        const int left = width() * column / TabControl::kTabsPerRow;
        const int right = width() * (column + 1) / TabControl::kTabsPerRow;
        return QRect(left, top, right - left, height);
    }

    // Tries every tab's rectangle in turn; -1 when the point lies on no tab.
    int tabAt(const QPoint& point) const {
        for (int i = 0; i < count(); ++i) {
            if (tabRect(i).contains(point)) {
                return i;
            }
        }
        return -1;
    }

    // Asks for 80 pixels a column and one row height for each row.
    QSize sizeHint() const override {
        return QSize(TabControl::kTabsPerRow * 80, rowCount() * rowHeight());
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            // A shortcut whose id belongs to no tab falls through to QWidget::event below.
            const int id = static_cast<QShortcutEvent*>(event)->shortcutId();
            for (int i = 0; i < count(); ++i) {
                if (tabs_[static_cast<std::size_t>(i)].shortcut == id) {
                    // Goes through the control, so the page switches and currentChanged is
                    // emitted, not only the row.
                    control_->setCurrentIndex(i);
                    return true;
                }
            }
        }
        if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverLeave) {
            // Leaving the widget clears the hover. The control redraws only when the tab under the
            // pointer actually changes.
            const int hovered = event->type() == QEvent::HoverMove
                                    ? tabAt(static_cast<QHoverEvent*>(event)->position().toPoint())
                                    : -1;
            if (hovered != hovered_) {
                hovered_ = hovered;
                update();
            }
        }
        return QWidget::event(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Other buttons are ignored, so they reach the parent.
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        const int index = tabAt(event->position().toPoint());
        if (index >= 0) {
            // A click between or beside the tabs changes nothing.
            control_->setCurrentIndex(index);
        }
    }

    // Arrows step one tab and stop at the first and the last; they never wrap. Keys not handled
    // here are ignored, so they reach TabControl::keyPressEvent. With no tabs the index computed
    // here is out of range, and setCurrentIndex drops it.
    void keyPressEvent(QKeyEvent* event) override {
        int index = current_;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            index = std::max(0, current_ - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            index = std::min(count() - 1, current_ + 1);
            break;
        case Qt::Key_Home:
            index = 0;
            break;
        case Qt::Key_End:
            index = count() - 1;
            break;
        default:
            event->ignore();
            return;
        }
        control_->setCurrentIndex(index);
    }

    void focusInEvent(QFocusEvent*) override {
        update();
        // A screen reader names the selected tab, not only the list.
        if (QAccessible::isActive() && current_ >= 0) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(current_);
            QAccessible::updateAccessibility(&focus);
        }
    }
    void focusOutEvent(QFocusEvent*) override { update(); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        // The selected tab last: it reaches over its neighbours' edges.
        for (int i = 0; i < count(); ++i) {
            if (i != current_) {
                drawTab(painter, i);
            }
        }
        if (current_ >= 0) {
            drawTab(painter, current_);
        }
    }

  private:
    struct Tab {
        QString caption;
        // The id grabShortcut returned for the caption's mnemonic.
        int shortcut = 0;
    };

    void drawTab(QStylePainter& painter, int index) const {
        QStyleOptionTab option;
        option.initFrom(this);
        // initFrom copies the widget's focus and hover state; both belong to single tabs, so they
        // are cleared here and set again below for the tab concerned.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.rect = tabRect(index);
        option.text = caption(index);
        option.shape = QTabBar::RoundedNorth;
        option.row = index / TabControl::kTabsPerRow;
        option.tabIndex = index;
        const int column = index % TabControl::kTabsPerRow;
        // The column of the last tab in this row. With three tabs to a row and seven tabs, row 2
        // gets min(3, 7 - 6) - 1 = 0, so its single tab is drawn as OnlyOneTab.
        const int lastColumn =
            std::min(TabControl::kTabsPerRow, count() - option.row * TabControl::kTabsPerRow) - 1;
        option.position = lastColumn == 0        ? QStyleOptionTab::OnlyOneTab
                          : column == 0          ? QStyleOptionTab::Beginning
                          : column == lastColumn ? QStyleOptionTab::End
                                                 : QStyleOptionTab::Middle;
        const bool sameRow = current_ / TabControl::kTabsPerRow == option.row;
        // Neighbour states apply only inside the selected tab's row, since the other rows are not
        // drawn next to it.
        option.selectedPosition = !sameRow || current_ < 0 ? QStyleOptionTab::NotAdjacent
                                  : current_ == index - 1  ? QStyleOptionTab::PreviousIsSelected
                                  : current_ == index + 1  ? QStyleOptionTab::NextIsSelected
                                                           : QStyleOptionTab::NotAdjacent;
        if (index == current_) {
            option.state |= QStyle::State_Selected;
            if (hasFocus()) {
                option.state |= QStyle::State_HasFocus;
            }
        }
        if (index == hovered_ && isEnabled()) {
            option.state |= QStyle::State_MouseOver;
        }
        painter.drawControl(QStyle::CE_TabBarTab, option);
        if (index == current_ && hasFocus()) {
            // Not every style marks the focused tab; this one always shows.
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // Inset so the focus frame sits inside the tab's edges.
            focus.rect = option.rect.adjusted(4, 3, -4, -2);
            focus.backgroundColor = palette().color(QPalette::Window);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    TabControl* control_;
    std::vector<Tab> tabs_;
    int current_ = -1;
    int hovered_ = -1;
};

namespace {

// A screen reader's view of one tab.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // Holds the rows through a QPointer, so the tab turns invalid once the rows are destroyed or
    // the index runs past their count.
    TabAccessible(TabRows* rows, int index) : rows_(rows), index_(index) {}

    bool isValid() const override { return rows_ && index_ < rows_->count(); }
    // A tab is no QObject, so there is no object to hand out.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    // The name is the caption without its access key. The accelerator is the caption's mnemonic as
    // the platform writes it.
    QString text(QAccessible::Text type) const override {
        if (!isValid()) {
            return {};
        }
        switch (type) {
        case QAccessible::Name:
            return withoutAccessKey(rows_->caption(index_));
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(rows_->caption(index_))
                .toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    // Captions are fixed here; a screen reader cannot change them.
    void setText(QAccessible::Text, const QString&) override {}

    // Accessibility expects screen coordinates, so the tab's rectangle is mapped from the rows to
    // global.
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect local = rows_->tabRect(index_);
        return QRect(rows_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        s.selected = rows_->current() == index_;
        // Focused only when the tab is selected and the rows hold the focus, in line with the
        // focus events that focusInEvent and select() send.
        s.focused = s.selected && rows_->hasFocus();
        s.invisible = !rows_->isVisible();
        s.disabled = !rows_->isEnabled();
        return s;
    }

    QAccessibleInterface* parent() const override {
        return rows_ ? QAccessible::queryAccessibleInterface(rows_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Only the action interface is offered; any other kind gives null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (isValid() && name == pressAction()) {
            // TabRows is only ever built with its TabControl as parent, which makes this cast
            // hold. Going through setCurrentIndex switches the page as a click would.
            static_cast<TabControl*>(rows_->parentWidget())->setCurrentIndex(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return index_; }

  private:
    QPointer<TabRows> rows_;
    int index_;
};

// A screen reader's view of the tab rows: a page tab list.
class TabRowsAccessible : public QAccessibleWidget {
  public:
    explicit TabRowsAccessible(TabRows* rows) : QAccessibleWidget(rows, QAccessible::PageTabList) {}
    // Each tab interface was registered in child(), so it is deleted here by its id together with
    // the list.
    ~TabRowsAccessible() override {
        for (QAccessible::Id id : std::as_const(children_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return rows()->count(); }

    // Creates a tab's interface on first request, registers it and caches its id, so later
    // requests return the same object.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (const auto found = children_.constFind(index); found != children_.constEnd()) {
            return QAccessible::accessibleInterface(*found);
        }
        auto* tab = new TabAccessible(rows(), index);
        children_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    // Searches only the cached tabs; a tab never asked for through child() is not found.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || child->role() != QAccessible::PageTab) {
            return -1;
        }
        for (auto it = children_.constBegin(); it != children_.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) {
                return it.key();
            }
        }
        return -1;
    }

    // The point arrives in screen coordinates and is mapped into the rows before the hit test.
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = rows()->tabAt(rows()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        return rows()->hasFocus() && rows()->current() >= 0 ? child(rows()->current()) : nullptr;
    }

  private:
    TabRows* rows() const { return static_cast<TabRows*>(widget()); }
    // Mutable because the const child() fills the cache.
    mutable QHash<int, QAccessible::Id> children_;
};

// Answers only for TabRows; null lets Qt look elsewhere for every other object.
QAccessibleInterface* accessibleTabRows(const QString&, QObject* object) {
    if (auto* rows = dynamic_cast<TabRows*>(object)) {
        return new TabRowsAccessible(rows);
    }
    return nullptr;
}

} // namespace

TabControl::TabControl(QWidget* parent) : QWidget(parent) {
    // The static makes the factory install once per process, however many controls are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleTabRows);
        return true;
    }();
    (void)factoryInstalled;
    // The pages are created before the rows, and layOutPages raises the rows above them.
    pages_ = new QStackedWidget(this);
    rows_ = new TabRows(this);
}

TabControl::~TabControl() = default;

// The page and its tab are appended together, so the stack index returned is also the tab's index.
// The first page becomes current in both at once.
int TabControl::addTab(QWidget* page, const QString& caption) {
    const int index = pages_->addWidget(page);
    rows_->add(caption);
    layOutPages();
    return index;
}

int TabControl::count() const {
    return rows_->count();
}

int TabControl::currentIndex() const {
    return rows_->current();
}

void TabControl::setCurrentIndex(int index) {
    // Rejects indexes out of range and the current one, so currentChanged is emitted only on a
    // real change.
    if (index < 0 || index >= count() || index == currentIndex()) {
        return;
    }
    rows_->select(index);
    pages_->setCurrentIndex(index);
    // Redraws the frame, whose gap follows the selected tab.
    update();
    emit currentChanged(index);
}

QWidget* TabControl::widget(int index) const {
    return pages_->widget(index);
}

QString TabControl::tabText(int index) const {
    return index >= 0 && index < count() ? rows_->caption(index) : QString();
}

QWidget* TabControl::tabBar() const {
    return rows_;
}

int TabControl::rowCount() const {
    // At least one row, so a control with no tabs still keeps a row's height above the pages.
    return std::max(1, rows_->rowCount());
}

int TabControl::rowHeight() const {
    return rows_->rowHeight();
}

int TabControl::rowsBeyondPlaced() const {
    // How much taller the rows are than the placed row height, negative when lower. If that height
    // came to 30 pixels, two rows of 24 would give 18.
    return rowCount() * rowHeight() - platform::px(kPlacedRowHeight);
}

QRect TabControl::tabRect(int index) const {
    // From the rows' coordinates into the control's.
    return rows_->tabRect(index).translated(rows_->pos());
}

QRect TabControl::pageArea() const {
    const int rowsHeight = rowCount() * rowHeight();
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    constexpr int kFrame = 2;
    // Starts below the rows, pulled up by the style's overlap and inset two pixels for the frame
    // on each side. The corners are inclusive, hence the - 1. Rows 48 high with an overlap of 2 in
    // a 400 by 300 control give (2, 48) to (397, 297).
    return QRect(QPoint(kFrame, rowsHeight - overlap + kFrame),
                 QPoint(width() - 1 - kFrame, height() - 1 - kFrame));
}

QPoint TabControl::pageOrigin() const {
    return pageArea().topLeft();
}

QPoint TabControl::onPage(int x, int y) const {
    // Shifts y down by the extra height of the rows, then makes the point relative to the page's
    // top left corner.
    return QPoint(x, y + rowsBeyondPlaced()) - pageOrigin();
}

void TabControl::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs, round and round,
    // from wherever the focus is on the control.
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tabKey && (event->modifiers() & Qt::ControlModifier) && count() > 1) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Back adds count - 1, which is one step back modulo count: with four tabs, back from 0
        // gives 3, and forward from 3 gives 0.
        setCurrentIndex((currentIndex() + (back ? count() - 1 : 1)) % count());
        return;
    }
    QWidget::keyPressEvent(event);
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rows take the new width, which moves every tab, and the pages follow the new page area.
    layOutPages();
}

// The frame around the pages; its top edge runs under the row next to it,
// which covers it at the selected tab.
void TabControl::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The frame starts where the rows end, raised by the style's overlap so its top edge runs
    // under the row.
    option.rect = QRect(0,
                        rows_->geometry().bottom() + 1 -
                            style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this),
                        width(), 0);
    option.rect.setBottom(height() - 1);
    option.tabBarSize = rows_->size();
    option.tabBarRect = rows_->geometry();
    // Lets the style leave the frame open under the selected tab.
    option.selectedTabRect = tabRect(currentIndex());
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

void TabControl::layOutPages() {
    // The rows span the full width at the top, as high as all their rows together.
    rows_->setGeometry(0, 0, width(), rowCount() * rowHeight());
    pages_->setGeometry(pageArea());
    // Raised so the selected tab, drawn last, covers the frame's edge where the two overlap.
    rows_->raise();
}

} // namespace vellmark
