// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/Pause.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vellmark::Pause {

void waitSeconds(double seconds) {
    QElapsedTimer clock;
    clock.start();
    // Not a number or not above zero: only the pending events are handled.
    const qint64 wantedNs =
        seconds > 0 ? static_cast<qint64>(std::ceil(std::min(seconds, 1e9) * 1e9)) : 0;

    // The timer only wakes the dispatcher; the clock decides when the wait is
    // over. processEvents() is used rather than a nested QEventLoop because an
    // event loop refuses to run at all once the application has been asked to
    // quit, which would turn the wait into a busy loop.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (clock.nsecsElapsed() < wantedNs) {
        if (!wake.isActive()) {
            const qint64 leftMs = (wantedNs - clock.nsecsElapsed() + 999'999) / 1'000'000;
            // Long waits wake up now and then; the loop carries on.
            wake.start(static_cast<int>(std::min<qint64>(leftMs, 60'000)));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace vellmark::Pause
