// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded before the C library into a test's helper program: a file system
// without locks, as a network share without a lock service answers.
#include <cerrno>

extern "C" int flock(int fd, int operation) {
    (void)fd;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
