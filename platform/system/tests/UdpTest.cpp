// SPDX-License-Identifier: GPL-3.0-or-later
// UDP datagrams on the loopback interface, and addresses as text.

#include "platform/system/Udp.h"

#include <gtest/gtest.h>

#include <chrono>

namespace platform {
namespace {

TEST(Udp, DatagramsTravelBetweenTwoSocketsWithTheirSender) {
    UdpSocket server;
    UdpSocket client;
    // Port 0 leaves the choice to the system; localAddress then reports the chosen port, which the
    // check below requires to be non-zero.
    ASSERT_EQ(server.open(loopbackV4(0)), "");
    ASSERT_EQ(client.open(loopbackV4(0)), "");
    const NetAddress serverAt = server.localAddress();
    const NetAddress clientAt = client.localAddress();
    ASSERT_NE(serverAt.port, 0);
    EXPECT_EQ(serverAt.hostText(), "127.0.0.1");

    // Every byte value, and a datagram of several KB as ArmA servers send.
    std::string bytes;
    // 3300 bytes of i % 256 cover every byte value, most of them 13 times.
    for (int i = 0; i < 3300; ++i)
        bytes += static_cast<char>(i % 256);
    ASSERT_EQ(client.sendTo(serverAt, bytes), "");
    const UdpSocket::Received got = server.receive(2000);
    ASSERT_EQ(got.outcome, UdpSocket::Outcome::Datagram) << got.error;
    EXPECT_EQ(got.bytes, bytes);
    EXPECT_FALSE(got.truncated);
    // The receive fills in the sender, which must equal the client's own bound address.
    EXPECT_EQ(got.from, clientAt);

    // The largest datagram IPv4 carries fits the buffer whole.
    const std::string largest(65507, 'x');
    ASSERT_EQ(client.sendTo(serverAt, largest), "");
    const UdpSocket::Received big = server.receive(2000);
    ASSERT_EQ(big.outcome, UdpSocket::Outcome::Datagram) << big.error;
    EXPECT_EQ(big.bytes.size(), largest.size());
    EXPECT_FALSE(big.truncated);
}

TEST(Udp, WaitingForNothingEndsAtTheTimeout) {
    UdpSocket socket;
    ASSERT_EQ(socket.open(loopbackV4(0)), "");
    const auto start = std::chrono::steady_clock::now();
    const UdpSocket::Received got = socket.receive(50);
    EXPECT_EQ(got.outcome, UdpSocket::Outcome::Timeout);
    // The check accepts a return up to 5 ms before the 50 asked for.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));

    // A socket never opened fails on both sides: receive reports Failed, and sendTo returns an
    // error text.
    UdpSocket closed;
    EXPECT_EQ(closed.receive(10).outcome, UdpSocket::Outcome::Failed);
    EXPECT_NE(closed.sendTo(loopbackV4(9), "x"), "");
}

TEST(Udp, NumericAddressesResolveToThemselves) {
    struct Case {
        const char* host;
        const char* text; // nullptr: refused
    };
    // Each numeric host yields exactly one address. IPv6 prints in brackets before the port. Of
    // two equal zero runs, the first becomes "::". A mapped IPv4 address prints as hex groups. An
    // empty host is refused with an error text.
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1:2303"},
        {"::1", "[::1]:2303"},
        {"2001:db8::7", "[2001:db8::7]:2303"},
        {"2001:db8:0:0:1:0:0:1", "[2001:db8::1:0:0:1]:2303"},
        {"::ffff:192.0.2.1", "[::ffff:c000:201]:2303"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const Resolution resolved = resolveHost(c.host, 2303);
        if (!c.text) {
            EXPECT_FALSE(resolved.ok());
            EXPECT_FALSE(resolved.error.empty());
            continue;
        }
        ASSERT_TRUE(resolved.ok()) << resolved.error;
        ASSERT_EQ(resolved.addresses.size(), 1u);
        EXPECT_EQ(resolved.addresses.front().text(), c.text);
    }
}

TEST(Udp, IPv6LoopbackWorksWhereTheSystemHasIt) {
    NetAddress loopback;
    loopback.v6 = true;
    // Only the last address byte is set, giving ::1 from an otherwise zero IPv6 address.
    loopback.ip[15] = 1;
    UdpSocket server;
    if (!server.open(loopback).empty())
        GTEST_SKIP() << "no IPv6 loopback here";
    UdpSocket client;
    ASSERT_EQ(client.openFor(loopback), "");
    ASSERT_EQ(client.sendTo(server.localAddress(), "hallo"), "");
    const UdpSocket::Received got = server.receive(2000);
    ASSERT_EQ(got.outcome, UdpSocket::Outcome::Datagram) << got.error;
    EXPECT_EQ(got.bytes, "hallo");
    EXPECT_TRUE(got.from.v6);
    // Only the sender's port is compared, and the family is checked, not the whole address.
    EXPECT_EQ(got.from.port, client.localAddress().port);
}

} // namespace
} // namespace platform
