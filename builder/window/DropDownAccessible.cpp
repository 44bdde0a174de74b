// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/DropDownAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vellmark::dropDownAccessible {
namespace {

// Dynamic property that marks a drop-down for this interface; the factory checks it, so unmarked
// combo boxes keep Qt's own interface.
const char* const kNamedByLabel = "vellmarkNamedByLabel";

// Accessibility interface for a marked QComboBox. It takes its name from the accessible name or
// the buddy label, reports the box's text as its value, and opens or closes the popup through its
// two actions.
class DropDownAccessible : public QAccessibleWidget {
  public:
    explicit DropDownAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text type) const override {
        switch (type) {
        case QAccessible::Name: {
            QString name = box()->accessibleName();
            // Falls back to the first labelled-by relation whose name is not empty; with no such
            // label, the name stays empty.
            if (name.isEmpty()) {
                // The label whose buddy the drop-down is.
                for (const auto& relation : relations(QAccessible::Label)) {
                    name = relation.first->text(QAccessible::Name);
                    if (!name.isEmpty()) {
                        break;
                    }
                }
            }
            return name;
        }
        case QAccessible::Value:
            // An editable box reports its edit field's text, which can be a typed value that is
            // none of the entries; otherwise it reports the current entry.
            return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text()
                                                            : box()->currentText();
        default:
            return QAccessibleWidget::text(type);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.editable = box()->isEditable();
        // Expanded exactly while the popup view is visible; collapsed is always the opposite of
        // expanded.
        state.expanded = box()->view() && box()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Both actions toggle: on an open popup they close it instead of opening it again.
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view() && box()->view()->isVisible()) {
                box()->hidePopup();
            } else {
                box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* factory(const QString& key, QObject* object) {
    // Only combo boxes that carry the property get this interface. Returning nullptr leaves every
    // other object to Qt's other factories and its default interfaces.
    if (key == QLatin1String("QComboBox") && object && object->property(kNamedByLabel).toBool()) {
        return new DropDownAccessible(static_cast<QComboBox*>(object));
    }
    return nullptr;
}

} // namespace

void nameByLabel(QComboBox* dropDown) {
    // A static local is initialised once, so the factory is installed a single time however many
    // drop-downs are marked.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    dropDown->setProperty(kNamedByLabel, true);
}

} // namespace vellmark::dropDownAccessible
