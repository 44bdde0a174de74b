// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game server for the tests: it answers Steam's server query protocol on
// 127.0.0.1 as an ArmA 3 server does, or in one of the broken ways a test
// asks for. Its packets are built here from the protocol's description, byte
// by byte, independent of the launcher's reader.

#include "platform/system/Udp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace launcher::testing {

inline std::string le(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string cstr(const std::string& text) {
    return text + std::string(1, '\0');
}

struct FakeMod {
    std::string name;
    std::uint64_t id = 0; // Workshop item, or a DLC's application number
    bool dlc = false;
    std::uint32_t hash = 0x12345678;
};

// ArmA 3's binary server description: version 3, overflow flags, DLC flags
// with one hash each, difficulty and crosshair, the mods (hash, length byte
// with the DLC bit, the Steam id in as few bytes as it needs, the name with
// its length) and the signature keys.
inline std::string armaDescription(const std::vector<FakeMod>& mods, std::uint16_t dlcFlags = 0,
                                   const std::vector<std::string>& signatures = {"a3"},
                                   std::uint8_t overflow = 0) {
    std::string out;
    out += '\x03';
    out += static_cast<char>(overflow);
    out += le(dlcFlags, 2);
    out += '\x9A'; // third person, AI level 3, difficulty 2
    out += '\x01';
    for (int bit = 0; bit < 16; ++bit)
        if (dlcFlags & (1u << bit))
            out += le(0xC0FFEE00u + static_cast<unsigned>(bit), 4);
    out += static_cast<char>(mods.size());
    for (const FakeMod& mod : mods) {
        out += le(mod.hash, 4);
        int length = 0;
        for (std::uint64_t rest = mod.id; rest != 0; rest >>= 8)
            ++length;
        if (mod.id != 0 && length < 4)
            length = 4; // as the game writes them: at least an unsigned long
        out += static_cast<char>(length | (mod.dlc ? 0x10 : 0));
        out += le(mod.id, length);
        out += static_cast<char>(mod.name.size());
        out += mod.name;
    }
    out += static_cast<char>(signatures.size());
    for (const std::string& key : signatures) {
        out += static_cast<char>(key.size());
        out += key;
    }
    return out;
}

// The escape bytes: 01 as 01 01, 00 as 01 02, FF as 01 03.
inline std::string escapeArma(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == '\x01')
            out += "\x01\x01";
        else if (c == '\0')
            out += std::string("\x01\x02", 2);
        else if (c == '\xFF')
            out += "\x01\x03";
        else
            out += c;
    }
    return out;
}

using Rules = std::vector<std::pair<std::string, std::string>>;

// The escaped description cut into rules of `chunk` bytes, keyed by
// {number from 1, count}.
inline Rules armaChunks(const std::string& escaped, std::size_t chunk = 124) {
    Rules rules;
    const std::size_t count = (escaped.size() + chunk - 1) / chunk;
    for (std::size_t i = 0; i < count; ++i) {
        std::string key;
        key += static_cast<char>(i + 1);
        key += static_cast<char>(count);
        rules.push_back({key, escaped.substr(i * chunk, chunk)});
    }
    return rules;
}

inline std::string rulesAnswer(const Rules& rules, int announced = -1) {
    std::string out = "E" + le(announced < 0 ? rules.size() : static_cast<unsigned>(announced), 2);
    for (const auto& [key, value] : rules)
        out += cstr(key) + cstr(value);
    return out;
}

struct FakeInfo {
    std::string name = "Kelvoran Gemeinschaft | Koop";
    std::string map = "Altis";
    std::string mission = "Koop-Einsatz 12";
    unsigned players = 17;
    unsigned maxPlayers = 64;
    bool password = false;
    std::string version = "2.18.152405";
    std::uint16_t gamePort = 2302;
};

inline std::string infoAnswer(const FakeInfo& info) {
    std::string out = "I";
    out += '\x11';
    out += cstr(info.name) + cstr(info.map) + cstr("Arma3") + cstr(info.mission);
    out += le(0, 2); // the id is Steam's (107410) only in the 64-bit game id
    out += static_cast<char>(info.players);
    out += static_cast<char>(info.maxPlayers);
    out += '\0'; // bots
    out += 'd';
    out += 'w';
    out += static_cast<char>(info.password ? 1 : 0);
    out += '\0'; // VAC
    out += cstr(info.version);
    out += static_cast<char>(0x80 | 0x10 | 0x20 | 0x01);
    out += le(info.gamePort, 2);
    out += le(90000000000000000ull, 8);
    out += cstr("bt,r218,n0,s1,i2,mf,lf,vt,dt,tcoop,g65545,c0-64,pw,");
    out += le(107410, 8);
    return out;
}

inline std::string single(const std::string& answer) {
    return std::string("\xFF\xFF\xFF\xFF", 4) + answer;
}

// A whole answer (its FF FF FF FF included) in parts of `partBytes`, in Source's form.
inline std::vector<std::string> splitAnswer(const std::string& answer, std::size_t partBytes,
                                            std::uint32_t id = 0x0BADF00D) {
    const std::string whole = single(answer);
    const std::size_t total = (whole.size() + partBytes - 1) / partBytes;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < total; ++i) {
        std::string part("\xFF\xFF\xFF\xFE", 4);
        part += le(id, 4);
        part += static_cast<char>(total);
        part += static_cast<char>(i);
        part += le(partBytes, 2);
        part += whole.substr(i * partBytes, partBytes);
        parts.push_back(part);
    }
    return parts;
}

inline std::string challengeAnswer(std::uint32_t challenge) {
    return "A" + le(challenge, 4);
}

// A UDP server on 127.0.0.1 that answers each request through `handler`.
class FakeServer {
  public:
    struct Reply {
        std::string bytes;
        bool fromOtherPort = false; // sent from another socket of the same host
    };
    using Handler = std::function<std::vector<Reply>(const std::string& request)>;

    explicit FakeServer(Handler handler) : handler_(std::move(handler)) {
        if (!socket_.open(platform::loopbackV4(0)).empty() ||
            !other_.open(platform::loopbackV4(0)).empty())
            throw std::runtime_error("no UDP socket on 127.0.0.1");
        thread_ = std::thread([this] { run(); });
    }
    ~FakeServer() {
        stop_ = true;
        thread_.join();
    }

    std::uint16_t port() const { return socket_.localAddress().port; }

    // How many requests of a type ('T' info, 'V' rules) arrived.
    int requests(char type) const {
        std::lock_guard lock(mutex_);
        const auto found = counts_.find(type);
        return found == counts_.end() ? 0 : found->second;
    }

  private:
    void run() {
        while (!stop_) {
            platform::UdpSocket::Received got = socket_.receive(20);
            if (got.outcome != platform::UdpSocket::Outcome::Datagram)
                continue;
            if (got.bytes.size() >= 5) {
                std::lock_guard lock(mutex_);
                ++counts_[got.bytes[4]];
            }
            for (const Reply& reply : handler_(got.bytes))
                (reply.fromOtherPort ? other_ : socket_).sendTo(got.from, reply.bytes);
        }
    }

    Handler handler_;
    platform::UdpSocket socket_;
    platform::UdpSocket other_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<char, int> counts_;
    std::thread thread_;
};

// How an ArmA 3 server answers: A2S_INFO and A2S_RULES each first with a
// challenge, then with the answer for the right challenge; `rulesParts`
// above 0 splits the rules answer into parts of that many bytes.
struct ArmaServerScript {
    FakeInfo info;
    std::string rules; // the A2S_RULES answer from its 'E' on
    bool challenge = true;
    std::size_t rulesParts = 0;
};

inline FakeServer::Handler armaServer(ArmaServerScript script) {
    constexpr std::uint32_t challenge = 0x5EC2E7A1;
    return [script, challenge](const std::string& request) -> std::vector<FakeServer::Reply> {
        const std::string head("\xFF\xFF\xFF\xFF", 4);
        if (request.size() < 5 || request.compare(0, 4, head) != 0)
            return {};
        const std::string given = request.size() >= 9 ? request.substr(request.size() - 4) : "";
        const bool right = given == le(challenge, 4);
        if (request[4] == 'T') {
            const std::string query = head + "TSource Engine Query" + std::string(1, '\0');
            if (script.challenge && !(request.size() == query.size() + 4 && right))
                return {{single(challengeAnswer(challenge))}};
            return {{single(infoAnswer(script.info))}};
        }
        if (request[4] == 'V' && request.size() == 9) {
            if (script.challenge && !right)
                return {{single(challengeAnswer(challenge))}};
            if (script.rulesParts == 0)
                return {{single(script.rules)}};
            std::vector<FakeServer::Reply> replies;
            for (std::string& part : splitAnswer(script.rules, script.rulesParts))
                replies.push_back({std::move(part)});
            // The parts of a split answer may come in any order.
            std::swap(replies.front(), replies.back());
            return replies;
        }
        return {};
    };
}

// Fifty mods with Workshop numbers and names, some local ones, two Creator
// DLCs (S.O.G. Prairie Fire, Western Sahara) and the game's own DLC Contact.
inline std::vector<FakeMod> fiftyMods() {
    std::vector<FakeMod> mods;
    mods.push_back({"Community Base Addons v3.18.1", 450814997});
    mods.push_back({"ace", 463939057});
    mods.push_back({"S.O.G. Prairie Fire", 1227700, true});
    mods.push_back({"Western Sahara", 1681170, true});
    mods.push_back({"Contact", 1021790, true});
    mods.push_back({"@Gruppen-Skripte", 0});
    for (int i = static_cast<int>(mods.size()); i < 50; ++i)
        mods.push_back({"Mod Nummer " + std::to_string(i) + " – Fahrzeuge, Waffen und Ausrüstung",
                        2000000000ull + static_cast<unsigned>(i),
                        false, 0x01FF0000u + static_cast<unsigned>(i)});
    return mods;
}

} // namespace launcher::testing
