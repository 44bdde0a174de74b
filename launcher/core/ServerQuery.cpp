// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/ServerQuery.h"

#include "launcher/core/Text.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

namespace launcher {

using detail::germanQuoted;

namespace {

// The two four-byte prefixes that AnswerAssembler::add tells apart; singleHeader also starts every
// request built below and must start the joined answer of a split reply.
constexpr std::string_view singleHeader("\xFF\xFF\xFF\xFF", 4);
constexpr std::string_view splitHeader("\xFF\xFF\xFF\xFE", 4);

// Drops only spaces and tabs at both ends; an all-blank or empty input gives an empty view, which
// callers take as "nothing given".
std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// At most five decimal digits, so the value stays at or below 99999 and the unsigned sum cannot
// overflow before the range test; "0", "65536", "+80" and "" are refused, while "08080" gives
// 8080.
std::optional<std::uint16_t> portOf(std::string_view text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned value = 0;
    for (char c : text)
        value = value * 10 + static_cast<unsigned>(c - '0');
    if (value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool isHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_';
}

// Accepts every host-name character plus ':' and '%', so a bare IPv6 text with a zone suffix
// passes the same test.
bool isV6Char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') ||
           c == ':' || c == '.' || c == '%' || isHostNameChar(c);
}

// Bytes read from the front of a packet, each read checked against the end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // pos_ only ever moves by amounts already checked against the size, so it never passes
    // bytes_.size() and left() cannot wrap.
    bool atEnd() const noexcept { return pos_ >= bytes_.size(); }
    std::size_t left() const noexcept { return bytes_.size() - pos_; }

    // Little-endian: the bytes 34 12 with size 2 give 0x1234. Size 0 gives 0 and consumes nothing.
    // Callers keep size at most 8. On failure the position stays where it was.
    std::optional<std::uint64_t> number(std::size_t size) {
        if (left() < size)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
        pos_ += size;
        return value;
    }
    std::optional<std::string> bytes(std::size_t size) {
        if (left() < size)
            return std::nullopt;
        std::string value(bytes_.substr(pos_, size));
        pos_ += size;
        return value;
    }
    // Up to a NUL byte, which must be there.
    std::optional<std::string> cString() {
        // The NUL is consumed but not returned; without one the position is left unchanged and
        // nothing is read.
        const std::size_t end = bytes_.find('\0', pos_);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string value(bytes_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return value;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Lowest byte first, as Reader::number expects: 0x12345678 becomes the bytes 78 56 34 12.
std::string littleEndian(std::uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

const std::string cutShort = "Die Antwort des Servers ist kürzer, als ihr Inhalt angibt.";

} // namespace

std::uint16_t ServerAddress::effectiveQueryPort() const {
    if (queryPort)
        return *queryPort;
    // Game port 2302 gives query port 2303; 65535 has no next port, so it is used as is.
    return gamePort == 65535 ? gamePort : static_cast<std::uint16_t>(gamePort + 1);
}

// Trims the text, splits it into host and optional port by the bracket or colon rules, validates
// each, then reads the separate query port; the first problem found ends the parse with a German
// message and result.value keeps whatever was set so far.
Result<ServerAddress> parseServerAddress(std::string_view text, std::string_view queryPort) {
    Result<ServerAddress> result;
    text = trimmed(text);
    if (text.empty()) {
        result.error = "Bitte die Adresse des Servers eingeben (Name oder IP-Adresse, "
                       "wahlweise mit :Port).";
        return result;
    }
    // Quotes the trimmed text, not the raw input, and returns a copy of result so every branch can
    // end with one return.
    const auto refuse = [&](const std::string& why) {
        result.error = "Die Adresse " + germanQuoted(text) + " ist ungültig: " + why;
        return result;
    };
    std::string_view host = text;
    std::string_view port;
    // Bracket form: the host is what lies between '[' and the first ']', and after ']' only
    // ":port" or nothing may follow.
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return refuse("Die eckige Klammer um die IPv6-Adresse wird nicht geschlossen.");
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return refuse("Nach der IPv6-Adresse in Klammern darf nur :Port folgen.");
            port = rest.substr(1);
            if (port.empty())
                return refuse("Nach dem Doppelpunkt fehlt der Port.");
        }
        // Requiring a colon inside the brackets refuses names such as "[host]"; an empty pair "[]"
        // is refused too.
        if (host.empty() || host.find(':') == std::string_view::npos ||
            !std::all_of(host.begin(), host.end(), isV6Char))
            return refuse("In den eckigen Klammern steht keine IPv6-Adresse.");
    } else {
        const std::size_t colon = text.find(':');
        bool bareV6 = false;
        // Exactly one colon means "host:port"; two or more cannot be a port separator and are read
        // as a bare IPv6 address.
        if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty())
                return refuse("Nach dem Doppelpunkt fehlt der Port.");
        } else if (colon != std::string_view::npos) {
            // Several colons: a bare IPv6 address, without a port.
            bareV6 = true;
            // host still holds the whole text here, so the check covers every character of the
            // address.
            if (!std::all_of(host.begin(), host.end(), isV6Char))
                return refuse("Sie enthält Zeichen, die in keiner Adresse vorkommen.");
        }
        // Catches ":2302", where the single colon stands first and the host part is empty.
        if (host.empty())
            return refuse("Vor dem Doppelpunkt fehlt der Name oder die IP-Adresse.");
        // IPv6 texts skip these tests, since ':' is not a host-name character.
        if (!bareV6) {
            if (!std::all_of(host.begin(), host.end(), isHostNameChar))
                return refuse("Ein Servername besteht nur aus Buchstaben, Ziffern, Punkten und "
                              "Bindestrichen.");
            // 253 is the longest name that DNS allows in text form.
            if (host.size() > 253)
                return refuse("Der Name ist länger als 253 Zeichen.");
        }
    }
    result.value.host = std::string(host);
    // Without a port the default game port from ServerAddress stays in place.
    if (!port.empty()) {
        const std::optional<std::uint16_t> number = portOf(port);
        if (!number)
            return refuse("Der Port muss eine Zahl von 1 bis 65535 sein.");
        result.value.gamePort = *number;
    }
    // Checked apart from the address so its error names the query port's own text instead of the
    // address.
    queryPort = trimmed(queryPort);
    if (!queryPort.empty()) {
        const std::optional<std::uint16_t> number = portOf(queryPort);
        if (!number) {
            result.error = "Der Abfrageport " + germanQuoted(queryPort) +
                           " ist ungültig: Er muss eine Zahl von 1 bis 65535 sein.";
            return result;
        }
        result.value.queryPort = *number;
    }
    return result;
}

std::string serverAddressText(const ServerAddress& address) {
    // Any colon marks an IPv6 host: host "::1" with port 2302 gives "[::1]:2302", which
    // parseServerAddress reads back to the same host and port.
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" +
           std::to_string(address.gamePort);
}

// Header, type byte 'T', the fixed query text with its NUL, then the four challenge bytes only
// once the server has asked for them.
std::string infoRequest(std::optional<std::uint32_t> challenge) {
    std::string request(singleHeader);
    request += 'T';
    request += "Source Engine Query";
    request += '\0';
    if (challenge)
        request += littleEndian(*challenge);
    return request;
}

// Always carries four challenge bytes; askServer passes 0xFFFFFFFF when it has no challenge yet.
std::string rulesRequest(std::uint32_t challenge) {
    std::string request(singleHeader);
    request += 'V';
    request += littleEndian(challenge);
    return request;
}

// Clearing parts_ and answer_ drops everything gathered; since state_ is no longer Incomplete,
// every later add returns Broken at once.
AnswerAssembler::State AnswerAssembler::fail(std::string why) {
    state_ = State::Broken;
    error_ = std::move(why);
    answer_.clear();
    parts_.clear();
    return state_;
}

// A single-header datagram is the whole answer; split-header datagrams are filed by part number
// until all parts are in, then joined and checked again for the single header. Every inconsistency
// ends in Broken through fail.
AnswerAssembler::State AnswerAssembler::add(std::string_view datagram, bool truncated) {
    // Once Complete or Broken the assembler ignores further datagrams, so one instance serves
    // exactly one answer.
    if (state_ != State::Incomplete)
        return state_;
    if (truncated)
        return fail("Der Server hat ein Paket geschickt, das größer als 64 KB ist; so große "
                    "Antworten gibt es im Abfrageprotokoll nicht.");
    // Four header bytes plus at least one byte of content.
    if (datagram.size() < 5)
        return fail("Der Server hat ein zu kurzes Paket geschickt (" +
                    std::to_string(datagram.size()) + " Bytes).");
    const std::string_view header = datagram.substr(0, 4);
    if (header == singleHeader) {
        if (split_)
            return fail("Der Server hat mitten in einer geteilten Antwort ein einzelnes Paket "
                        "geschickt.");
        // The answer starts at the type byte, as parseInfo, parseRules and challengeOf expect.
        answer_ = std::string(datagram.substr(4));
        return state_ = State::Complete;
    }
    if (header != splitHeader)
        return fail("Das Paket des Servers beginnt nicht mit dem Kopf des Abfrageprotokolls.");

    // After the split header come id (4 bytes), total (1), part number (1) and size (2), so the
    // payload starts at offset 12. All four reads succeed only when the datagram has at least 12
    // bytes, which keeps substr(12) in range. The payload length is taken from the datagram, not
    // from the size field.
    Reader reader(datagram.substr(4));
    const auto id = reader.number(4);
    const auto total = reader.number(1);
    const auto number = reader.number(1);
    const auto size = reader.number(2);
    if (!id || !total || !number || !size)
        return fail("Der Kopf eines Teils der Antwort ist abgeschnitten.");
    // The top bit of the id marks a compressed answer, which this code refuses instead of reading.
    if ((*id & 0x80000000u) != 0)
        return fail("Der Server schickt eine gepackte (bzip2) Antwort; solche Antworten werden "
                    "nicht gelesen.");
    // Total 0 or above maxAnswerParts is refused before parts_ is sized from it.
    if (*total == 0 || *total > maxAnswerParts)
        return fail("Die Antwort soll aus " + std::to_string(*total) +
                    " Teilen bestehen; mehr als " + std::to_string(maxAnswerParts) +
                    " oder keiner sind nicht möglich.");
    // Part numbers count from 0, so with total 3 only 0, 1 and 2 are valid.
    if (*number >= *total)
        return fail("Ein Teil der Antwort trägt die Nummer " + std::to_string(*number) +
                    ", die Antwort hat aber nur " + std::to_string(*total) + " Teile.");
    // The first part fixes the id and total; every later part must repeat both.
    if (!split_) {
        split_ = true;
        id_ = static_cast<std::uint32_t>(*id);
        total_ = static_cast<std::size_t>(*total);
        parts_.assign(total_, std::nullopt);
    } else if (*id != id_ || *total != total_) {
        return fail("Die Teile der Antwort gehören nicht zusammen (Kennung oder Anzahl der "
                    "Teile weichen ab).");
    }
    std::optional<std::string>& part = parts_[static_cast<std::size_t>(*number)];
    // A part that arrives twice keeps its first copy and costs no bytes against the limit.
    if (part)
        return state_; // sent twice: the first one counts
    const std::string_view payload = datagram.substr(12);
    // bytes_ only grows and stays at or below maxAnswerBytes, so the sum cannot overflow.
    if (bytes_ + payload.size() > maxAnswerBytes)
        return fail("Die Antwort des Servers ist größer als " +
                    std::to_string(maxAnswerBytes / 1024) + " KB.");
    bytes_ += payload.size();
    part = std::string(payload);
    // Any missing part keeps the state Incomplete.
    if (std::any_of(parts_.begin(), parts_.end(), [](const auto& p) { return !p; }))
        return state_;
    // Parts are joined in part-number order, whatever order they arrived in.
    std::string joined;
    joined.reserve(bytes_);
    for (const auto& p : parts_)
        joined += *p;
    parts_.clear();
    // The joined parts must again begin with the single header, which is then cut off.
    if (joined.size() < 5 || std::string_view(joined).substr(0, 4) != singleHeader)
        return fail("Die zusammengesetzte Antwort beginnt nicht mit dem Kopf des "
                    "Abfrageprotokolls.");
    answer_ = joined.substr(4);
    return state_ = State::Complete;
}

std::optional<std::uint32_t> challengeOf(std::string_view answer) {
    if (answer.size() < 5 || answer.front() != 'A')
        return std::nullopt;
    Reader reader(answer.substr(1));
    // The size check guarantees four bytes after 'A', so the dereference always finds a value.
    return static_cast<std::uint32_t>(*reader.number(4));
}

// Every fixed field is read first and checked together afterwards. A failed read leaves the
// position unchanged, but any missing field refuses the whole answer, so later misreads never
// reach info.
Result<ServerInfo> parseInfo(std::string_view answer) {
    Result<ServerInfo> result;
    if (answer.empty() || answer.front() != 'I') {
        result.error = "Der Server hat auf die Frage nach seinen Angaben (A2S_INFO) nicht mit "
                       "diesen geantwortet.";
        return result;
    }
    Reader reader(answer.substr(1));
    ServerInfo& info = result.value;
    const auto protocol = reader.number(1);
    auto name = reader.cString();
    auto map = reader.cString();
    auto folder = reader.cString();
    auto game = reader.cString();
    const auto appId = reader.number(2);
    const auto players = reader.number(1);
    const auto maxPlayers = reader.number(1);
    const auto bots = reader.number(1);
    const auto type = reader.number(1);
    const auto environment = reader.number(1);
    const auto visibility = reader.number(1);
    const auto vac = reader.number(1);
    auto version = reader.cString();
    if (!protocol || !name || !map || !folder || !game || !appId || !players || !maxPlayers ||
        !bots || !type || !environment || !visibility || !vac || !version) {
        result.error = "Die Angaben des Servers (A2S_INFO) sind abgeschnitten.";
        return result;
    }
    info.protocol = static_cast<std::uint8_t>(*protocol);
    info.name = std::move(*name);
    info.map = std::move(*map);
    info.folder = std::move(*folder);
    info.game = std::move(*game);
    info.appId = static_cast<std::uint16_t>(*appId);
    info.players = static_cast<unsigned>(*players);
    info.maxPlayers = static_cast<unsigned>(*maxPlayers);
    info.bots = static_cast<unsigned>(*bots);
    info.serverType = static_cast<char>(*type);
    info.environment = static_cast<char>(*environment);
    info.password = *visibility != 0;
    info.vac = *vac != 0;
    info.version = std::move(*version);
    // An answer that ends right after the version is complete; the extra fields are optional.
    if (reader.atEnd())
        return result;
    // Not at the end, so one byte is there and the dereference holds.
    const auto flags = *reader.number(1);
    const auto truncatedExtra = [&] {
        result.error = "Die Zusatzangaben des Servers (A2S_INFO) sind abgeschnitten.";
        return result;
    };
    // Each flag adds its field in this order: game port, eight bytes, a two-byte number with a
    // string, keywords, eight more bytes. Only the port and keywords are kept; the rest is read
    // just to get past it.
    if (flags & 0x80) {
        const auto port = reader.number(2);
        if (!port)
            return truncatedExtra();
        info.gamePort = static_cast<std::uint16_t>(*port);
    }
    if ((flags & 0x10) && !reader.number(8))
        return truncatedExtra();
    if (flags & 0x40) {
        if (!reader.number(2) || !reader.cString())
            return truncatedExtra();
    }
    if (flags & 0x20) {
        auto keywords = reader.cString();
        if (!keywords)
            return truncatedExtra();
        info.keywords = std::move(*keywords);
    }
    if ((flags & 0x01) && !reader.number(8))
        return truncatedExtra();
    return result;
}

Result<std::vector<ServerRule>> parseRules(std::string_view answer) {
    Result<std::vector<ServerRule>> result;
    if (answer.empty() || answer.front() != 'E') {
        result.error = "Der Server hat auf die Frage nach seinen Regeln (A2S_RULES) nicht mit "
                       "diesen geantwortet.";
        return result;
    }
    // The count is two bytes, so it is at most 65535 and doubling it cannot overflow.
    Reader reader(answer.substr(1));
    const auto count = reader.number(2);
    if (!count) {
        result.error = "Die Regeln des Servers (A2S_RULES) sind abgeschnitten.";
        return result;
    }
    // Each rule takes at least its two NUL bytes: a count beyond that is
    // refused before anything is kept.
    if (*count * 2 > reader.left()) {
        result.error = "Der Server kündigt " + std::to_string(*count) +
                       " Regeln an, seine Antwort hat aber nicht so viele.";
        return result;
    }
    // The check above bounds count by the bytes present, so this reserve cannot be inflated by a
    // false count.
    result.value.reserve(static_cast<std::size_t>(*count));
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto key = reader.cString();
        // The value is only read once a key was found.
        auto value = key ? reader.cString() : std::nullopt;
        if (!key || !value) {
            // Cleared so a failed answer carries no partial list.
            result.value.clear();
            result.error = "Der Server kündigt " + std::to_string(*count) +
                           " Regeln an, seine Antwort bricht aber nach " + std::to_string(i) +
                           " ab.";
            return result;
        }
        result.value.push_back({std::move(*key), std::move(*value)});
    }
    return result;
}

// Copies bytes until it meets 01, then decodes the pair: 41 01 02 42 becomes 41 00 42. Output is
// never longer than input.
std::optional<std::string> unescapeArmaRules(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c != '\x01') {
            out += c;
            continue;
        }
        // 01 as the last byte has no partner.
        if (i + 1 >= escaped.size())
            return std::nullopt;
        switch (escaped[++i]) {
        case '\x01':
            out += '\x01';
            break;
        case '\x02':
            out += '\0';
            break;
        case '\x03':
            out += '\xFF';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Reads a six-byte header, one four-byte hash per set DLC flag, a one-byte mod count with the
// mods, then an optional list of signature key names. Any shortfall resets the whole result.
Result<ArmaRules> parseArmaDescription(std::string_view bytes) {
    Result<ArmaRules> result;
    ArmaRules& rules = result.value;
    rules.present = true;
    Reader reader(bytes);
    // Resetting value clears present and every list, so a refused description leaves nothing
    // half-filled.
    const auto refuse = [&](const std::string& why) {
        result.error = "Die Modliste des Servers ist fehlerhaft: " + why;
        result.value = {};
        return result;
    };
    const auto version = reader.number(1);
    const auto overflow = reader.number(1);
    const auto dlcFlags = reader.number(2);
    const auto difficulty = reader.number(1);
    const auto crosshair = reader.number(1);
    if (!version || !overflow || !dlcFlags || !difficulty || !crosshair)
        return refuse("Ihr Kopf ist abgeschnitten.");
    rules.version = static_cast<std::uint8_t>(*version);
    rules.overflow = static_cast<std::uint8_t>(*overflow);
    rules.dlcFlags = static_cast<std::uint16_t>(*dlcFlags);
    rules.difficulty = static_cast<std::uint8_t>(*difficulty);
    rules.crosshair = static_cast<std::uint8_t>(*crosshair);
    // Bits are visited from lowest to highest: dlcFlags 0x0005 reads two hashes, for bits 0 and 2.
    for (int bit = 0; bit < 16; ++bit) {
        if ((rules.dlcFlags & (1u << bit)) == 0)
            continue;
        const auto hash = reader.number(4);
        if (!hash)
            return refuse("Die Prüfsummen der DLCs sind abgeschnitten.");
        rules.dlcHashes.push_back(static_cast<std::uint32_t>(*hash));
    }
    const auto modCount = reader.number(1);
    if (!modCount)
        return refuse("Die Zahl der Mods fehlt.");
    for (std::uint64_t i = 0; i < *modCount; ++i) {
        const std::string which = "Mod " + std::to_string(i + 1) + " von " +
                                  std::to_string(*modCount);
        ServerMod mod;
        const auto hash = reader.number(4);
        const auto info = reader.number(1);
        if (!hash || !info)
            return refuse(which + " ist abgeschnitten.");
        // The low nibble of the info byte gives the id length (0 to 15); bit 0x10 marks a DLC.
        const std::size_t idLength = static_cast<std::size_t>(*info & 0x0F);
        if (idLength > 8)
            return refuse(which + " hat eine Workshop-Nummer von " + std::to_string(idLength) +
                          " Bytes; mehr als 8 gibt es nicht.");
        // A length of 0 reads no bytes and gives id 0, the value that marks a mod not from the
        // Workshop.
        const auto id = reader.number(idLength);
        // Each read runs only when the one before it succeeded, so a single check covers the id,
        // name length and name.
        const auto nameLength = id ? reader.number(1) : std::nullopt;
        auto name = nameLength ? reader.bytes(static_cast<std::size_t>(*nameLength)) : std::nullopt;
        if (!name)
            return refuse(which + " ist abgeschnitten.");
        mod.hash = static_cast<std::uint32_t>(*hash);
        mod.dlc = (*info & 0x10) != 0;
        mod.workshopId = *id;
        mod.name = std::move(*name);
        rules.mods.push_back(std::move(mod));
    }
    // A server that had no room for its keys may end here.
    if (reader.atEnd())
        return result;
    // At least one byte is left, so the count can be dereferenced.
    const auto signatureCount = *reader.number(1);
    for (std::uint64_t i = 0; i < signatureCount; ++i) {
        const auto length = reader.number(1);
        auto name = length ? reader.bytes(static_cast<std::size_t>(*length)) : std::nullopt;
        if (!name)
            return refuse("Schlüssel " + std::to_string(i + 1) + " von " +
                          std::to_string(signatureCount) + " ist abgeschnitten.");
        rules.signatures.push_back(std::move(*name));
    }
    return result;
}

// Keeps only rules with two-byte keys, reading the first byte as the chunk number and the second
// as the chunk count. The chunks are stored by number, then joined, unescaped and parsed.
Result<ArmaRules> readArmaRules(const std::vector<ServerRule>& rules) {
    Result<ArmaRules> result;
    std::map<unsigned, const std::string*> chunks;
    unsigned count = 0;
    for (const ServerRule& rule : rules) {
        // Ordinary rules with longer or shorter keys are skipped, not refused.
        if (rule.key.size() != 2)
            continue;
        const unsigned number = static_cast<unsigned char>(rule.key[0]);
        const unsigned of = static_cast<unsigned char>(rule.key[1]);
        const auto refuse = [&](const std::string& why) {
            result.error = "Die Modliste des Servers ist fehlerhaft: " + why;
            return result;
        };
        // Chunk numbers run from 1 to the count; a key with both bytes 0 is refused here as well.
        if (number == 0 || number > of)
            return refuse("Ein Teil trägt die Nummer " + std::to_string(number) + " von " +
                          std::to_string(of) + ".");
        // The first chunk fixes the count that every later one must repeat.
        if (count != 0 && of != count)
            return refuse("Die Teile nennen verschiedene Gesamtzahlen (" + std::to_string(count) +
                          " und " + std::to_string(of) + ").");
        count = of;
        // The map keeps chunks in number order: keys 02 02 then 01 02 are joined as chunk 1
        // followed by chunk 2.
        if (!chunks.emplace(number, &rule.value).second)
            return refuse("Teil " + std::to_string(number) + " kommt zweimal vor.");
    }
    if (count == 0)
        return result; // no ArmA description: a server of another game, or an old one
    // Every number lies between 1 and count and none repeats, so equal sizes mean each of 1 to
    // count is there.
    if (chunks.size() != count) {
        result.error = "Die Modliste des Servers ist unvollständig: Es kamen " +
                       std::to_string(chunks.size()) + " von " + std::to_string(count) +
                       " Teilen an.";
        return result;
    }
    std::string escaped;
    for (const auto& [number, value] : chunks)
        escaped += *value;
    const std::optional<std::string> bytes = unescapeArmaRules(escaped);
    if (!bytes) {
        result.error = "Die Modliste des Servers ist fehlerhaft: Sie enthält ein ungültiges "
                       "Ersatzzeichen.";
        return result;
    }
    return parseArmaDescription(*bytes);
}

namespace {

using Clock = std::chrono::steady_clock;

// One request's outcome: the answer from its type byte on, the milliseconds from the last send to
// completion, or a German error.
struct Exchange {
    std::string answer;
    int ms = 0;
    std::string error;
};

// A null cancel pointer means the query can never be cancelled.
bool cancelled(const QueryOptions& options) {
    return options.cancel && options.cancel->load();
}

// Sends `request` and waits for the whole answer from `to`; once more when
// none comes in time.
Exchange exchange(platform::UdpSocket& socket, const platform::NetAddress& to,
                  const std::string& request, const QueryOptions& options) {
    // Each attempt resends the request and waits up to timeoutMs for a complete answer; a timeout
    // falls through to the next attempt, while a send or receive failure, a broken answer or a
    // cancel ends the exchange at once.
    Exchange result;
    // Counts datagrams from other senders and keeps the last one's address for the timeout
    // message.
    std::size_t foreign = 0;
    std::string foreignFrom;
    // At least one attempt and one millisecond of waiting, even when the options hold zero or
    // less.
    const int attempts = std::max(options.attempts, 1);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (std::string error = socket.sendTo(to, request); !error.empty()) {
            result.error = error;
            return result;
        }
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::milliseconds(std::max(options.timeoutMs, 1));
        // A fresh assembler for each attempt, so parts from a previous attempt are never joined
        // with new ones.
        AnswerAssembler assembler;
        for (;;) {
            if (cancelled(options)) {
                result.error = "Die Abfrage wurde abgebrochen.";
                return result;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            // Short waits, so that a cancel is seen soon.
            platform::UdpSocket::Received got =
                socket.receive(static_cast<int>(std::min<long long>(left.count(), 100)));
            if (got.outcome == platform::UdpSocket::Outcome::Failed) {
                result.error = got.error;
                return result;
            }
            if (got.outcome == platform::UdpSocket::Outcome::Timeout)
                continue;
            // A datagram from any other address or port is dropped and does not count toward the
            // answer.
            if (!(got.from == to)) {
                // Anyone may send to this port; only the server asked is heard.
                ++foreign;
                foreignFrom = got.from.text();
                continue;
            }
            // On Broken the error comes from the assembler; a retry is not tried, since the server
            // did answer.
            if (assembler.add(got.bytes, got.truncated) == AnswerAssembler::State::Broken) {
                result.error = assembler.error();
                return result;
            }
            if (assembler.state() == AnswerAssembler::State::Complete) {
                result.answer = assembler.answer();
                // Measured from this attempt's send, so a retry does not add the first attempt's
                // wait.
                result.ms = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                        .count());
                return result;
            }
        }
    }
    // std::to_string(1.5) gives "1.500000"; cutting one digit after the point and swapping the
    // point gives "1,5", the German form.
    const double seconds = options.timeoutMs / 1000.0;
    std::string waited = std::to_string(seconds);
    waited = waited.substr(0, waited.find('.') + 2);
    std::replace(waited.begin(), waited.end(), '.', ',');
    result.error = "Der Server " + to.text() + " antwortet nicht (" + std::to_string(attempts) +
                   "-mal je " + waited +
                   " Sekunden gewartet). Bitte Adresse und Abfrageport prüfen; der Server "
                   "ist vielleicht aus oder eine Firewall lässt die Abfrage nicht durch.";
    // Mentions foreign senders only when they were the reason no answer counted.
    if (foreign != 0)
        result.error += "\r\nEs kamen nur Pakete von einem anderen Absender (" + foreignFrom +
                        "); sie wurden verworfen.";
    return result;
}

// Asks with `request(challenge)` until the answer is no challenge: a server
// asks for one at most twice.
Exchange withChallenge(platform::UdpSocket& socket, const platform::NetAddress& to,
                       const std::function<std::string(std::optional<std::uint32_t>)>& request,
                       std::optional<std::uint32_t> first, const QueryOptions& options) {
    // At most three exchanges: the first request, then up to two more, each carrying the challenge
    // from the answer before it.
    Exchange got = exchange(socket, to, request(first), options);
    for (int round = 0; round < 2 && got.error.empty(); ++round) {
        const std::optional<std::uint32_t> challenge = challengeOf(got.answer);
        if (!challenge)
            return got;
        got = exchange(socket, to, request(challenge), options);
    }
    // A third challenge in a row is reported as an error, not returned as an answer.
    if (got.error.empty() && challengeOf(got.answer))
        got.error = "Der Server verlangt immer wieder eine neue Bestätigung (Challenge) und "
                    "beantwortet die Abfrage nicht.";
    return got;
}

} // namespace

namespace {

// Resolves the host on the query port, opens one socket for the first resolved address and asks
// A2S_INFO, then A2S_RULES, over it. Each step's error ends the query; a successful rules list is
// then decoded as ArmA rules.
Result<ServerAnswer> askServer(const ServerAddress& address, const QueryOptions& options) {
    Result<ServerAnswer> result;
    try {
        const std::uint16_t queryPort = address.effectiveQueryPort();
        const platform::Resolution resolved = platform::resolveHost(address.host, queryPort);
        if (!resolved.ok()) {
            result.error = "Der Server " + germanQuoted(address.host) +
                           " wurde nicht gefunden: " + resolved.error;
            return result;
        }
        if (cancelled(options)) {
            result.error = "Die Abfrage wurde abgebrochen.";
            return result;
        }
        // Only the first resolved address is asked.
        const platform::NetAddress& to = resolved.addresses.front();
        platform::UdpSocket socket;
        if (std::string error = socket.openFor(to); !error.empty()) {
            result.error = error;
            return result;
        }
        ServerAnswer& answer = result.value;
        answer.address = address;
        answer.asked = to.text();

        // The info request starts without a challenge and adds one only when the server answers
        // with 'A'.
        const Exchange info = withChallenge(
            socket, to, [](std::optional<std::uint32_t> c) { return infoRequest(c); },
            std::nullopt, options);
        if (!info.error.empty()) {
            result.error = info.error;
            return result;
        }
        Result<ServerInfo> parsed = parseInfo(info.answer);
        if (!parsed.ok()) {
            result.error = parsed.error;
            return result;
        }
        answer.info = std::move(parsed.value);
        answer.pingMs = info.ms;

        // The rules request has no form without a challenge, so 0xFFFFFFFF stands in the first
        // request to ask for one.
        const Exchange rules = withChallenge(
            socket, to,
            [](std::optional<std::uint32_t> c) { return rulesRequest(c.value_or(0xFFFFFFFFu)); },
            std::nullopt, options);
        if (!rules.error.empty()) {
            result.error = "Die Angaben kamen an, die Modliste (A2S_RULES) nicht: " + rules.error;
            return result;
        }
        Result<std::vector<ServerRule>> ruleList = parseRules(rules.answer);
        if (!ruleList.ok()) {
            result.error = ruleList.error;
            return result;
        }
        // A server without the ArmA chunks is no error; its rules just come back not present.
        Result<ArmaRules> arma = readArmaRules(ruleList.value);
        if (!arma.ok()) {
            result.error = arma.error;
            return result;
        }
        answer.rules = std::move(arma.value);
    } catch (const std::bad_alloc&) {
        // Answers are bounded by maxAnswerBytes, yet allocation may still fail; it is turned into
        // an error instead of leaving the function.
        result.error = "Für die Antwort des Servers fehlt der Arbeitsspeicher.";
    }
    return result;
}

} // namespace

Result<ServerAnswer> queryServer(const ServerAddress& address, const QueryOptions& options) {
    Result<ServerAnswer> result = askServer(address, options);
    if (!result.ok())
        result.value = {}; // nothing of a refused answer is used
    return result;
}

} // namespace launcher
