// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/DescriptionReader.h"

#include "builder/core/Catalogue.h"
#include "builder/core/Description.h"
#include "builder/core/DescriptionEdit.h"
#include "builder/core/MessageText.h"

#include "platform/system/FileRead.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace builder {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

enum class FieldKind { Text, Flag01, FlagTrueFalse, Quoted };

struct KnownKey {
    const char* key; // lower case; "header." for the keys inside class Header
    FieldKind kind;
    std::string MissionSettings::*text = nullptr;
    bool MissionSettings::*flag = nullptr;
};

const KnownKey kKeys[] = {
    {"respawn", FieldKind::Text, &MissionSettings::respawn},
    {"respawndelay", FieldKind::Text, &MissionSettings::respawnDelay},
    {"respawnvehicle", FieldKind::Text, &MissionSettings::respawnVehicle},
    {"respawnvehicledelay", FieldKind::Text, &MissionSettings::respawnVehicleDelay},
    {"disabledai", FieldKind::Flag01, nullptr, &MissionSettings::disabledAI},
    {"showcompass", FieldKind::Flag01, nullptr, &MissionSettings::showCompass},
    {"showgps", FieldKind::Flag01, nullptr, &MissionSettings::showGPS},
    {"showwatch", FieldKind::Flag01, nullptr, &MissionSettings::showWatch},
    {"showradio", FieldKind::Flag01, nullptr, &MissionSettings::showRadio},
    {"showmap", FieldKind::Flag01, nullptr, &MissionSettings::showMap},
    {"shownotepad", FieldKind::Flag01, nullptr, &MissionSettings::showNotePad},
    {"showdebriefing", FieldKind::Flag01, nullptr, &MissionSettings::showDeBriefing},
    {"header.gametype", FieldKind::Text, &MissionSettings::gameType},
    {"header.minplayer", FieldKind::Text, &MissionSettings::minPlayers},
    {"header.minplayers", FieldKind::Text, &MissionSettings::minPlayers},
    {"header.maxplayers", FieldKind::Text, &MissionSettings::maxPlayers},
    {"minscore", FieldKind::Text, &MissionSettings::minScore},
    {"avgscore", FieldKind::Text, &MissionSettings::avgScore},
    {"maxscore", FieldKind::Text, &MissionSettings::maxScore},
    {"onloadmission", FieldKind::Quoted, &MissionSettings::onLoadMission},
    {"onloadmissiontime", FieldKind::FlagTrueFalse, nullptr, &MissionSettings::onLoadMissionTime},
    {"onloadintro", FieldKind::Quoted, &MissionSettings::onLoadIntro},
    {"onloadintrotime", FieldKind::FlagTrueFalse, nullptr, &MissionSettings::onLoadIntroTime},
};

const KnownKey* knownKey(std::string_view path) {
    for (const KnownKey& k : kKeys)
        if (path == k.key)
            return &k;
    return nullptr;
}

std::optional<std::size_t> catalogueRow(bool weapons, std::string_view name) {
    const std::string wanted = lower(trimmed(name));
    if (weapons) {
        for (std::size_t i = 0; i < catalogueWeapons.size(); ++i)
            if (lower(trimmed(catalogueWeapons[i].className)) == wanted)
                return i;
    } else {
        for (std::size_t i = 0; i < catalogueMagazines.size(); ++i)
            if (lower(trimmed(catalogueMagazines[i].className)) == wanted)
                return i;
    }
    return std::nullopt;
}

// A piece of the file as a message quotes it: long lines cut short, so a
// message about a file of one long line stays small.
std::string excerpt(std::string_view text) {
    constexpr std::size_t kLongest = 80;
    if (text.size() <= kLongest)
        return std::string(text);
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character
    return std::string(text.substr(0, cut)) + "…";
}

bool hasControl(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The statements of a description file: comments dropped, each statement
// with the line it starts on.
class Scanner {
  public:
    Scanner(std::string_view text, ReadDescription& out) : text_(text), out_(out) {
        // The empty piece after a final line end is no line of its own.
        lines_ = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        if (!text.empty() && text.back() != '\n')
            ++lines_;
        lost_.assign(static_cast<std::size_t>(lines_) + 2, false);
    }

    void run() {
        std::vector<std::string> classes;
        while (skipSpace(), pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ';') {
                // A semicolon of its own line (";;" or "};" without a class)
                // is not written again.
                if (line_ != lastEndLine_)
                    lost_[static_cast<std::size_t>(line_)] = true;
                ++pos_;
            } else if (c == '}') {
                ++pos_;
                if (!classes.empty()) {
                    classes.pop_back();
                    openLines_.pop_back();
                    lastEndLine_ = line_;
                } else {
                    lost_[static_cast<std::size_t>(line_)] = true;
                }
            } else if (c == '#') {
                leaveOut(line_, "die Zeile " + germanQuoted(excerpt(restOfLine())) +
                                    " (Anweisungen für den Präprozessor kennt die Maske nicht)");
            } else if (c != '"' && std::string_view("{[]=:,").find(c) == std::string_view::npos) {
                // A word, cut as the editor cuts it.
                const int startLine = line_;
                const std::string word = className();
                if (lower(word) == "class") {
                    skipSpace();
                    const std::string name = className();
                    skipSpace();
                    if (pos_ < text_.size() && text_[pos_] == ':') {
                        ++pos_;
                        skipSpace();
                        className();
                        skipSpace();
                    }
                    if (pos_ < text_.size() && text_[pos_] == '{') {
                        ++pos_;
                        openClass(classes, name, startLine);
                    } else {
                        leaveOut(startLine, "die Zeile " + germanQuoted("class " + name) +
                                                " ohne Inhalt in geschweiften Klammern");
                    }
                } else {
                    assignment(classes, word, startLine);
                }
            } else {
                leaveOut(line_, "die Zeile " + germanQuoted(excerpt(restOfLine())));
            }
        }
        for (std::size_t i = 0; i < openLines_.size(); ++i)
            out_.notes.push_back("Zeile " + std::to_string(openLines_[i]) + ": Die Klasse " +
                                 germanQuoted(openNames_[i]) +
                                 " wird nicht geschlossen (es fehlt „};“); gelesen ist, was bis "
                                 "zum Ende der Datei steht.");
    }

    // Counts the lost lines once the mission type is known: the intro's
    // keys are no part of a multiplayer mission's file.
    void finish(MissionKind kind) {
        if (kind == MissionKind::Multiplayer)
            for (const auto& [line, key] : introLines_) {
                out_.leftOut.push_back("Zeile " + std::to_string(line) + ": " + germanQuoted(key) +
                                       " gehört nur zu Singleplayer-Missionen und wird für "
                                       "eine Multiplayer-Mission nicht geschrieben.");
                lost_[static_cast<std::size_t>(line)] = true;
            }
        for (int l = 1; l <= lines_; ++l)
            out_.linesNotKept += lost_[static_cast<std::size_t>(l)] ? 1 : 0;
    }

    bool sawHeader = false;
    bool sawRespawn = false;

  private:
    void openClass(std::vector<std::string>& classes, const std::string& name, int line) {
        const std::string path = classes.empty() ? lower(name) : classes.back() + "." + lower(name);
        const bool known = path == "header" || path == "weapon" || path == "weapons" ||
                           path == "magazines" ||
                           ((classes.size() == 1) &&
                            ((classes[0] == "weapon" || classes[0] == "weapons")
                                 ? catalogueRow(true, name).has_value()
                                 : classes[0] == "magazines" && catalogueRow(false, name)));
        if (path == "header")
            sawHeader = true;
        if (!known) {
            leaveOut(line, "die Klasse " + germanQuoted(excerpt(name)) + " mit ihrem Inhalt");
            skipClassBody(line);
            return;
        }
        classes.push_back(path);
        openLines_.push_back(line);
        openNames_.push_back(name);
        lastEndLine_ = line_;
    }

    // Skips an unknown class up to its closing brace; all its lines go. Its
    // values end where they end everywhere else, so a brace inside one
    // neither opens nor closes anything.
    void skipClassBody(int fromLine) {
        int depth = 1;
        while (pos_ < text_.size() && depth > 0) {
            skipSpace();
            if (pos_ >= text_.size())
                break;
            const char c = text_[pos_];
            if (c == '"') {
                passString();
                continue;
            }
            if (c == '=') {
                passValue(findDescriptionValue(text_, pos_ + 1, true));
                continue;
            }
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            ++pos_;
        }
        for (int l = fromLine; l <= line_; ++l)
            lost_[static_cast<std::size_t>(l)] = true;
    }

    // Goes on after `value`, counting the lines of a list.
    void passValue(const DescriptionValue& value) {
        for (; pos_ < value.next; ++pos_)
            if (text_[pos_] == '\n') {
                ++line_;
                lost_[static_cast<std::size_t>(line_)] = true;
            }
    }

    // A string up to its closing quote or the end of its line.
    void passString() {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            if (text_[pos_++] == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    ++pos_;
                    continue;
                }
                return;
            }
        }
    }

    void assignment(const std::vector<std::string>& classes, const std::string& key, int line) {
        skipBlanks();
        bool array = false;
        if (pos_ < text_.size() && text_[pos_] == '[') { // "key[]"
            array = true;
            ++pos_;
            skipBlanks();
            if (pos_ < text_.size() && text_[pos_] == ']')
                ++pos_;
            skipBlanks();
        }
        if (pos_ >= text_.size() || text_[pos_] != '=') {
            leaveOut(line, "die Zeile " + germanQuoted(excerpt(key + std::string(restOfLine()))));
            return;
        }
        ++pos_;
        // The value ends where the editor ends it too, on this line.
        const DescriptionValue found = findDescriptionValue(text_, pos_, !classes.empty());
        passValue(found);
        std::string value;
        if (found.list) {
            array = true;
        } else if (found.string || (found.unclosedString && !found.odd)) {
            // Between the quotes; "" inside stands for one quote.
            const std::size_t innerEnd = found.string ? found.end - 1 : found.end;
            for (std::size_t p = found.begin + 1; p < innerEnd; ++p) {
                value += text_[p];
                if (text_[p] == '"' && p + 1 < innerEnd && text_[p + 1] == '"')
                    ++p;
            }
        } else {
            value = std::string(text_.substr(found.begin, found.end - found.begin));
        }
        const std::string lowerKey = lower(key);
        const std::string path = classes.empty() ? lowerKey : classes.back() + "." + lowerKey;
        lastEndLine_ = line_;
        if (text_.substr(pos_, 1) != ";" && classes.empty() && !array)
            missingSemicolon(line, key);
        const std::string shown = excerpt(key + " = " + value);
        if (array) {
            leaveOut(line, "die Liste " + germanQuoted(key));
            return;
        }
        if (!classes.empty() && classes.back().find('.') != std::string::npos &&
            lowerKey == "count") {
            const std::size_t dot = classes.back().find('.');
            const std::string group = classes.back().substr(0, dot);
            const std::string name = classes.back().substr(dot + 1);
            const bool weapons = group != "magazines";
            const std::optional<std::size_t> row = catalogueRow(weapons, name);
            if (row && !hasControl(value)) {
                (weapons ? out_.settings.weaponCounts[*row] : out_.settings.magazineCounts[*row]) =
                    value;
                return;
            }
        }
        const KnownKey* known = knownKey(path);
        if (!known) {
            leaveOut(line, "der Eintrag " + germanQuoted(shown) + " (unbekannter Schlüssel)");
            return;
        }
        if (path.starts_with("respawn"))
            sawRespawn = true;
        if (path == "header.minplayer" || path == "header.minplayers" ||
            path == "header.maxplayers")
            out_.hasPlayerCounts = true;
        if (path == "onloadintro" || path == "onloadintrotime")
            introLines_.emplace_back(line, key);
        if (hasControl(value)) {
            leaveOut(line, "der Wert von " + germanQuoted(key) + " (enthält ein Steuerzeichen)");
            return;
        }
        switch (known->kind) {
        case FieldKind::Text:
        case FieldKind::Quoted:
            out_.settings.*(known->text) = value;
            return;
        case FieldKind::Flag01:
        case FieldKind::FlagTrueFalse: {
            const std::string v = lower(value);
            if (v == "1" || v == "true") {
                out_.settings.*(known->flag) = true;
            } else if (v == "0" || v == "false") {
                out_.settings.*(known->flag) = false;
            } else {
                leaveOut(line, "der Eintrag " + germanQuoted(shown) +
                                   " (erwartet 0 oder 1, true oder false)");
                return;
            }
            // Written back the way the form writes it: another spelling goes.
            const bool exact = known->kind == FieldKind::Flag01 ? (v == "1" || v == "0")
                                                                 : (v == "true" || v == "false");
            if (!exact)
                lost_[static_cast<std::size_t>(line)] = true;
            return;
        }
        }
    }

    void leaveOut(int line, const std::string& what) {
        out_.leftOut.push_back("Zeile " + std::to_string(line) + ": " + what +
                               " wird nicht übernommen.");
        lost_[static_cast<std::size_t>(line)] = true;
    }

    // Spaces, line ends and comments; a comment's lines go when written again.
    void skipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                lost_[static_cast<std::size_t>(line_)] = true;
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                lost_[static_cast<std::size_t>(line_)] = true;
                const int from = line_;
                pos_ += 2;
                while (pos_ < text_.size() && text_.substr(pos_, 2) != "*/") {
                    if (text_[pos_] == '\n') {
                        ++line_;
                        lost_[static_cast<std::size_t>(line_)] = true;
                    }
                    ++pos_;
                }
                if (pos_ >= text_.size())
                    out_.notes.push_back("Zeile " + std::to_string(from) +
                                         ": Der Kommentar „/*“ wird nicht geschlossen (es fehlt "
                                         "„*/“); was danach steht, ist Kommentar.");
                pos_ = std::min(text_.size(), pos_ + 2);
            } else {
                return;
            }
        }
    }

    // Spaces and tabs only; a comment ends the value like a line end.
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }

    // A class's name as the editor cuts it: up to a blank, a line end,
    // punctuation, a quote or a comment.
    std::string className() {
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' ||
                std::string_view("{}[];=:,").find(c) != std::string_view::npos ||
                text_.substr(pos_, 2) == "//" || text_.substr(pos_, 2) == "/*")
                break;
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string identifier() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // The line up to its end, without the CR of a CR LF.
    std::string restOfLine() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n')
            ++pos_;
        std::string_view line = text_.substr(start, pos_ - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return std::string(trimmed(line));
    }

    // The game wants a semicolon after every entry; the form reads on without.
    void missingSemicolon(int line, const std::string& key) {
        std::size_t p = pos_;
        while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t'))
            ++p;
        if (p < text_.size() && text_[p] == ';')
            return;
        if (++missingSemicolons_ <= 3)
            out_.notes.push_back("Zeile " + std::to_string(line) + ": Nach " +
                                 germanQuoted(excerpt(key)) + " fehlt das Semikolon.");
    }

    std::string_view text_;
    ReadDescription& out_;
    int lastEndLine_ = 0;
    int missingSemicolons_ = 0;
    std::vector<int> openLines_;
    std::vector<std::string> openNames_;
    std::vector<std::pair<int, std::string>> introLines_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int lines_ = 1;
    std::vector<bool> lost_;
};

// A file as the composer writes it: reading it the general way and composing
// again gives the same text.
std::optional<ReadDescription> asWrittenByThisProgram(const std::string& text) {
    MissionKind kind;
    if (text.starts_with("//description.ext für ArmA Missionen\r\n//MP Mission\r\n"))
        kind = MissionKind::Multiplayer;
    else if (text.starts_with("//description.ext für ArmA Missionen\r\n//SP Mission\r\n"))
        kind = MissionKind::Singleplayer;
    else
        return std::nullopt;
    ReadDescription read;
    read.settings.kind = kind;
    // Line by line, exactly as the composer puts each value: "key = value"
    // with the value to the end of the line.
    std::size_t pos = 0;
    std::string weaponOrMagazine;
    std::optional<std::size_t> row;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 2;
        auto value = [&](std::string_view key) -> std::optional<std::string_view> {
            if (line.starts_with(key))
                return line.substr(key.size());
            return std::nullopt;
        };
        auto quotedValue = [&](std::string_view key) -> std::optional<std::string_view> {
            auto v = value(key);
            if (v && v->size() >= 2 && v->front() == '"' && v->back() == '"')
                return v->substr(1, v->size() - 2);
            return std::nullopt;
        };
        // The composer doubles every quote inside a text.
        auto undoubled = [](std::string_view text) {
            std::string out;
            for (std::size_t i = 0; i < text.size(); ++i) {
                out += text[i];
                if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"')
                    ++i;
            }
            return out;
        };
        struct TextKey {
            const char* key;
            std::string MissionSettings::*field;
            bool quoted;
        };
        const TextKey textKeys[] = {
            {"respawn = ", &MissionSettings::respawn, false},
            {"respawndelay = ", &MissionSettings::respawnDelay, false},
            {"respawnvehicle = ", &MissionSettings::respawnVehicle, false},
            {"respawnVehicleDelay = ", &MissionSettings::respawnVehicleDelay, false},
            {"   gameType = ", &MissionSettings::gameType, false},
            {"   minPlayer = ", &MissionSettings::minPlayers, false},
            {"   maxPlayers = ", &MissionSettings::maxPlayers, false},
            {"minScore = ", &MissionSettings::minScore, false},
            {"AvgScore = ", &MissionSettings::avgScore, false},
            {"maxScore = ", &MissionSettings::maxScore, false},
            {"Onloadmission = ", &MissionSettings::onLoadMission, true},
            {"Onloadintro = ", &MissionSettings::onLoadIntro, true},
        };
        bool taken = false;
        for (const TextKey& k : textKeys) {
            if (auto v = k.quoted ? quotedValue(k.key) : value(k.key)) {
                read.settings.*(k.field) = k.quoted ? undoubled(*v) : std::string(*v);
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        if (line == "class weapon" || line == "class Magazines") {
            weaponOrMagazine = std::string(line);
            continue;
        }
        if (line.starts_with("   class ")) {
            const std::string_view name = line.substr(9);
            row = catalogueRow(weaponOrMagazine == "class weapon", name);
            if (!row)
                return std::nullopt;
            continue;
        }
        if (auto v = value("      count = ")) {
            if (!row)
                return std::nullopt;
            (weaponOrMagazine == "class weapon" ? read.settings.weaponCounts[*row]
                                                : read.settings.magazineCounts[*row]) =
                std::string(*v);
            row.reset();
            continue;
        }
        struct FlagKey {
            const char* key;
            bool MissionSettings::*field;
            const char* on;
        };
        const FlagKey flagKeys[] = {
            {"disabledAI = ", &MissionSettings::disabledAI, "1"},
            {"ShowCompass = ", &MissionSettings::showCompass, "1"},
            {"ShowGPS = ", &MissionSettings::showGPS, "1"},
            {"ShowWatch = ", &MissionSettings::showWatch, "1"},
            {"ShowRadio = ", &MissionSettings::showRadio, "1"},
            {"ShowMap = ", &MissionSettings::showMap, "1"},
            {"ShowNotePad = ", &MissionSettings::showNotePad, "1"},
            {"ShowDeBriefing = ", &MissionSettings::showDeBriefing, "1"},
            {"OnLoadMissionTime = ", &MissionSettings::onLoadMissionTime, "true"},
            {"OnLoadintroTime = ", &MissionSettings::onLoadIntroTime, "true"},
        };
        for (const FlagKey& k : flagKeys) {
            if (auto v = value(k.key)) {
                read.settings.*(k.field) = *v == k.on;
                break;
            }
        }
    }
    // Only a text the composer gives back letter for letter counts as its own.
    const Result<std::string> again = composeDescription(read.settings, kind);
    if (!again || again.value() != text)
        return std::nullopt;
    read.writtenByThisProgram = true;
    read.hasPlayerCounts = kind == MissionKind::Multiplayer;
    return read;
}

} // namespace

ReadDescription readDescription(std::string_view bytes) {
    // UTF-8 with a byte order mark, UTF-8 without one where every byte fits,
    // Windows-1252 otherwise.
    std::string text;
    const std::string_view withoutMark =
        bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    if (platform::isValidUtf8(withoutMark) && withoutMark.size() != bytes.size())
        text = std::string(withoutMark);
    else if (platform::isValidUtf8(bytes))
        text = std::string(bytes);
    else
        text = platform::fromWindows1252(bytes);
    if (std::optional<ReadDescription> own = asWrittenByThisProgram(text))
        return *own;
    // A line ends in LF, CR LF or a lone CR; the scanner sees LF for the
    // last, in the same place, so lines count as the editor counts them.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            text[i] = '\n';
    ReadDescription read;
    Scanner scanner(text, read);
    scanner.run();
    read.settings.kind = scanner.sawHeader || scanner.sawRespawn ? MissionKind::Multiplayer
                                                                 : MissionKind::Singleplayer;
    scanner.finish(read.settings.kind);
    read.uneditable = uneditableKeys(bytes);
    return read;
}

Result<ReadDescription> readDescriptionFile(const std::filesystem::path& file,
                                            std::string* bytes) {
    // Far more than the largest file the composer writes.
    constexpr std::uintmax_t kLimit = 1024 * 1024;
    const platform::FileContent content = platform::readWholeFile(file, kLimit);
    const std::string shown = germanQuoted(platform::displayable(platform::utf8FromPath(file)));
    switch (content.state) {
    case platform::FileState::Read:
        if (bytes)
            *bytes = content.bytes;
        return readDescription(content.bytes);
    case platform::FileState::Missing:
        return Error{"Die Datei " + shown + " gibt es nicht."};
    default:
        return Error{"Die Datei " + shown +
                     " lässt sich nicht lesen: " + platform::germanReason(content) + "."};
    }
}

} // namespace builder
