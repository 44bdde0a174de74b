// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/LaterStarts.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <QWinEventNotifier>
#include <windows.h>
#else
#include <QSocketNotifier>
#endif

namespace platform {

void bringToFront(QWidget* window) {
    // Only the minimised flag is cleared, so a window that was maximised comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void showOnLaterStarts(SingleInstance& instance, QWidget* window) {
    // Only the first copy watches. In any other role nothing is connected.
    if (instance.role() != SingleInstance::Role::First)
        return;
    // The window is raised only when takeRequests() returns true.
    const auto asked = [&instance, window] {
        if (instance.takeRequests())
            bringToFront(window);
    };
#ifdef Q_OS_WIN
    // The notifier is a child of the window and is deleted with it. Here it waits for the wake
    // handle to be signalled; elsewhere it waits for the descriptor to become readable.
    auto* notifier = new QWinEventNotifier(reinterpret_cast<HANDLE>(instance.wakeHandle()), window);
    QObject::connect(notifier, &QWinEventNotifier::activated, window, asked);
#else
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(instance.wakeHandle()),
                                         QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, asked);
#endif
}

} // namespace platform
