// SPDX-License-Identifier: GPL-3.0-or-later
// What a game server sends: datagrams put together into an answer, the
// answers to A2S_INFO and A2S_RULES, and ArmA 3's binary description inside
// the rules. The first byte chooses:
// - 0 mod 3: the rest is datagrams, each with a two-byte length in front;
//   they go through the assembler, a complete answer through every reader.
// - 1 mod 3: the rest is an A2S_RULES answer, read and then searched for the
//   ArmA description.
// - 2 mod 3: the rest is an unescaped ArmA description; escaping it and
//   undoing that gives it back, and what is read of it fits in it.
// Nothing may crash or read past the bytes given, and nothing kept may be
// larger than what arrived.

#include "FuzzSupport.h"

#include "launcher/core/ServerQuery.h"

#include <string>

namespace {

void readAnswer(std::string_view answer) {
    launcher::challengeOf(answer);
    const launcher::Result<launcher::ServerInfo> info = launcher::parseInfo(answer);
    if (info.ok())
        fuzz::check(info.value.name.size() + info.value.map.size() + info.value.game.size() +
                            info.value.version.size() + info.value.keywords.size() <=
                        answer.size(),
                    "the info read fits in the answer");
    const launcher::Result<std::vector<launcher::ServerRule>> rules = launcher::parseRules(answer);
    fuzz::check(rules.ok() || rules.value.empty(), "refused rules keep nothing");
    if (!rules.ok())
        return;
    std::size_t bytes = 0;
    for (const launcher::ServerRule& rule : rules.value)
        bytes += rule.key.size() + rule.value.size() + 2;
    fuzz::check(bytes + 3 <= answer.size(), "the rules read fit in the answer");
    const launcher::Result<launcher::ArmaRules> arma = launcher::readArmaRules(rules.value);
    if (arma.ok()) {
        std::size_t names = 0;
        for (const launcher::ServerMod& mod : arma.value.mods)
            names += mod.name.size();
        fuzz::check(names <= bytes, "the mods read fit in the rules");
    } else {
        fuzz::check(arma.value.mods.empty(), "a refused description keeps no mods");
    }
}

std::string escape(std::string_view bytes) {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        launcher::AnswerAssembler assembler;
        std::size_t at = 0;
        std::size_t given = 0;
        while (at + 2 <= rest.size() && assembler.state() == launcher::AnswerAssembler::State::Incomplete) {
            const std::size_t length = static_cast<unsigned char>(rest[at]) |
                                       (static_cast<std::size_t>(static_cast<unsigned char>(rest[at + 1])) << 8);
            at += 2;
            const std::string_view datagram = rest.substr(at, length);
            at += datagram.size();
            given += datagram.size();
            assembler.add(datagram, length > datagram.size() && (length & 1));
        }
        if (assembler.state() == launcher::AnswerAssembler::State::Complete) {
            fuzz::check(assembler.answer().size() <= given, "the answer fits in its datagrams");
            fuzz::check(assembler.answer().size() <= launcher::maxAnswerBytes, "the answer is bounded");
            readAnswer(assembler.answer());
        } else if (assembler.state() == launcher::AnswerAssembler::State::Broken) {
            fuzz::check(!assembler.error().empty() && assembler.answer().empty(),
                        "a refused answer says why and keeps nothing");
        }
        break;
    }
    case 1:
        readAnswer(rest);
        break;
    default: {
        const std::optional<std::string> back = launcher::unescapeArmaRules(escape(rest));
        fuzz::check(back && *back == rest, "escaping is undone exactly",
                    [&] { return fuzz::shown(rest); });
        const launcher::Result<launcher::ArmaRules> arma = launcher::parseArmaDescription(rest);
        if (arma.ok()) {
            std::size_t bytes = 6 + 4 * arma.value.dlcHashes.size() + 1;
            for (const launcher::ServerMod& mod : arma.value.mods)
                bytes += 4 + 1 + 1 + mod.name.size();
            for (const std::string& key : arma.value.signatures)
                bytes += 1 + key.size();
            fuzz::check(bytes <= rest.size(), "the description read fits in its bytes");
        } else {
            fuzz::check(!arma.error.empty() && arma.value.mods.empty(),
                        "a refused description says why and keeps nothing");
        }
        break;
    }
    }
    return 0;
}
