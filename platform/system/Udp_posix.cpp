// SPDX-License-Identifier: GPL-3.0-or-later
// UDP on POSIX systems: BSD sockets, poll() and getaddrinfo().
#include "platform/system/Udp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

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

// Returns the size of the family's own structure, which bind and sendto need as the address
// length.
socklen_t toSockaddr(const NetAddress& address, sockaddr_storage& storage) {
    // Zeroing first leaves sin6_flowinfo and padding at zero, since only the listed fields are
    // set.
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

// Reads errno through lastSystemError, so it must be called before any other system call that
// could change errno.
std::string failure(const char* what) {
    return std::string(what) + ": " + germanReason(lastSystemError()) + ".";
}

} // namespace

Resolution resolveHost(const std::string& host, std::uint16_t port) {
    Resolution result;
    // An embedded NUL would cut c_str() short, so the resolver would look up a different name than
    // the one given.
    if (host.empty() || host.find('\0') != std::string::npos) {
        result.error = "Es ist keine Serveradresse angegeben.";
        return result;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    // No service is passed, so the port is filled into each address afterwards.
    const int code = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0) {
        if (code == EAI_NONAME)
            result.error = "Der Name ist unbekannt; der Server wurde nicht gefunden.";
        else if (code == EAI_AGAIN)
            result.error = "Der Name konnte gerade nicht aufgelöst werden (keine Antwort vom "
                           "Namensdienst). Bitte die Internetverbindung prüfen.";
        else
            result.error = std::string("Der Name konnte nicht aufgelöst werden (") +
                           gai_strerror(code) + ").";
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
        // A linear search drops repeated addresses that the resolver may return; the lists are
        // short.
        if (std::find(result.addresses.begin(), result.addresses.end(), address) ==
            result.addresses.end())
            result.addresses.push_back(address);
    }
    // Frees the list only after every entry has been copied into result.
    freeaddrinfo(found);
    // The stable partition puts IPv4 addresses first and keeps the resolver's order within each
    // family.
    std::stable_partition(result.addresses.begin(), result.addresses.end(),
                          [](const NetAddress& a) { return !a.v6; });
    // The name resolved, but every entry had another family, so there is nothing to use.
    if (result.addresses.empty())
        result.error = "Der Name hat keine IPv4- oder IPv6-Adresse.";
    return result;
}

UdpSocket::~UdpSocket() {
    if (handle_ != invalid)
        ::close(static_cast<int>(handle_));
}

// Calling open again closes the previous socket first, so one object owns at most one descriptor.
std::string UdpSocket::open(const NetAddress& local) {
    if (handle_ != invalid) {
        ::close(static_cast<int>(handle_));
        handle_ = invalid;
    }
    // SOCK_CLOEXEC keeps the socket out of programs this process starts.
    const int fd = ::socket(local.v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return failure("Es konnte kein UDP-Socket geöffnet werden");
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(local, storage);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        // The message is built before close, which could otherwise overwrite bind's errno.
        const std::string error = failure("Der UDP-Socket konnte nicht gebunden werden");
        ::close(fd);
        return error;
    }
    // The handle is stored only on success, so a failed open leaves isOpen() false.
    handle_ = fd;
    v6_ = local.v6;
    return {};
}

std::string UdpSocket::openFor(const NetAddress& remote) {
    // A default NetAddress has an all-zero address and port 0, so binding it takes the wildcard
    // address and a free port.
    NetAddress any;
    any.v6 = remote.v6;
    return open(any);
}

// Gives an empty NetAddress when the socket is closed or getsockname fails.
NetAddress UdpSocket::localAddress() const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (handle_ == invalid ||
        ::getsockname(static_cast<int>(handle_), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return {};
    return fromSockaddr(storage);
}

std::string UdpSocket::sendTo(const NetAddress& to, std::string_view bytes) {
    if (handle_ == invalid)
        return "Der UDP-Socket ist nicht geöffnet.";
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(to, storage);
    const ssize_t sent = ::sendto(static_cast<int>(handle_), bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&storage), length);
    // A partial send counts as a failure as well, since a datagram must go out whole.
    if (sent < 0 || static_cast<std::size_t>(sent) != bytes.size())
        return failure("Die Anfrage konnte nicht gesendet werden");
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
    // A negative timeout is clamped to zero, so the socket is polled once without waiting.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // The time left is worked out again on each pass, so retries never push the deadline back.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{static_cast<int>(handle_), POLLIN, 0};
        // A poll interrupted by a signal is retried with the time that remains.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            received.outcome = Outcome::Failed;
            received.error = failure("Das Warten auf die Antwort schlug fehl");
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
        iovec part{received.bytes.data(), received.bytes.size()};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // MSG_DONTWAIT stops the read from blocking past the deadline if poll reported readiness
        // but no datagram is waiting.
        const ssize_t got = ::recvmsg(static_cast<int>(handle_), &message, MSG_DONTWAIT);
        if (got < 0) {
            // An ICMP "port unreachable" from an earlier send, or nothing after all.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ||
                errno == ECONNREFUSED) {
                // Past the deadline a skipped error ends as Timeout, and the buffer is cleared so
                // no stale bytes are returned.
                if (Clock::now() >= deadline) {
                    received.bytes.clear();
                    received.outcome = Outcome::Timeout;
                    return received;
                }
                continue;
            }
            received.outcome = Outcome::Failed;
            received.error = failure("Die Antwort konnte nicht empfangen werden");
            received.bytes.clear();
            return received;
        }
        received.bytes.resize(static_cast<std::size_t>(got));
        // MSG_TRUNC in msg_flags marks a datagram larger than the buffer; got is then the number
        // of bytes actually copied.
        received.truncated = (message.msg_flags & MSG_TRUNC) != 0;
        received.from = fromSockaddr(from);
        received.outcome = Outcome::Datagram;
        return received;
    }
}

} // namespace platform
