// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What only POSIX systems can do in a test: run a step as another user.

#ifndef _WIN32

#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

// Runs `step` without root's right to ignore permissions: in a child process
// as the user "nobody" when the tests run as root, else right here. Returns
// what `step` returned, or "<child failed>".
inline std::string runUnprivileged(const std::function<std::string()>& step) {
    if (::geteuid() != 0)
        return step();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "<pipe failed>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const std::string answer = step();
        if (::write(pipeEnds[1], answer.data(), answer.size()) < 0)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return answer;
}

} // namespace platform::testing

#endif
