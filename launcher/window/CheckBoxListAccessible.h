// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader sees of a CheckBoxList: a list whose children are its
// lines, each a check-box item named by its whole text, checked when ticked,
// selected when current, with a "Toggle" action. The list paints its lines
// itself, so Qt knows nothing of them without these objects.

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>

namespace sarnhold {

class CheckBoxList;

class CheckBoxListAccessible : public QAccessibleWidget {
  public:
    explicit CheckBoxListAccessible(CheckBoxList* list);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

  private:
    CheckBoxList* list() const;
};

class CheckBoxRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    CheckBoxRowAccessible(CheckBoxList* list, int row);

    CheckBoxList* list() const { return list_; }
    int row() const { return row_; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    // A check box rather than a checkable list item: AT-SPI passes on no
    // "checkable" state, and without it a screen reader says nothing of an
    // unticked line.
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

  private:
    QPointer<CheckBoxList> list_;
    int row_;
};

} // namespace sarnhold
