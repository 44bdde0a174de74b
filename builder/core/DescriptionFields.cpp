// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/DescriptionFields.h"

#include "builder/core/Catalogue.h"
#include "builder/core/MessageText.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace builder {
namespace {

// Each byte goes through std::tolower as an unsigned char, because a negative char value is
// outside the range std::tolower accepts.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The order of this table is the order that descriptionFields() gives out. fieldOf falls back to
// its front entry, and asWrittenByThisProgram takes the first key that matches a line. All text
// and flag keys come first, then one Count field per weapon row and per magazine row.
std::vector<FieldInfo> makeFields() {
    using S = MissionSettings;
    using V = FieldValue;
    using P = FieldPlace;
    std::vector<FieldInfo> f;
    // Aggregate initialisation follows FieldInfo's declaration order: paths, composed, added,
    // fieldName, kind, place, multiplayer, singleplayer, text, flag. A text field leaves flag null
    // and keeps weapon and magazine at -1.
    auto text = [&](std::vector<std::string> paths, std::string composed, std::string added,
                    std::string name, V kind, P place, bool mp, bool sp, std::string S::*member) {
        f.push_back({std::move(paths), std::move(composed), std::move(added), std::move(name), kind,
                     place, mp, sp, member, nullptr});
    };
    // A flag always stands at Top and has only the flag member set, so fieldValue and
    // setFieldValue take their flag branch for it.
    auto flag = [&](std::vector<std::string> paths, std::string composed, std::string added,
                    std::string name, V kind, bool mp, bool sp, bool S::*member) {
        f.push_back({std::move(paths), std::move(composed), std::move(added), std::move(name), kind,
                     P::Top, mp, sp, nullptr, member});
    };
    text({"respawn"}, "respawn", "respawn", "Respawn Unit Typ", V::Text, P::Top, true, false,
         &S::respawn);
    text({"respawndelay"}, "respawndelay", "respawnDelay", "Respawndelay Unit", V::Text, P::Top,
         true, false, &S::respawnDelay);
    text({"respawnvehicle"}, "respawnvehicle", "respawnVehicle", "Respawn Vehicle Typ", V::Text,
         P::Top, true, false, &S::respawnVehicle);
    text({"respawnvehicledelay"}, "respawnVehicleDelay", "respawnVehicleDelay",
         "Respawndelay Vehicle", V::Text, P::Top, true, false, &S::respawnVehicleDelay);
    flag({"disabledai"}, "disabledAI", "disabledAI", "disabledAI", V::Flag01, true, false,
         &S::disabledAI);
    flag({"showcompass"}, "ShowCompass", "showCompass", "ShowCompass", V::Flag01, true, true,
         &S::showCompass);
    flag({"showgps"}, "ShowGPS", "showGPS", "ShowGPS", V::Flag01, true, true, &S::showGPS);
    flag({"showwatch"}, "ShowWatch", "showWatch", "ShowWatch", V::Flag01, true, true,
         &S::showWatch);
    flag({"showradio"}, "ShowRadio", "showRadio", "ShowRadio", V::Flag01, true, true,
         &S::showRadio);
    flag({"showmap"}, "ShowMap", "showMap", "ShowMap", V::Flag01, true, true, &S::showMap);
    flag({"shownotepad"}, "ShowNotePad", "showNotepad", "ShowNotePad", V::Flag01, true, true,
         &S::showNotePad);
    flag({"showdebriefing"}, "ShowDeBriefing", "showDebriefing", "ShowDeBriefing", V::Flag01, true,
         true, &S::showDeBriefing);
    text({"header.gametype"}, "gameType", "gameType", "Beschreibung (Typ der Mission)", V::Quoted,
         P::Header, true, false, &S::gameType);
    // There are two paths for one field, so a file that spells either "minPlayers" or "minPlayer"
    // inside Header reaches the same member. The composer writes "minPlayer", and a file that
    // lacks the key gets "minPlayers".
    text({"header.minplayers", "header.minplayer"}, "minPlayer", "minPlayers", "Spielerzahl Min",
         V::Text, P::Header, true, false, &S::minPlayers);
    text({"header.maxplayers"}, "maxPlayers", "maxPlayers", "Spielerzahl Max", V::Text, P::Header,
         true, false, &S::maxPlayers);
    text({"minscore"}, "minScore", "minScore", "Punkte Min", V::Text, P::Top, true, true,
         &S::minScore);
    text({"avgscore"}, "AvgScore", "avgScore", "Punkte Mittel", V::Text, P::Top, true, true,
         &S::avgScore);
    text({"maxscore"}, "maxScore", "maxScore", "Punkte Max", V::Text, P::Top, true, true,
         &S::maxScore);
    text({"onloadmission"}, "Onloadmission", "onLoadMission", "Missions Text", V::Quoted, P::Top,
         true, true, &S::onLoadMission);
    flag({"onloadmissiontime"}, "OnLoadMissionTime", "onLoadMissionTime", "OnLoadMissionTime",
         V::FlagTrueFalse, true, true, &S::onLoadMissionTime);
    // The intro text and its time flag have multiplayer false. The reader lists them as left out
    // for a multiplayer mission.
    text({"onloadintro"}, "Onloadintro", "onLoadIntro", "Intro Text", V::Quoted, P::Top, false,
         true, &S::onLoadIntro);
    flag({"onloadintrotime"}, "OnLoadintroTime", "onLoadIntroTime", "OnLoadIntroTime",
         V::FlagTrueFalse, false, true, &S::onLoadIntroTime);
    // For a weapon row whose shown name is "M16", the path is "weapons.m16.count", the key inside
    // its class is "count", and "M16" serves both as the added key and as the field's name.
    for (std::size_t i = 0; i < catalogueWeapons.size(); ++i) {
        const std::string name(shownName(catalogueWeapons[i].className));
        FieldInfo w{{"weapons." + lower(name) + ".count"},
                    "count",
                    name,
                    name,
                    V::Count,
                    P::Weapons,
                    true,
                    true};
        // The row is set after initialisation because weapon and magazine come last in FieldInfo.
        // text and flag stay null, so fieldValue reads weaponCounts[i].
        w.weapon = static_cast<int>(i);
        f.push_back(std::move(w));
    }
    for (std::size_t j = 0; j < catalogueMagazines.size(); ++j) {
        const std::string name(shownName(catalogueMagazines[j].className));
        FieldInfo m{{"magazines." + lower(name) + ".count"},
                    "count",
                    name,
                    name,
                    V::Count,
                    P::Magazines,
                    true,
                    true};
        m.magazine = static_cast<int>(j);
        f.push_back(std::move(m));
    }
    return f;
}

// The map is built once, on the first call, with function-local static initialisation. It holds
// pointers into the static vector that descriptionFields keeps, and that vector is never changed
// after it is built. If two fields shared a path, emplace would keep the first one.
const std::unordered_map<std::string, const FieldInfo*>& byPath() {
    static const std::unordered_map<std::string, const FieldInfo*> map = [] {
        std::unordered_map<std::string, const FieldInfo*> m;
        for (const FieldInfo& f : descriptionFields())
            for (const std::string& p : f.paths)
                m.emplace(p, &f);
        return m;
    }();
    return map;
}

} // namespace

const std::vector<FieldInfo>& descriptionFields() {
    static const std::vector<FieldInfo> all = makeFields();
    return all;
}

// Keys are lower case, so the caller must lower the path first: "Header.MaxPlayers" finds nothing.
// The path is copied into a std::string because the map is looked up by std::string.
const FieldInfo* fieldAtPath(std::string_view path) {
    const auto& map = byPath();
    const auto it = map.find(std::string(path));
    return it == map.end() ? nullptr : it->second;
}

// This is a linear search. A member that no field names gives the first field (respawn), not an
// error.
const FieldInfo& fieldOf(std::string MissionSettings::*text) {
    for (const FieldInfo& f : descriptionFields())
        if (f.text == text)
            return f;
    return descriptionFields().front();
}

const FieldInfo& fieldOf(bool MissionSettings::*flag) {
    for (const FieldInfo& f : descriptionFields())
        if (f.flag == flag)
            return f;
    return descriptionFields().front();
}

// The checks run in a fixed order: catalogue row, then flag, then text. A weapon or magazine field
// also has null member pointers, so it must be caught first. The row is used as an index into the
// settings' count list without a bounds check.
std::string fieldValue(const FieldInfo& field, const MissionSettings& s) {
    if (field.weapon >= 0)
        return s.weaponCounts[static_cast<std::size_t>(field.weapon)];
    if (field.magazine >= 0)
        return s.magazineCounts[static_cast<std::size_t>(field.magazine)];
    if (field.flag)
        return s.*(field.flag) ? "1" : "0";
    return s.*(field.text);
}

// A flag becomes true only for exactly "1". "true", "TRUE" and " 1" all give false, so a caller
// must first map other spellings to "1" or "0".
void setFieldValue(const FieldInfo& field, MissionSettings& s, const std::string& value) {
    if (field.weapon >= 0)
        s.weaponCounts[static_cast<std::size_t>(field.weapon)] = value;
    else if (field.magazine >= 0)
        s.magazineCounts[static_cast<std::size_t>(field.magazine)] = value;
    else if (field.flag)
        s.*(field.flag) = value == "1";
    else
        s.*(field.text) = value;
}

// Top has no class path. The break leads to the empty string, which is also what any value outside
// the four cases gives.
std::string_view placePath(FieldPlace place) {
    switch (place) {
    case FieldPlace::Header:
        return "header";
    case FieldPlace::Weapons:
        return "weapons";
    case FieldPlace::Magazines:
        return "magazines";
    case FieldPlace::Top:
        break;
    }
    return "";
}

// Blanks and tabs are cut from both ends and case is ignored. For example, (true, " M16\t") looks
// up "weapons.m16.count" and returns that field's weapon row. A name not in the catalogue gives
// -1.
int catalogueRowOf(bool weapons, std::string_view className) {
    while (!className.empty() && (className.back() == ' ' || className.back() == '\t'))
        className.remove_suffix(1);
    while (!className.empty() && (className.front() == ' ' || className.front() == '\t'))
        className.remove_prefix(1);
    const FieldInfo* f =
        fieldAtPath(std::string(weapons ? "weapons." : "magazines.") + lower(className) + ".count");
    if (!f)
        return -1;
    return weapons ? f->weapon : f->magazine;
}

// A count is named by its class name as written into the file. Every other field is named by the
// form's label.
std::string fieldLabel(const FieldInfo& f) {
    return f.weapon >= 0 || f.magazine >= 0 ? "die Anzahl bei " + germanQuoted(f.added)
                                            : "das Feld " + germanQuoted(f.fieldName);
}

} // namespace builder
