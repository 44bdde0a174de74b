// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stopping a replacement dead at one of its steps, for tests that show what
// the next run finds after a crash or a power cut at that moment.

#include "platform/system/FileReplaceSteps_p.h"

#include <functional>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace platform::testing {

enum class Death {
    Abandon, // replaceFiles leaves everything on disk as it is and returns
    Exit,    // the process ends on the spot (_exit), in a child process; POSIX only
};

inline unsigned& dyingStep() {
    static unsigned step = 0;
    return step;
}
inline bool& died() {
    static bool flag = false;
    return flag;
}

// Runs `work` with every replacement in it stopped at step `step` (from 1).
// True when `work` got that far, false when it ran to its end before.
inline bool dieAtStep(unsigned step, Death how, const std::function<void()>& work) {
    dyingStep() = step;
    died() = false;
    if (how == Death::Abandon) {
        detail::replaceStepHook = [](unsigned at) {
            if (at != dyingStep())
                return false;
            died() = true;
            return true;
        };
        work();
        detail::replaceStepHook = nullptr;
        return died();
    }
#ifdef _WIN32
    return false;
#else
    const pid_t child = ::fork();
    if (child == 0) {
        detail::replaceStepHook = [](unsigned at) {
            if (at == dyingStep())
                ::_exit(42);
            return false;
        };
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 42;
#endif
}

} // namespace platform::testing
