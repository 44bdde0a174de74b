// SPDX-License-Identifier: GPL-3.0-or-later
// Opens both programs' main windows (vellmark with each mission type) and
// names every caption the fonts at hand would cut: a button whose longest
// line is wider than the room its style gives the text, or a label narrower
// than its text. Ends with 1 when one is cut. The package test runs it in a
// root of nothing but the package's hard dependencies.
//   caption_check      (on any Qt platform, e.g. QT_QPA_PLATFORM=offscreen)
#include "builder/window/MainWindow.h"
#include "builder/window/chooseMissionKind.h"
#include "launcher/window/MainWindow.h"
#include "platform/window/Desktop.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The text as shown: "&&" is one ampersand, a single "&" marks the access key.
QString shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

int cutCaptions(const char* program, QWidget& window, int& checked) {
    int cut = 0;
    const auto report = [&](QWidget* widget, const QString& text, int needed, int room) {
        std::printf("abgeschnitten: %s %s \u201E%s\u201C braucht %d von %d Pixeln\n", program,
                    widget->objectName().toUtf8().constData(), text.toUtf8().constData(), needed,
                    room);
        ++cut;
    };
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isHidden() || button->text().isEmpty()) {
            continue;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        for (const QString& line : shown(button->text()).split(QLatin1Char('\n'))) {
            ++checked;
            const int needed = button->fontMetrics().horizontalAdvance(line);
            if (needed > room) {
                report(button, line, needed, room);
            }
        }
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isHidden() || label->text().isEmpty() || !label->pixmap().isNull()) {
            continue;
        }
        ++checked;
        if (label->width() < label->sizeHint().width()) {
            report(label, label->text(), label->sizeHint().width(), label->width());
        }
    }
    return cut;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::DesktopRecorder desktop; // no message box may wait for a click
    int cut = 0;
    int checked = 0;
    {
        QTemporaryDir settings;
        sarnhold::MainWindow window(settings.path().toStdString());
        window.show();
        cut += cutCaptions("sarnhold", window, checked);
    }
    for (const builder::MissionKind kind :
         {builder::MissionKind::Singleplayer, builder::MissionKind::Multiplayer}) {
        vellmark::MainWindow window;
        vellmark::chooseMissionKind(window, kind);
        window.show();
        cut += cutCaptions("vellmark", window, checked);
    }
    std::printf("%d Beschriftungen geprüft in %s, %d abgeschnitten\n", checked,
                platform::sansSerif().family().toUtf8().constData(), cut);
    return cut == 0 ? 0 : 1;
}
