// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tab control of the main window. Its tabs stand in rows of three across
// its whole width, each row as tall as its captions need (about 20 to 24
// pixels, like the system's own tab rows); the row that holds the selected tab
// lies next to the page, as on Windows. The tabs take their access keys
// (Alt and the marked letter), Ctrl+Tab and Ctrl+Shift+Tab anywhere on the
// control, and the arrow keys while the tab rows have the focus; a screen
// reader meets them as a page tab list with page tabs.
//
// Controls on a page are placed by their distance from the tab control's top
// left corner as if all tabs stood in one row 35 pixels high: the page starts
// below the rows that are really there, and every control keeps its distance
// from the page's top.

#include <QWidget>

class QStackedWidget;

namespace vellmark {

class TabRows;

class TabControl : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTabsPerRow = 3;
    // The height of the one row of tabs that places are measured with.
    static constexpr int kPlacedRowHeight = 35;

    explicit TabControl(QWidget* parent = nullptr);
    ~TabControl() override;

    // Adds a page with its tab; "&" in the caption marks the access key.
    int addTab(QWidget* page, const QString& caption);

    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget* widget(int index) const;
    QString tabText(int index) const;

    // The rows of tabs: one widget that draws them and takes their focus.
    QWidget* tabBar() const;
    int rowCount() const;
    // The height of one row of tabs: the captions' line and a margin.
    int rowHeight() const;
    // How much taller (or, when negative, lower) the rows are than the one
    // row places are measured with.
    int rowsBeyondPlaced() const;
    // Where the tab `index` stands now, in the tab control's coordinates.
    QRect tabRect(int index) const;

    // Top left corner of the page area within the tab control.
    QPoint pageOrigin() const;
    // Where a control placed at `x`, `y` (measured from the tab control's
    // top left with one row of tabs) stands on a page.
    QPoint onPage(int x, int y) const;

  signals:
    void currentChanged(int index);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect pageArea() const;
    void layOutPages();

    TabRows* rows_ = nullptr;
    QStackedWidget* pages_ = nullptr;
};

} // namespace vellmark
