// SPDX-License-Identifier: GPL-3.0-or-later
// Asking a server: its address as the player writes it, the packets of
// Steam's server query protocol, ArmA 3's binary rules, and whole queries
// against a server on 127.0.0.1.

#include "launcher/core/ServerQuery.h"

#include "FakeArmaServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace launcher {
namespace {

using namespace launcher::testing;

TEST(ServerAddress, ReadsEveryFormPlayersWrite) {
    struct Case {
        const char* text;
        const char* queryPort;
        const char* host; // nullptr: refused
        std::uint16_t gamePort;
        std::uint16_t query;
    };
    // Without a port the game port is 2302, and the query port is the game port plus one unless
    // given. At 65535 the query port stays 65535 instead of wrapping to 0. Surrounding blanks are
    // trimmed in both fields. Brackets are for IPv6 only, so "[host]" is refused, and a zone
    // suffix is kept.
    const Case cases[] = {
        {"arma.example.org", "", "arma.example.org", 2302, 2303},
        {"  arma.example.org:2402\t", "", "arma.example.org", 2402, 2403},
        {"192.0.2.7", "", "192.0.2.7", 2302, 2303},
        {"192.0.2.7:2602", "", "192.0.2.7", 2602, 2603},
        {"192.0.2.7:2602", "27016", "192.0.2.7", 2602, 27016},
        {"[2001:db8::7]:2402", "", "2001:db8::7", 2402, 2403},
        {"[2001:db8::7]", "", "2001:db8::7", 2302, 2303},
        {"2001:db8::7", "", "2001:db8::7", 2302, 2303},
        {"[fe80::1%eth0]:2302", "", "fe80::1%eth0", 2302, 2303},
        {"Server_1.example", " 2305 ", "Server_1.example", 2302, 2305},
        {"host:65535", "", "host", 65535, 65535},
        // Refused: nothing, no host, no port, bad ports, odd characters.
        {"", "", nullptr, 0, 0},
        {"   ", "", nullptr, 0, 0},
        {":2302", "", nullptr, 0, 0},
        {"host:", "", nullptr, 0, 0},
        {"host:0", "", nullptr, 0, 0},
        {"host:65536", "", nullptr, 0, 0},
        {"host:23a", "", nullptr, 0, 0},
        {"host:-1", "", nullptr, 0, 0},
        {"ho st", "", nullptr, 0, 0},
        {"host;rm -rf", "", nullptr, 0, 0},
        {"[2001:db8::7", "", nullptr, 0, 0},
        {"[2001:db8::7]x", "", nullptr, 0, 0},
        {"[]:2302", "", nullptr, 0, 0},
        {"[host]:2302", "", nullptr, 0, 0},
        {"host", "abc", nullptr, 0, 0},
        {"host", "70000", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.queryPort);
        const Result<ServerAddress> parsed = parseServerAddress(c.text, c.queryPort);
        if (!c.host) {
            EXPECT_FALSE(parsed.ok());
            EXPECT_FALSE(parsed.error.empty());
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.value.host, c.host);
        EXPECT_EQ(parsed.value.gamePort, c.gamePort);
        EXPECT_EQ(parsed.value.effectiveQueryPort(), c.query);
    }
    // Text output brackets an IPv6 host and always writes the port, adding 2302 when none was
    // given.
    EXPECT_EQ(serverAddressText(parseServerAddress("[2001:db8::7]:2402").value),
              "[2001:db8::7]:2402");
    EXPECT_EQ(serverAddressText(parseServerAddress("example.org").value), "example.org:2302");
}

TEST(ServerQueryPackets, RequestsAreTheProtocolsBytes) {
    using namespace std::string_literals;
    // The packet is four 0xFF bytes, the type byte and a NUL-ended string. A challenge is appended
    // little-endian, so 0x04030201 is sent as 01 02 03 04.
    EXPECT_EQ(infoRequest(), "\xFF\xFF\xFF\xFFTSource Engine Query\0"s);
    EXPECT_EQ(infoRequest(0x04030201u), "\xFF\xFF\xFF\xFFTSource Engine Query\0\x01\x02\x03\x04"s);
    // Without a challenge, the rules request carries four 0xFF bytes in its place.
    EXPECT_EQ(rulesRequest(), "\xFF\xFF\xFF\xFFV\xFF\xFF\xFF\xFF"s);
    EXPECT_EQ(rulesRequest(0xA1E7C25Eu), "\xFF\xFF\xFF\xFFV\x5E\xC2\xE7\xA1"s);
    // A challenge answer is the byte 'A' and four little-endian bytes. Fewer bytes, or another
    // type byte, give no challenge.
    EXPECT_EQ(challengeOf("A\x5E\xC2\xE7\xA1"), 0xA1E7C25Eu);
    EXPECT_EQ(challengeOf("A\x5E\xC2\xE7"), std::nullopt);
    EXPECT_EQ(challengeOf("I\x01\x02\x03\x04"), std::nullopt);
}

TEST(ServerQueryPackets, SingleAndSplitAnswersAreAssembledOrRefused) {
    const std::string answer = infoAnswer({});
    // Parts of at most 40 bytes, so the info answer needs at least three of them.
    const std::vector<std::string> parts = splitAnswer(answer, 40);
    ASSERT_GE(parts.size(), 3u);
    struct Case {
        const char* name;
        std::vector<std::string> datagrams;
        AnswerAssembler::State state;
        // Marks only the last datagram as cut short on receipt.
        bool truncatedLast = false;
    };
    std::vector<std::string> reversed(parts.rbegin(), parts.rend());
    std::vector<std::string> doubled = parts;
    // Part 0 arrives twice; the repeat is tolerated.
    doubled.insert(doubled.begin() + 1, parts[0]);
    std::vector<std::string> otherId = parts;
    // Takes part 1 from a split carrying another id (0x77), so its id disagrees with the other
    // parts.
    otherId[1] = splitAnswer(answer, 40, 0x77)[1];
    std::vector<std::string> otherTotal = parts;
    // As the cases use it, byte 8 of a split header holds the total number of parts and byte 9 the
    // part's own number.
    otherTotal[1][8] = static_cast<char>(parts.size() + 1);
    std::string numberTooHigh = parts[0];
    // Part numbers count from 0, so a number equal to the total is out of range.
    numberTooHigh[9] = static_cast<char>(parts.size());
    std::string noParts = parts[0];
    noParts[8] = 0;
    noParts[9] = 0;
    std::string packed = parts[0];
    // Setting the top bit of the id flags a compressed split, which is refused.
    packed[7] = '\x80';
    std::string tooMany = parts[0];
    tooMany[8] = static_cast<char>(200);
    std::vector<std::string> withoutLast(parts.begin(), parts.end() - 1);
    std::string badInside = parts[0];
    // Byte 12 is where the inner answer, with its own 0xFF header, starts in the first part.
    badInside[12] = 'X';
    std::vector<std::string> withBadInside = parts;
    withBadInside[0] = badInside;
    const Case cases[] = {
        {"Single", {single(answer)}, AnswerAssembler::State::Complete},
        {"SplitInOrder", parts, AnswerAssembler::State::Complete},
        {"SplitReversed", reversed, AnswerAssembler::State::Complete},
        {"SplitPartTwice", doubled, AnswerAssembler::State::Complete},
        {"SplitPartMissing", withoutLast, AnswerAssembler::State::Incomplete},
        {"Empty", {""}, AnswerAssembler::State::Broken},
        {"FourBytes", {std::string("\xFF\xFF\xFF\xFF", 4)}, AnswerAssembler::State::Broken},
        {"WrongHeader", {"\xFF\xFF\xFF\xFDI-----"}, AnswerAssembler::State::Broken},
        {"TextHeader", {"HTTP/1.1 200 OK"}, AnswerAssembler::State::Broken},
        {"Truncated", {single(answer)}, AnswerAssembler::State::Broken, true},
        {"SplitHeaderCut", {parts[0].substr(0, 10)}, AnswerAssembler::State::Broken},
        {"SplitOtherId", otherId, AnswerAssembler::State::Broken},
        {"SplitOtherTotal", otherTotal, AnswerAssembler::State::Broken},
        {"SplitNumberBeyondTotal", {numberTooHigh}, AnswerAssembler::State::Broken},
        {"SplitOfNoParts", {noParts}, AnswerAssembler::State::Broken},
        {"SplitCompressed", {packed}, AnswerAssembler::State::Broken},
        {"SplitTooManyParts", {tooMany}, AnswerAssembler::State::Broken},
        {"SplitWithoutInnerHeader", withBadInside, AnswerAssembler::State::Broken},
        {"SingleInsideSplit", {parts[0], single(answer)}, AnswerAssembler::State::Broken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerAssembler assembler;
        for (std::size_t i = 0; i < c.datagrams.size(); ++i)
            assembler.add(c.datagrams[i], c.truncatedLast && i + 1 == c.datagrams.size());
        EXPECT_EQ(assembler.state(), c.state) << assembler.error();
        if (c.state == AnswerAssembler::State::Complete) {
            EXPECT_EQ(assembler.answer(), answer);
        }
        // A broken assembler keeps no partial answer, only an error text.
        if (c.state == AnswerAssembler::State::Broken) {
            EXPECT_FALSE(assembler.error().empty());
            EXPECT_TRUE(assembler.answer().empty());
        }
    }
}

TEST(ServerQueryPackets, ASplitAnswerBeyondTheLimitIsRefusedWithoutKeepingIt) {
    // 40 parts of 30,000 bytes: 1.2 MB, more than an answer may be.
    const std::string answer = "E" + std::string(40 * 30000, 'x');
    const std::vector<std::string> parts = splitAnswer(answer, 30000);
    AnswerAssembler assembler;
    std::size_t taken = 0;
    for (const std::string& part : parts) {
        // Parts are fed until the first state other than Incomplete, which shows the limit is
        // applied while the parts arrive, before the whole answer is collected.
        if (assembler.add(part) != AnswerAssembler::State::Incomplete)
            break;
        ++taken;
    }
    EXPECT_EQ(assembler.state(), AnswerAssembler::State::Broken);
    EXPECT_EQ(taken, maxAnswerBytes / 30000);
}

TEST(ServerQueryPackets, InfoIsReadFieldByFieldAndEveryCutIsRefused) {
    FakeInfo fake;
    fake.password = true;
    const std::string answer = infoAnswer(fake);
    const Result<ServerInfo> info = parseInfo(answer);
    ASSERT_TRUE(info.ok()) << info.error;
    EXPECT_EQ(info.value.name, fake.name);
    EXPECT_EQ(info.value.map, "Altis");
    EXPECT_EQ(info.value.folder, "Arma3");
    EXPECT_EQ(info.value.game, "Koop-Einsatz 12");
    EXPECT_EQ(info.value.players, 17u);
    EXPECT_EQ(info.value.maxPlayers, 64u);
    EXPECT_TRUE(info.value.password);
    EXPECT_EQ(info.value.serverType, 'd');
    EXPECT_EQ(info.value.environment, 'w');
    EXPECT_EQ(info.value.version, "2.18.152405");
    EXPECT_EQ(info.value.gamePort, std::optional<std::uint16_t>(2302));
    EXPECT_EQ(info.value.keywords, "bt,r218,n0,s1,i2,mf,lf,vt,dt,tcoop,g65545,c0-64,pw,");

    // Without the extra data flag byte the answer is whole as well.
    const std::size_t flagsAt = answer.find("2.18.152405") + 12;
    EXPECT_TRUE(parseInfo(answer.substr(0, flagsAt)).ok());
    // Every other prefix must fail, so a field cut at any byte is reported rather than read past
    // the end.
    for (std::size_t length = 0; length < answer.size(); ++length) {
        if (length == flagsAt)
            continue;
        SCOPED_TRACE(length);
        const Result<ServerInfo> cut = parseInfo(answer.substr(0, length));
        EXPECT_FALSE(cut.ok());
    }
    // Type byte 'E' instead of 'I' is refused.
    EXPECT_FALSE(parseInfo("E" + answer.substr(1)).ok());
}

TEST(ServerQueryPackets, RulesCountMustBeMetByTheData) {
    // A key made of control bytes is returned unchanged.
    const Rules rules = {{"allowedBuildTarget", "1"}, {"key", ""}, {"\x01\x02", "chunk"}};
    const Result<std::vector<ServerRule>> read = parseRules(rulesAnswer(rules));
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.value.size(), 3u);
    EXPECT_EQ(read.value[0], (ServerRule{"allowedBuildTarget", "1"}));
    EXPECT_EQ(read.value[1], (ServerRule{"key", ""}));
    EXPECT_EQ(read.value[2], (ServerRule{"\x01\x02", "chunk"}));

    struct Case {
        const char* name;
        std::string answer;
    };
    const Case broken[] = {
        {"CountBeyondTheData", rulesAnswer(rules, 4)},
        {"CountFarBeyondTheData", rulesAnswer(rules, 65535)},
        {"LastValueCut", rulesAnswer(rules).substr(0, rulesAnswer(rules).size() - 1)},
        {"NoCount", "E\x01"},
        {"NotRules", "I" + rulesAnswer(rules).substr(1)},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        const Result<std::vector<ServerRule>> got = parseRules(c.answer);
        EXPECT_FALSE(got.ok());
        EXPECT_TRUE(got.value.empty());
    }
    // An announced count of zero with no rules is a valid answer.
    EXPECT_TRUE(parseRules(rulesAnswer({}, 0)).ok());
}

// Turns the fake server's key/value pairs into parsed rules in the same order.
std::vector<ServerRule> asRules(const Rules& rules) {
    std::vector<ServerRule> out;
    for (const auto& [key, value] : rules)
        out.push_back({key, value});
    return out;
}

TEST(ArmaRules, FiftyModsDlcsAndKeysComeBackThroughEscapesAndChunks) {
    const std::vector<FakeMod> mods = fiftyMods();
    const std::string description =
        armaDescription(mods, 0x0410 /* Apex, Contact */, {"a3", "cba_v3.18", "ace_3.17"});
    const std::string escaped = escapeArma(description);
    ASSERT_GT(escaped.size(), description.size()); // the hashes hold 00, 01 and FF bytes
    // The escaped description is cut into rules whose key bytes number the chunks. Reversing them
    // and inserting an unrelated rule shows that reading goes by chunk number, not by position.
    Rules rules = armaChunks(escaped);
    ASSERT_GT(rules.size(), 10u);
    // Other rules around the chunks, and the chunks in another order.
    std::reverse(rules.begin(), rules.end());
    rules.insert(rules.begin() + 3, {"allowedBuildTarget", "x"});

    const Result<ArmaRules> read = readArmaRules(asRules(rules));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.value.present);
    EXPECT_EQ(read.value.version, 3);
    EXPECT_EQ(read.value.dlcFlags, 0x0410);
    EXPECT_EQ(read.value.dlcHashes, (std::vector<std::uint32_t>{0xC0FFEE04u, 0xC0FFEE0Au}));
    EXPECT_EQ(read.value.difficulty, 0x9A);
    ASSERT_EQ(read.value.mods.size(), mods.size());
    for (std::size_t i = 0; i < mods.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.value.mods[i].name, mods[i].name);
        EXPECT_EQ(read.value.mods[i].workshopId, mods[i].id);
        EXPECT_EQ(read.value.mods[i].dlc, mods[i].dlc);
        EXPECT_EQ(read.value.mods[i].hash, mods[i].hash);
    }
    EXPECT_EQ(read.value.signatures,
              (std::vector<std::string>{"a3", "cba_v3.18", "ace_3.17"}));
}

TEST(ArmaRules, RulesWithoutTheDescriptionAreNoError) {
    // Without any chunk rules the result is ok but marked not present, so a server without mod
    // data is no error.
    const Result<ArmaRules> read = readArmaRules({{"mods", "none"}, {"x", "y"}});
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.value.present);
    EXPECT_TRUE(read.value.mods.empty());
}

TEST(ArmaRules, EscapesAreUndoneAndBadOnesRefused) {
    using namespace std::string_literals;
    // 01 01 becomes 01, 01 02 becomes 00 and 01 03 becomes FF.
    EXPECT_EQ(unescapeArmaRules("a\x01\x01" "b\x01\x02" "c\x01\x03"), "a\x01" "b\0c\xFF"s);
    EXPECT_EQ(unescapeArmaRules(""), "");
    EXPECT_EQ(unescapeArmaRules("\x01"), std::nullopt);
    EXPECT_EQ(unescapeArmaRules("ab\x01\x04"), std::nullopt);
    // The first pair decodes to 01, and the third 01 is left alone at the end, so the text is
    // refused.
    EXPECT_EQ(unescapeArmaRules("\x01\x01\x01"), std::nullopt);
}

TEST(ArmaRules, BrokenDescriptionsAreRefused) {
    const std::vector<FakeMod> mods = {{"cba", 450814997}, {"ace", 463939057}};
    const std::string good = armaDescription(mods, 0x0001, {"a3"});
    struct Case {
        const char* name;
        Rules rules;
    };
    // Chunks of 8 bytes give several rules to remove, repeat or renumber.
    Rules missing = armaChunks(escapeArma(good), 8);
    missing.erase(missing.begin() + 2);
    Rules twice = armaChunks(escapeArma(good), 8);
    twice.push_back(twice[1]);
    Rules zero = armaChunks(escapeArma(good), 8);
    // The first key byte is the chunk number, counting from 1, so 0 and count plus 1 are out of
    // range. The second key byte is the total count.
    zero[0].first[0] = '\x00';
    Rules beyond = armaChunks(escapeArma(good), 8);
    beyond[0].first[0] = static_cast<char>(beyond.size() + 1);
    Rules otherCount = armaChunks(escapeArma(good), 8);
    otherCount[1].first[1] = static_cast<char>(otherCount.size() + 1);
    std::string idTooLong = good;
    // With DLC flags 0x0001 one 4-byte DLC hash follows the 6 header bytes, so the mod count sits
    // at 6 + 4 = 10 and the first mod's fields after it.
    idTooLong[6 + 4 + 1 + 4] = '\x09'; // the first mod's length byte: 9 bytes of id
    std::string nameBeyond = good;
    nameBeyond[6 + 4 + 1 + 4 + 1 + 4] = '\x7F'; // the first mod's name length
    std::string modsBeyond = good;
    modsBeyond[6 + 4] = '\x03'; // three mods announced, two there
    std::string keysBeyond = good;
    // The single key "a3" takes a count byte, a length byte and 2 bytes of text, so the key count
    // is 4 bytes from the end.
    keysBeyond[good.size() - 4] = '\x02'; // two keys announced, one there
    const Case cases[] = {
        {"ChunkMissing", missing},
        {"ChunkTwice", twice},
        {"ChunkNumberZero", zero},
        {"ChunkNumberBeyondCount", beyond},
        {"ChunksDisagreeOnCount", otherCount},
        {"BadEscape", {{"\x01\x01", good.substr(0, 3) + "\x01\x07"}}},
        {"HeaderCut", armaChunks(escapeArma(good.substr(0, 5)))},
        {"DlcHashCut", armaChunks(escapeArma(good.substr(0, 8)))},
        {"IdLongerThanEightBytes", armaChunks(escapeArma(idTooLong))},
        {"NameBeyondTheData", armaChunks(escapeArma(nameBeyond))},
        {"ModCountBeyondTheData", armaChunks(escapeArma(modsBeyond))},
        {"KeyCountBeyondTheData", armaChunks(escapeArma(keysBeyond))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ArmaRules> read = readArmaRules(asRules(c.rules));
        EXPECT_FALSE(read.ok());
        EXPECT_FALSE(read.error.empty());
        EXPECT_TRUE(read.value.mods.empty());
    }
    // Every cut of the description is refused, except the one that ends
    // right after the mods (a server with no room left for its keys).
    const std::size_t modsEnd = good.size() - 4;
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(parseArmaDescription(good.substr(0, length)).ok(), length == modsEnd);
    }
}

// --- Whole queries against a server on 127.0.0.1 -----------------------------

QueryOptions quick() {
    QueryOptions options;
    // A short timeout keeps the failing cases quick. The tests below also expect every ping to
    // stay under it.
    options.timeoutMs = 300;
    return options;
}

ServerAddress at(const FakeServer& server) {
    ServerAddress address;
    address.host = "127.0.0.1";
    address.gamePort = 2302;
    // The fake server listens on its own port, so the query port is set directly rather than
    // derived from game port 2302.
    address.queryPort = server.port();
    return address;
}

std::string armaRules(const std::vector<FakeMod>& mods, std::uint16_t dlcs = 0) {
    // The full chain a server uses: description, escapes, chunks, then the rules packet.
    return rulesAnswer(armaChunks(escapeArma(armaDescription(mods, dlcs))));
}

TEST(ServerQuery, AnArmaServerIsAskedWithChallengesInOneOrSeveralPackets) {
    struct Case {
        const char* name;
        bool challenge;
        std::size_t rulesParts;
        bool password;
    };
    const Case cases[] = {
        {"OnePacketNoChallenge", false, 0, false},
        {"OnePacketWithChallenge", true, 0, true},
        {"SplitWithChallenge", true, 1000, false},
    };
    const std::vector<FakeMod> mods = fiftyMods();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmaServerScript script;
        script.info.password = c.password;
        script.rules = armaRules(mods, 0x0400);
        // With rulesParts set to 1000 this answer has to be split, and the size check keeps that
        // true.
        ASSERT_GT(script.rules.size(), 1700u); // as large as real servers' answers
        script.challenge = c.challenge;
        script.rulesParts = c.rulesParts;
        FakeServer server(armaServer(script));
        const Result<ServerAnswer> answer = queryServer(at(server), quick());
        ASSERT_TRUE(answer.ok()) << answer.error;
        EXPECT_EQ(answer.value.info.name, script.info.name);
        EXPECT_EQ(answer.value.info.game, "Koop-Einsatz 12");
        EXPECT_EQ(answer.value.info.password, c.password);
        EXPECT_GE(answer.value.pingMs, 0);
        EXPECT_LT(answer.value.pingMs, 300);
        // The asked address is host and query port, not the game port.
        EXPECT_EQ(answer.value.asked, "127.0.0.1:" + std::to_string(server.port()));
        ASSERT_EQ(answer.value.rules.mods.size(), 50u);
        EXPECT_EQ(answer.value.rules.mods[0].workshopId, 450814997u);
        EXPECT_TRUE(answer.value.rules.mods[2].dlc);
        // A challenging server makes each request type go out twice: once to get the challenge and
        // once with it.
        EXPECT_EQ(server.requests('T'), c.challenge ? 2 : 1);
        EXPECT_EQ(server.requests('V'), c.challenge ? 2 : 1);
    }
}

TEST(ServerQuery, BrokenAnswersAndSilenceEndInAGermanMessage) {
    using Reply = FakeServer::Reply;
    const std::string good = infoAnswer({});
    struct Case {
        const char* name;
        FakeServer::Handler handler;
        const char* message; // a part of the message
        int infoRequests;    // how often A2S_INFO was asked
    };
    // Builds a handler that ignores the request and always sends the same replies.
    const auto always = [](std::vector<Reply> replies) {
        return [replies](const std::string&) { return replies; };
    };
    // infoRequests shows the retry rules: silence and a reply from another port are asked once
    // more, bad packets are not retried, and an endless challenge stops after 3 info requests.
    const Case cases[] = {
        {"NoAnswer", always({}), "antwortet nicht", 2},
        {"ShortPacket", always({{"\xFF\xFF"}}), "zu kurzes Paket", 1},
        {"WrongHeader", always({{"\xFE\xFF\xFF\xFF" + good}}), "nicht mit dem Kopf", 1},
        {"InfoCut", always({{single(good.substr(0, 20))}}), "abgeschnitten", 1},
        {"OtherPort", always({{single(good), true}}), "anderen Absender", 2},
        {"RulesCountBeyondData",
         [good](const std::string& request) -> std::vector<Reply> {
             // Byte 4 follows the four-byte header and holds the request type.
             if (request[4] == 'T')
                 return {{single(good)}};
             // One rule is present while 9 are announced, and the error names that count.
             return {{single(rulesAnswer({{"\x01\x01", "x"}}, 9))}};
         },
         "9 Regeln", 1},
        {"ModCountBeyondData",
         [good](const std::string& request) -> std::vector<Reply> {
             if (request[4] == 'T')
                 return {{single(good)}};
             std::string description = armaDescription({{"cba", 450814997}});
             // With no DLC flags the mod count sits at byte 6. Five are announced and only one
             // follows, so reading fails at mod 2 of 5.
             description[6] = '\x05';
             return {{single(rulesAnswer(armaChunks(escapeArma(description))))}};
         },
         "Mod 2 von 5", 1},
        {"ChallengeForever", always({{single(challengeAnswer(1))}}), "Challenge", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(c.handler);
        const Result<ServerAnswer> answer = queryServer(at(server), quick());
        EXPECT_FALSE(answer.ok());
        EXPECT_NE(answer.error.find(c.message), std::string::npos) << answer.error;
        EXPECT_TRUE(answer.value.info.name.empty());
        EXPECT_EQ(server.requests('T'), c.infoRequests);
    }
}

TEST(ServerQuery, ALostRequestIsAskedOnceMore) {
    std::atomic<int> seen{0};
    ArmaServerScript script;
    script.challenge = false;
    script.rules = armaRules({{"cba", 450814997}});
    const FakeServer::Handler arma = armaServer(script);
    FakeServer server([&](const std::string& request) {
        // seen counts info requests, so only the first is dropped. The second arrives and is
        // answered, and the query still succeeds.
        if (request[4] == 'T' && seen++ == 0)
            return std::vector<FakeServer::Reply>{}; // the first one is lost
        return arma(request);
    });
    const Result<ServerAnswer> answer = queryServer(at(server), quick());
    ASSERT_TRUE(answer.ok()) << answer.error;
    EXPECT_EQ(server.requests('T'), 2);
    ASSERT_EQ(answer.value.rules.mods.size(), 1u);
}

TEST(ServerQuery, ACancelEndsTheWaitSoon) {
    FakeServer silent([](const std::string&) { return std::vector<FakeServer::Reply>{}; });
    // The flag is set before the call, so the query must stop on it instead of waiting out the
    // 60-second timeout. At most one info request may go out.
    std::atomic<bool> cancel{true};
    QueryOptions options;
    options.timeoutMs = 60000;
    options.cancel = &cancel;
    const Result<ServerAnswer> cancelled = queryServer(at(silent), options);
    EXPECT_FALSE(cancelled.ok());
    EXPECT_NE(cancelled.error.find("abgebrochen"), std::string::npos);
    EXPECT_LE(silent.requests('T'), 1);
}

} // namespace
} // namespace launcher
