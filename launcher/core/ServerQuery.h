// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asking a game server about itself over Steam's server query protocol
// (A2S, UDP): its name, map, mission, players and version (A2S_INFO), and
// its rules (A2S_RULES), in which an ArmA 3 server carries its mods, its
// Creator DLCs and its signature keys in a binary form of its own.
//
// Everything a server sends is checked against the bytes that arrived:
// lengths, counts, the parts of a split answer and the sender's address. A
// packet that does not fit is refused with a German message; nothing of it
// is used.

#include "launcher/core/Status.h"
#include "platform/system/Udp.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// ArmA 3's game port when none is given; its query port is the next one.
inline constexpr std::uint16_t defaultGamePort = 2302;

// Where a server is: as the player wrote it, split into host and ports.
struct ServerAddress {
    std::string host;                       // a name, an IPv4 address or an IPv6 address (no brackets)
    std::uint16_t gamePort = defaultGamePort;
    std::optional<std::uint16_t> queryPort; // when the player named one; else gamePort + 1

    std::uint16_t effectiveQueryPort() const;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// Reads "host", "host:port", "1.2.3.4:port", "[v6]:port", "[v6]" or a bare
// IPv6 address; blanks at either end are dropped. `queryPort` is empty or a
// port number. The error says what does not fit.
Result<ServerAddress> parseServerAddress(std::string_view text, std::string_view queryPort = {});

// "host:port" with an IPv6 host in brackets; the query port is not part of it.
std::string serverAddressText(const ServerAddress& address);

// --- Steam's server query protocol -----------------------------------------

// An answer of more parts than this, or of more bytes, is refused.
inline constexpr std::size_t maxAnswerParts = 128;
inline constexpr std::size_t maxAnswerBytes = 1024 * 1024;

// A2S_INFO, with the challenge the server asked for.
std::string infoRequest(std::optional<std::uint32_t> challenge = std::nullopt);
// A2S_RULES with a challenge; 0xFFFFFFFF asks for one.
std::string rulesRequest(std::uint32_t challenge = 0xFFFFFFFFu);

// Puts an answer together from its datagrams: a single one ("FF FF FF FF"
// in front) or the parts of a split one ("FF FF FF FE", Source's form).
class AnswerAssembler {
  public:
    enum class State { Incomplete, Complete, Broken };

    // One datagram from the server; `truncated` when it did not fit the
    // receive buffer.
    State add(std::string_view datagram, bool truncated = false);
    State state() const noexcept { return state_; }
    // The whole answer, from its type byte on (Complete).
    const std::string& answer() const noexcept { return answer_; }
    // Why the answer was refused (Broken), German.
    const std::string& error() const noexcept { return error_; }

  private:
    State fail(std::string why);

    State state_ = State::Incomplete;
    std::string answer_;
    std::string error_;
    bool split_ = false;
    std::uint32_t id_ = 0;
    std::size_t total_ = 0;
    std::size_t bytes_ = 0;
    std::vector<std::optional<std::string>> parts_;
};

// The challenge of an S2C_CHALLENGE answer ('A'); nothing for any other.
std::optional<std::uint32_t> challengeOf(std::string_view answer);

struct ServerInfo {
    std::uint8_t protocol = 0;
    std::string name;    // the server's name
    std::string map;     // ArmA: the terrain
    std::string folder;  // the game's folder ("Arma3")
    std::string game;    // ArmA: the mission
    std::uint16_t appId = 0;
    unsigned players = 0;
    unsigned maxPlayers = 0;
    unsigned bots = 0;
    char serverType = 0;   // 'd' dedicated, 'l' listen
    char environment = 0;  // 'w' Windows, 'l' Linux, 'm'/'o' macOS
    bool password = false; // the server asks for a password
    bool vac = false;
    std::string version;
    std::optional<std::uint16_t> gamePort; // the game port the server gives
    std::string keywords;
};

// Reads an A2S_INFO answer ('I'), from its type byte on.
Result<ServerInfo> parseInfo(std::string_view answer);

struct ServerRule {
    std::string key;
    std::string value;
    friend bool operator==(const ServerRule&, const ServerRule&) = default;
};

// Reads an A2S_RULES answer ('E'), from its type byte on; every rule the
// count announces must be there.
Result<std::vector<ServerRule>> parseRules(std::string_view answer);

// --- ArmA 3's rules ----------------------------------------------------------

struct ServerMod {
    std::string name;
    std::uint64_t workshopId = 0; // 0: not from the Workshop
    bool dlc = false;             // a DLC (a Creator DLC's id is its Steam application number)
    std::uint32_t hash = 0;
    friend bool operator==(const ServerMod&, const ServerMod&) = default;
};

struct ArmaRules {
    bool present = false; // the rules held ArmA 3's binary description
    std::uint8_t version = 0;
    std::uint8_t overflow = 0; // non-zero: the server had to leave part of the lists out
    std::uint16_t dlcFlags = 0;
    std::uint8_t difficulty = 0;
    std::uint8_t crosshair = 0;
    std::vector<std::uint32_t> dlcHashes; // one per flag set, in bit order
    std::vector<ServerMod> mods;
    std::vector<std::string> signatures;
};

// Undoes the escape bytes of the binary description: 01 01 is 01, 01 02 is
// 00, 01 03 is FF; any other byte after 01, or 01 at the end, is refused.
std::optional<std::string> unescapeArmaRules(std::string_view escaped);

// Reads the binary description once its chunks are joined and unescaped.
Result<ArmaRules> parseArmaDescription(std::string_view bytes);

// Finds the chunks of the binary description among `rules` (keys of two
// bytes: the chunk's number from 1 and the number of chunks), joins them in
// order, unescapes and reads them. Rules without such chunks give an
// ArmaRules that is not `present`; chunks missing, doubled or out of range
// are refused.
Result<ArmaRules> readArmaRules(const std::vector<ServerRule>& rules);

// --- The query ---------------------------------------------------------------

struct QueryOptions {
    int timeoutMs = 1500; // for each attempt of each request
    int attempts = 2;     // one try and one retry
    // Set from another thread to end the query early (it checks often).
    const std::atomic<bool>* cancel = nullptr;
};

struct ServerAnswer {
    ServerAddress address;
    std::string asked; // the address and query port asked, as text
    ServerInfo info;
    int pingMs = 0;
    ArmaRules rules;
};

// Resolves the host, asks for A2S_INFO (with the challenge step where the
// server asks for it) and A2S_RULES on the query port. Datagrams from any
// other address or port are passed over. A server that does not answer
// within the timeout, twice, is reported; so is every broken answer.
Result<ServerAnswer> queryServer(const ServerAddress& address, const QueryOptions& options = {});

} // namespace launcher
