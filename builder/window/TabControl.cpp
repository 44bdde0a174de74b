#include "builder/window/TabControl.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

namespace vellmark {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {}

QPoint TabControl::pageOrigin() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size());
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
}

} // namespace vellmark
