// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the window's inputs: every drop-down and
// text box has a name of its own (never the value it shows), taken from the
// label or heading beside it, and the labels are tied to their controls.
#include "WindowTestSupport.h"

#include "builder/core/Catalogue.h"
#include "platform/window/Desktop.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vellmark {
namespace {

using testing::control;

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QStringList labelNames(QAccessibleInterface* face) {
    QStringList names;
    for (const auto& relation : face->relations(QAccessible::Label)) {
        names.append(relation.first->text(QAccessible::Name).trimmed());
    }
    return names;
}

class AccessibilityTest : public ::testing::Test {
  protected:
    platform::DesktopRecorder desktop;
    MainWindow window;
};

TEST_F(AccessibilityTest, EveryDropDownAndTextBoxHasANameThatIsNotItsValue) {
    QList<QWidget*> inputs;
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        inputs.append(box);
    }
    // The edit fields inside the drop-downs too: a screen reader may land
    // there while the user types.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        inputs.append(edit);
    }
    ASSERT_EQ(inputs.size(), 95 + 95 + 2);
    for (QWidget* input : inputs) {
        SCOPED_TRACE(input->objectName().toStdString());
        QAccessibleInterface* face = accessible(input);
        ASSERT_NE(face, nullptr);
        const QString name = face->text(QAccessible::Name);
        const QString shown = qobject_cast<QComboBox*>(input)
                                  ? static_cast<QComboBox*>(input)->currentText()
                                  : static_cast<QLineEdit*>(input)->text();
        EXPECT_FALSE(name.trimmed().isEmpty());
        EXPECT_NE(name, shown);
        EXPECT_EQ(face->text(QAccessible::Value), shown);
    }
    // Also after a typed value: the name stays, the value follows.
    QComboBox* count = window.combo(11);
    count->setEditText(QStringLiteral("12"));
    EXPECT_EQ(accessible(count)->text(QAccessible::Name), QStringLiteral("M16A2"));
    EXPECT_EQ(accessible(count)->text(QAccessible::Value), QStringLiteral("12"));
    EXPECT_EQ(accessible(count)->role(), QAccessible::ComboBox);
    EXPECT_TRUE(accessible(count)->state().editable);
}

TEST_F(AccessibilityTest, EveryCountDropDownIsLabelledByItsClassName) {
    auto expectLabelled = [&](int combo, std::string_view className) {
        const QString name = QString::fromUtf8(className.data(), qsizetype(className.size()))
                                 .trimmed();
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface* face = accessible(window.combo(combo));
        EXPECT_EQ(face->text(QAccessible::Name), name);
        EXPECT_EQ(labelNames(face), QStringList{name});
    };
    for (std::size_t i = 0; i < builder::kWeaponRows; ++i) {
        expectLabelled(11 + static_cast<int>(i), builder::catalogueWeapons[i].className);
    }
    for (std::size_t j = 0; j < builder::kMagazineRows; ++j) {
        expectLabelled(53 + static_cast<int>(j), builder::catalogueMagazines[j].className);
    }
}

TEST_F(AccessibilityTest, TheOtherInputsAreLabelledByTheLabelBesideThem) {
    const std::pair<const char*, const char*> labelled[] = {
        {"Combo1", "Respawn Unit Typ"},    {"Combo3", "Respawndelay Unit"},
        {"Combo2", "Respawn Vehicle Typ"}, {"Combo4", "Respawndelay Vehicle"},
        {"Check1", "disabled AI"},         {"Combo5", "Punkte"},
        {"Combo10", "Beschreibung"},       {"Combo8", "Sielerzahl"},
        {"Text1", "Missions Text"},        {"Check9", "Zeit Anzeige"},
        {"Text2", "Intro Text"},           {"Check10", "Zeit Anzeige"},
        {"Check2", "Compass"},             {"Check8", "DeBriefing"},
    };
    for (const auto& [name, label] : labelled) {
        SCOPED_TRACE(name);
        QAccessibleInterface* face = accessible(control(window, QString::fromLatin1(name)));
        EXPECT_EQ(labelNames(face), QStringList{QString::fromUtf8(label)});
    }
    // The stacked drop-downs share one label with three lines; their names
    // say which line is theirs.
    const std::pair<const char*, const char*> named[] = {
        {"Combo6", "Punkte Mittel"}, {"Combo7", "Punkte Max"}, {"Combo9", "Sielerzahl Max"},
        {"Combo5", "Punkte Min"},    {"Combo8", "Sielerzahl Min"}};
    for (const auto& [name, expected] : named) {
        SCOPED_TRACE(name);
        EXPECT_EQ(accessible(control(window, QString::fromLatin1(name)))->text(QAccessible::Name),
                  QString::fromUtf8(expected));
    }
}

} // namespace
} // namespace vellmark
