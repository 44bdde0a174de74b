// SPDX-License-Identifier: GPL-3.0-or-later
// UDP on Windows: Winsock 2, select() and getaddrinfo().
#include "platform/system/Udp.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Winsock is started once for the process and left running to its end.
bool winsockStarted() {
    // call_once starts Winsock only once, even with several threads. A failed start stays false
    // for the rest of the process and is never tried again.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        // Asks for Winsock version 2.2; success is a zero return.
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

// Families other than IPv4 and IPv6 give a zero IPv4 address with port 0.
NetAddress fromSockaddr(const sockaddr_storage& storage) {
    NetAddress address;
    if (storage.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(storage);
        address.v6 = true;
        std::memcpy(address.ip.data(), &in6.sin6_addr, 16);
        address.scope = in6.sin6_scope_id;
        address.port = ntohs(in6.sin6_port);
    } else if (storage.ss_family == AF_INET) {
        const auto& in4 = reinterpret_cast<const sockaddr_in&>(storage);
        std::memcpy(address.ip.data(), &in4.sin_addr, 4);
        address.port = ntohs(in4.sin_port);
    }
    return address;
}

// Returns the length as int, which Winsock's bind and sendto take.
int toSockaddr(const NetAddress& address, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof storage);
    if (address.v6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(storage);
        in6.sin6_family = AF_INET6;
        std::memcpy(&in6.sin6_addr, address.ip.data(), 16);
        in6.sin6_scope_id = address.scope;
        in6.sin6_port = htons(address.port);
        return sizeof in6;
    }
    auto& in4 = reinterpret_cast<sockaddr_in&>(storage);
    in4.sin_family = AF_INET;
    std::memcpy(&in4.sin_addr, address.ip.data(), 4);
    in4.sin_port = htons(address.port);
    return sizeof in4;
}

// The code is passed in because Winsock errors come from WSAGetLastError or from getaddrinfo's
// return value, not from errno.
std::string failure(const char* what, int code) {
    return std::string(what) + ": " + germanReason(systemError(code)) + ".";
}

// Converts the stored intptr_t back to Winsock's SOCKET type; invalid (-1) matches INVALID_SOCKET.
SOCKET socketOf(std::intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

} // namespace

Resolution resolveHost(const std::string& host, std::uint16_t port) {
    Resolution result;
    if (host.empty() || host.find('\0') != std::string::npos) {
        result.error = "Es ist keine Serveradresse angegeben.";
        return result;
    }
    // getaddrinfo needs a started Winsock, so a failed start is reported before any lookup.
    if (!winsockStarted()) {
        result.error = "Die Netzwerkfunktionen von Windows (Winsock) konnten nicht gestartet werden.";
        return result;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0) {
        // On Windows, getaddrinfo returns WSA error numbers. Both "host not found" and "no data"
        // are treated as an unknown name.
        if (code == WSAHOST_NOT_FOUND || code == WSANO_DATA)
            result.error = "Der Name ist unbekannt; der Server wurde nicht gefunden.";
        else if (code == WSATRY_AGAIN)
            result.error = "Der Name konnte gerade nicht aufgelöst werden (keine Antwort vom "
                           "Namensdienst). Bitte die Internetverbindung prüfen.";
        else
            result.error = failure("Der Name konnte nicht aufgelöst werden", code);
        return result;
    }
    for (const addrinfo* at = found; at; at = at->ai_next) {
        if (at->ai_family != AF_INET && at->ai_family != AF_INET6)
            continue;
        sockaddr_storage storage{};
        // Copies at most the storage size, so an oversized ai_addrlen cannot overrun it.
        std::memcpy(&storage, at->ai_addr,
                    std::min<std::size_t>(at->ai_addrlen, sizeof storage));
        NetAddress address = fromSockaddr(storage);
        address.port = port;
        // A linear search drops repeated addresses; the lists are short.
        if (std::find(result.addresses.begin(), result.addresses.end(), address) ==
            result.addresses.end())
            result.addresses.push_back(address);
    }
    freeaddrinfo(found);
    // The stable partition puts IPv4 addresses first and keeps the resolver's order within each
    // family.
    std::stable_partition(result.addresses.begin(), result.addresses.end(),
                          [](const NetAddress& a) { return !a.v6; });
    if (result.addresses.empty())
        result.error = "Der Name hat keine IPv4- oder IPv6-Adresse.";
    return result;
}

UdpSocket::~UdpSocket() {
    if (handle_ != invalid)
        closesocket(socketOf(handle_));
}

std::string UdpSocket::open(const NetAddress& local) {
    // Winsock is checked before the old socket is touched, so a failed start leaves an open socket
    // open.
    if (!winsockStarted())
        return "Die Netzwerkfunktionen von Windows (Winsock) konnten nicht gestartet werden.";
    if (handle_ != invalid) {
        closesocket(socketOf(handle_));
        handle_ = invalid;
    }
    const SOCKET s = ::socket(local.v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return failure("Es konnte kein UDP-Socket geöffnet werden", WSAGetLastError());
    // An ICMP "port unreachable" must not turn the next receive into a failure.
    BOOL off = FALSE;
    DWORD returned = 0;
    WSAIoctl(s, _WSAIOW(IOC_VENDOR, 12) /* SIO_UDP_CONNRESET */, &off, sizeof off, nullptr, 0,
             &returned, nullptr, nullptr);
    sockaddr_storage storage;
    const int length = toSockaddr(local, storage);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        // The error text is taken before closesocket, which could reset WSAGetLastError.
        const std::string error =
            failure("Der UDP-Socket konnte nicht gebunden werden", WSAGetLastError());
        closesocket(s);
        return error;
    }
    // The handle is stored only after a successful bind, so a failed open leaves isOpen() false.
    handle_ = static_cast<Handle>(s);
    v6_ = local.v6;
    return {};
}

std::string UdpSocket::openFor(const NetAddress& remote) {
    // A default NetAddress binds the wildcard address and a free port of the remote's family.
    NetAddress any;
    any.v6 = remote.v6;
    return open(any);
}

// Gives an empty NetAddress when the socket is closed or getsockname fails.
NetAddress UdpSocket::localAddress() const {
    sockaddr_storage storage{};
    int length = sizeof storage;
    if (handle_ == invalid ||
        ::getsockname(socketOf(handle_), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return {};
    return fromSockaddr(storage);
}

std::string UdpSocket::sendTo(const NetAddress& to, std::string_view bytes) {
    if (handle_ == invalid)
        return "Der UDP-Socket ist nicht geöffnet.";
    sockaddr_storage storage;
    const int length = toSockaddr(to, storage);
    // The size is narrowed to int for Winsock; a send shorter than the request counts as a
    // failure.
    const int sent = ::sendto(socketOf(handle_), bytes.data(), static_cast<int>(bytes.size()), 0,
                              reinterpret_cast<const sockaddr*>(&storage), length);
    if (sent == SOCKET_ERROR || static_cast<std::size_t>(sent) != bytes.size())
        return failure("Die Anfrage konnte nicht gesendet werden", WSAGetLastError());
    return {};
}

UdpSocket::Received UdpSocket::receive(int timeoutMs) {
    Received received;
    if (handle_ == invalid) {
        received.outcome = Outcome::Failed;
        received.error = "Der UDP-Socket ist nicht geöffnet.";
        return received;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Microseconds are used because select's timeval carries them.
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        const long long micros = std::max<long long>(left.count(), 0);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socketOf(handle_), &readable);
        // Splits the remaining time into seconds and microseconds: 2500 ms is 2500000 µs, which
        // gives 2 s and 500000 µs.
        timeval wait{static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
        // Winsock ignores select's first argument, so 0 is passed.
        const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
        if (ready == SOCKET_ERROR) {
            received.outcome = Outcome::Failed;
            received.error = failure("Das Warten auf die Antwort schlug fehl", WSAGetLastError());
            return received;
        }
        if (ready == 0) {
            received.outcome = Outcome::Timeout;
            return received;
        }
        // The buffer is sized for the largest datagram and shrunk to the received length after the
        // read.
        received.bytes.resize(maxDatagramBytes);
        sockaddr_storage from{};
        int fromLength = sizeof from;
        const int got = ::recvfrom(socketOf(handle_), received.bytes.data(),
                                   static_cast<int>(received.bytes.size()), 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got == SOCKET_ERROR) {
            const int code = WSAGetLastError();
            // The buffer keeps its full maxDatagramBytes of data, and the sender's address is
            // still valid.
            if (code == WSAEMSGSIZE) {
                // Windows fills the buffer and drops the rest.
                received.truncated = true;
                received.from = fromSockaddr(from);
                received.outcome = Outcome::Datagram;
                return received;
            }
            // These are retried until the deadline, and select is called again with the time that
            // remains.
            if (code == WSAECONNRESET || code == WSAEWOULDBLOCK || code == WSAEINTR) {
                if (Clock::now() >= deadline) {
                    // Past the deadline the buffer is cleared, so a Timeout never carries bytes.
                    received.bytes.clear();
                    received.outcome = Outcome::Timeout;
                    return received;
                }
                continue;
            }
            received.bytes.clear();
            received.outcome = Outcome::Failed;
            received.error = failure("Die Antwort konnte nicht empfangen werden", code);
            return received;
        }
        received.bytes.resize(static_cast<std::size_t>(got));
        received.from = fromSockaddr(from);
        received.outcome = Outcome::Datagram;
        return received;
    }
}

} // namespace platform
