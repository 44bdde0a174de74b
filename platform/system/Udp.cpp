// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Udp.h"

#include <cstdio>

namespace platform {

// IPv4 prints as dotted decimal; IPv6 prints as hexadecimal groups with no leading zeros and one
// run of zero groups shortened.
std::string NetAddress::hostText() const {
    char buffer[64];
    if (!v6) {
        std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
        return buffer;
    }
    // Groups in hexadecimal, the longest run of two or more zero groups as "::".
    unsigned groups[8];
    for (int i = 0; i < 8; ++i)
        groups[i] = (unsigned{ip[2 * i]} << 8) | ip[2 * i + 1];
    // bestLength starts at 1, so a single zero group is never shortened. The strict > keeps the
    // first of equal runs: 2001:db8:0:0:1:0:0:1 gives "2001:db8::1:0:0:1".
    int bestAt = -1, bestLength = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && groups[j] == 0)
            ++j;
        if (j - i > bestLength) {
            bestAt = i;
            bestLength = j - i;
        }
        // Moves past a zero run in one step, or by one group when the group is not zero, so the
        // scan always advances.
        i = j == i ? i + 1 : j;
    }
    std::string out;
    for (int i = 0; i < 8; ++i) {
        if (i == bestAt) {
            out += "::";
            // Skips the rest of the shortened run; the loop's ++i then lands on the first group
            // after it.
            i += bestLength - 1;
            continue;
        }
        // No colon is added after "::", so ":::" cannot appear, and none goes before the first
        // group.
        if (!out.empty() && out.back() != ':')
            out += ':';
        std::snprintf(buffer, sizeof buffer, "%x", groups[i]);
        out += buffer;
    }
    return out;
}

std::string NetAddress::text() const {
    const std::string host = hostText();
    // IPv6 hosts are bracketed so the port's colon cannot be read as part of the address.
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

NetAddress loopbackV4(std::uint16_t port) {
    NetAddress address;
    // The other ip bytes stay zero from ip{}, and scope stays 0.
    address.ip[0] = 127;
    address.ip[3] = 1;
    address.port = port;
    return address;
}

} // namespace platform
