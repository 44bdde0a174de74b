// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UDP datagrams and the resolution of host names, for asking a game server
// about itself. A socket sends to one address and waits a bounded time for
// a datagram; the caller checks who sent it.

#include "platform/system/SystemError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Room for one datagram: the largest UDP payload IPv4 and IPv6 (without
// jumbograms) can carry fits; a datagram that fills it all is reported as cut.
inline constexpr std::size_t maxDatagramBytes = 64 * 1024;

// An IPv4 or IPv6 address with a port.
struct NetAddress {
    bool v6 = false;
    std::array<std::uint8_t, 16> ip{}; // IPv4: the first four bytes
    std::uint32_t scope = 0;           // IPv6 zone (interface) of a link-local address
    std::uint16_t port = 0;

    // "1.2.3.4:2303" or "[::1]:2303".
    std::string text() const;
    // The address without the port.
    std::string hostText() const;
    friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

// IPv4 127.0.0.1 with `port`.
NetAddress loopbackV4(std::uint16_t port);

struct Resolution {
    std::vector<NetAddress> addresses; // IPv4 ones first, each once
    std::string error;                 // German, ready to show; empty on success
    bool ok() const noexcept { return error.empty(); }
};

// The addresses of `host` (a name or a numeric IPv4 or IPv6 address without
// brackets) for UDP, each with `port`. May take as long as the system's
// resolver takes; call it beside the window's event loop.
Resolution resolveHost(const std::string& host, std::uint16_t port);

// A UDP socket of one address family, closed with its object.
class UdpSocket {
  public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens the socket bound to `local` (port 0: any free port). The error
    // is German; empty on success.
    std::string open(const NetAddress& local);
    // Opens a socket for sending to addresses of the family of `remote`,
    // bound to any local address and a free port.
    std::string openFor(const NetAddress& remote);
    bool isOpen() const noexcept { return handle_ != invalid; }

    // The address the socket is bound to (after open).
    NetAddress localAddress() const;

    // Sends one datagram; the error is German, empty on success.
    std::string sendTo(const NetAddress& to, std::string_view bytes);

    enum class Outcome { Datagram, Timeout, Failed };
    struct Received {
        Outcome outcome = Outcome::Timeout;
        std::string bytes;      // at most maxDatagramBytes
        bool truncated = false; // the datagram was larger than maxDatagramBytes
        NetAddress from;
        std::string error; // German, when Failed
    };
    // Waits at most `timeoutMs` milliseconds for one datagram.
    Received receive(int timeoutMs);

  private:
    // The system's socket handle (a file descriptor, or a Windows SOCKET);
    // both systems' "no socket" is all bits set.
    using Handle = std::intptr_t;
    static constexpr Handle invalid = -1;
    Handle handle_ = invalid;
    bool v6_ = false;
};

} // namespace platform
