// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The findings of the mission check in a dialog of their own (object name
// "missionCheckDialog"): one row each, "<file>, Zeile <n>: <text>", which the
// keyboard and a screen reader go through and which can be copied.

#include "builder/core/Mission.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vellmark {

class MissionCheckDialog : public QDialog {
  public:
    // `summary` is the sentence above the list; with no `findings` it is all
    // the dialog says.
    MissionCheckDialog(QWidget* owner, const QString& summary, const QStringList& findings);

    QTreeWidget* findings() const { return list_; }

    // Puts the selected findings, or every finding, on the clipboard, one a
    // line.
    void copySelected() const;
    void copyAll() const;

  private:
    QLabel* summary_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* copyAll_ = nullptr;
};

namespace missionCheck {

// "<file>, Zeile <n>: <text>"; "<file>: <text>" for a finding about the whole
// file.
QString findingText(const builder::MissionFinding& finding);
QStringList findingTexts(const std::vector<builder::MissionFinding>& findings);

// The sentence above the list. `afterWrite`: the check that follows a write,
// which is shown only when it finds something.
QString summary(const QString& descriptionFile, qsizetype findingCount, bool afterWrite);

// Shows the dialog modally and returns when it is closed.
void show(QWidget* owner, const QString& summary, const QStringList& findings);

// Replaces the dialog, for tests; an empty function restores it. Returns the
// handler it replaces.
using Handler =
    std::function<void(QWidget* owner, const QString& summary, const QStringList& findings)>;
Handler setHandler(Handler handler);

} // namespace missionCheck
} // namespace vellmark
