// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Other processes for tests of two programs writing into one folder: each
// runs a helper program, takes its orders line by line on its standard input
// and answers line by line on its standard output. POSIX systems only.

#ifndef _WIN32

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace platform::testing {

// The system-wide steady clock in nanoseconds: the same in every process.
inline long long steadyNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class Racer {
  public:
    Racer(const std::string& program, const std::vector<std::string>& arguments) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_orders = ::fdopen(in[1], "w");
        m_answers = ::fdopen(out[0], "r");
    }
    Racer(const Racer&) = delete;
    Racer& operator=(const Racer&) = delete;
    // A racer still running when a test gives up is ended, not waited for.
    ~Racer() {
        kill();
        finish();
        if (m_answers)
            std::fclose(m_answers);
    }

    bool started() const { return m_pid > 0 && m_orders && m_answers; }

    void order(const std::string& line) {
        std::fputs((line + "\n").c_str(), m_orders);
        std::fflush(m_orders);
    }

    // The next line of the answer, without its line end; empty at the end.
    std::string answer() {
        std::string line;
        for (int c; (c = std::fgetc(m_answers)) != EOF && c != '\n';)
            line += static_cast<char>(c);
        return line;
    }

    // Closes the orders and waits for the process; its exit status.
    int finish() {
        if (m_orders) {
            std::fclose(m_orders);
            m_orders = nullptr;
        }
        if (m_pid <= 0)
            return -1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

    // Ends the process at once, as a crash or a kill would.
    void kill() {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }

  private:
    pid_t m_pid = -1;
    FILE* m_orders = nullptr;
    FILE* m_answers = nullptr;
};

// A writing racer's answer for one round: the round, whether its write
// reported success, and when the write began and ended on the steady clock.
struct RoundReport {
    int round = -1;
    int ok = 0;
    long long start = 0, end = 0;
};

inline RoundReport readRoundReport(Racer& racer) {
    RoundReport report;
    std::istringstream(racer.answer()) >> report.round >> report.ok >> report.start >> report.end;
    return report;
}

// The writing racer's side: for each order "ROUND DELAY" on standard input it
// waits DELAY microseconds, runs `write(round)` (which returns the write's
// error message, empty on success) and answers with the round's report; a
// message goes to standard error.
template <class Write> void answerRounds(Write write) {
    int round = 0;
    long delay = 0;
    while (std::scanf("%d %ld", &round, &delay) == 2) {
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        const long long start = steadyNanoseconds();
        const std::string error = write(round);
        const long long end = steadyNanoseconds();
        if (!error.empty())
            std::cerr << error << '\n';
        std::printf("%d %d %lld %lld\n", round, error.empty() ? 1 : 0, start, end);
        std::fflush(stdout);
    }
}

} // namespace platform::testing

#endif
