// SPDX-License-Identifier: GPL-3.0-or-later
// A later start of a program, for the tests of the running copy's wake-up:
// claims the name given as its argument as the program does and ends.
// Exit code: 0 it found a running copy and asked it to show itself, 1 it is
// the only copy, 2 the name could be neither claimed nor reached.
#include "platform/system/SingleInstance.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 3;
    const platform::SingleInstance instance(argv[1]);
    switch (instance.role()) {
    case platform::SingleInstance::Role::Second:
        return 0;
    case platform::SingleInstance::Role::First:
        return 1;
    case platform::SingleInstance::Role::Alone:
        break;
    }
    return 2;
}
