// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the builder's window tests: finding controls by name and
// using them the way a user does.

#include "builder/window/MainWindow.h"
#include "builder/window/MissionCheckDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellmark::testing {

// The named control; fails the test when it is missing.
template <class T = QWidget> T* control(const QWidget& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
    return found;
}

inline QComboBox* combo(const QWidget& window, int number) {
    return control<QComboBox>(window, QStringLiteral("Combo%1").arg(number));
}

// Replaces the text box's text by typing, as a user does; letters beyond
// ASCII arrive as a keyboard layout would send them.
inline void typeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(box, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline void typeInto(QComboBox* box, const QString& text) {
    typeInto(box->lineEdit(), text);
}

inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Runs the test in an empty working folder of its own and returns to the old
// one afterwards.
class InTemporaryFolder {
  public:
    InTemporaryFolder() : old_(QDir::currentPath()) {
        EXPECT_TRUE(folder_.isValid());
        QDir::setCurrent(folder_.path());
    }
    ~InTemporaryFolder() {
        QFile::setPermissions(folder_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir::setCurrent(old_);
    }
    QString path() const { return folder_.path(); }
    QString file(const QString& name) const { return folder_.filePath(name); }
    QStringList entries() const {
        return QDir(folder_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

  private:
    QString old_;
    QTemporaryDir folder_;
};

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// While one exists, the mission check's dialog is recorded here instead of
// shown (a shown one would wait for the user).
class CheckDialogRecorder {
  public:
    struct Shown {
        QString summary;
        QStringList findings;
    };
    CheckDialogRecorder()
        : before_(missionCheck::setHandler(
              [this](QWidget*, const QString& summary, const QStringList& findings) {
                  shown.push_back({summary, findings});
              })) {}
    ~CheckDialogRecorder() { missionCheck::setHandler(std::move(before_)); }
    CheckDialogRecorder(const CheckDialogRecorder&) = delete;
    CheckDialogRecorder& operator=(const CheckDialogRecorder&) = delete;

    std::vector<Shown> shown;

  private:
    missionCheck::Handler before_;
};

} // namespace vellmark::testing
