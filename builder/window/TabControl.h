#pragma once
// The tab control of the main window. Controls on its tabs are placed by their
// distance from the tab control's top left corner, tab row included, so the
// tab control tells where its pages begin.

#include <QTabWidget>

namespace vellmark {

class TabControl : public QTabWidget {
  public:
    explicit TabControl(QWidget* parent = nullptr);

    // Top left corner of the page area within the tab control, as the current
    // style lays it out for the tabs added so far.
    QPoint pageOrigin() const;
};

} // namespace vellmark
