// SPDX-License-Identifier: GPL-3.0-or-later
// Presets of the game's official launcher: reading their pages, ticking their
// mods, writing them back.

#include "launcher/core/Preset.h"
#include "launcher/core/CreatorDlc.h"
#include "launcher/core/Workshop.h"

#include "TestFiles.h"
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>

namespace launcher {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

const std::filesystem::path kPresets = std::filesystem::path(LAUNCHER_CORE_TEST_DATA) / "presets";

void PrintTo(const PresetMod& mod, std::ostream* out) {
    *out << "{" << mod.name << ", " << (mod.steam ? "Steam " + mod.itemId : "Local") << "}";
}

const Preset kGruppe = {"Dienstag & Freitag",
                        {{"CBA_A3", true, "450814997"},
                         {"ace", true, "463939057"},
                         {"Task Force Arrowhead Radio (BETA!!!)", true, "894678801"},
                         {"@Gruppe", false, ""}},
                        {{"Apex", "https://store.steampowered.com/app/395180"},
                         {"Contact", "https://store.steampowered.com/app/1021790"}}};

TEST(ReadPreset, TheOfficialFormInEveryWritingReadsTheSame) {
    struct Case {
        const char* file;
        Preset preset;
    };
    const Case cases[] = {
        {"gruppe.html", kGruppe},
        {"gruppe-crlf.html", kGruppe},
        {"umgestellt.html",
         {"O'Neill & Co",
          {{"Rock & Roll <Edition>", true, "1779063631"}, {"It's \"local\"", false, ""}},
          {{"Global Mobilization", "https://store.steampowered.com/app/1042220"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result<Preset> read = readPreset(kPresets / c.file);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.value.name, c.preset.name);
        EXPECT_EQ(read.value.mods, c.preset.mods);
        EXPECT_EQ(read.value.dlcs, c.preset.dlcs);
    }
}

const std::string kVn = "https://store.steampowered.com/app/1227700";
const std::string kWs = "https://store.steampowered.com/app/1681170";

const Preset kKalterKrieg = {"Kalter Krieg",
                             {{"CBA_A3", true, "450814997"}, {"@Gruppe", false, ""}},
                             {{"S.O.G. Prairie Fire", kVn}, {"Western Sahara", kWs}}};

// The official page writes Steam's addresses with "http://"; a DLC's link is
// read as the page gives it.
const Preset kKalterKriegAsRead = {
    "Kalter Krieg",
    {{"CBA_A3", true, "450814997"}, {"@Gruppe", false, ""}},
    {{"S.O.G. Prairie Fire", "http://store.steampowered.com/app/1227700"},
     {"Western Sahara", "http://store.steampowered.com/app/1681170"}}};

// The official launcher's forms: a preset with local mods and Creator DLCs,
// and the list export, which has no name and is named by its file.
TEST(ReadPreset, LocalModsDlcRowsAndTheListExportRead) {
    struct Case {
        const char* file;
        Preset preset;
    };
    const Case cases[] = {
        {"offizielle-form.html", kKalterKriegAsRead},
        // Our own export before it took the official form.
        {"eigener-export-alt.html",
         {"Alter Export",
          {{"CBA_A3", true, "450814997"}, {"@Gruppe", false, ""}},
          {{"S.O.G. Prairie Fire", kVn}}}},
        {"mod-liste.html",
         {"mod-liste",
          {{"ace", true, "463939057"},
           // Named references of every kind; the no-break space is a blank.
           {"Sch\xC3\xA4"
            "fers Stra\xC3\x9F"
            "en \xE2\x80\x93 Teil 2 \xE2\x80\xA6 \xC3\xA9t\xC3\xA9 \xE2\x86\x92 \xE2\x82\xAC",
            false, ""}},
          {{"Global Mobilization - Cold War Germany",
            "https://store.steampowered.com/app/1042220/"},
           {"Spearhead 1944", "http://STORE.steampowered.com/app/1175380?l=german"},
           {"Apex", "https://store.steampowered.com/app/395180"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result<Preset> read = readPreset(kPresets / c.file);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.value, c.preset);
    }
}

// Every named reference of HTML is decoded, the longest and those that stand
// for two characters too; what is none stays as written.
TEST(ReadPreset, NamedCharacterReferencesOfHtmlAreDecoded) {
    struct Case {
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {"&auml;&Ouml;&szlig;", "\xC3\xA4\xC3\x96\xC3\x9F"},
        {"&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},
        {"&NotNestedGreaterGreater;", "\xE2\xAA\xA2\xCC\xB8"},
        {"&fjlig;", "fj"},
        {"&lt;b&gt; &amp; &quot;x&quot; &apos;y&apos;", "<b> & \"x\" 'y'"},
        {"&#8364;&#x20AC;&euro;", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        // 128 to 159 as HTML reads them: the characters of Windows-1252 at
        // those places; its five empty places stay as numbered.
        {"&#128;&#x80;&#150;&#151;&#133;&#x9F;&#138;", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x80\x93"
                                                       "\xE2\x80\x94\xE2\x80\xA6\xC5\xB8\xC5\xA0"},
        {"&#129;&#x8D;&#143;&#144;&#157;", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"&#127;&#160;x", "\x7F x"},
        {"&AMP; &amp &Auml &keinName; & ;", "& &amp &Auml &keinName; & ;"},
        {"&CounterClockwiseContourIntegralX;", "&CounterClockwiseContourIntegralX;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const Result<Preset> read = parsePreset(
            std::string("<meta name=\"arma:Type\" content=\"preset\"><table>"
                        "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">") +
            c.written + "</td></tr></table>");
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.value.mods.size(), 1u);
        EXPECT_EQ(read.value.mods[0].name, c.read);
    }
}

// A page that breaks off inside its mod table is refused, wherever it breaks.
TEST(ReadPreset, APageCutOffInItsModTableIsRefusedAsIncomplete) {
    const Result<Preset> file = readPreset(kPresets / "abgeschnitten.html");
    EXPECT_FALSE(file.ok());
    EXPECT_NE(file.error.find("unvollst\xC3\xA4ndig"), std::string::npos) << file.error;
    EXPECT_EQ(file.value, Preset{});

    const std::string whole = readBytes(kPresets / "offizielle-form.html");
    const std::size_t table = whole.find("<table>");
    const std::size_t closed = whole.find("</table>");
    ASSERT_NE(closed, std::string::npos);
    // Every cut from the mod table's start to its end is refused.
    for (std::size_t cut = table + 7; cut < closed + 8; cut += 37) {
        SCOPED_TRACE(cut);
        const Result<Preset> read = parsePreset(whole.substr(0, cut));
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.error.find("unvollst\xC3\xA4ndig"), std::string::npos) << read.error;
    }
    // Even with its mod table closed, a page that lacks its </html> is cut.
    EXPECT_FALSE(parsePreset(whole.substr(0, whole.find("</body>"))).ok());
}

// A page is read only when it arrived whole. Each published form (the
// official preset, the official list export, our older export, ours now, a
// page of tags in capitals without an XML declaration, CR LF and LF lines, a
// BOM or none) cut at the head, right after <body>, right after the mod
// table and inside the DLC list is refused as incomplete, with no mod.
TEST(ReadPreset, EveryPublishedFormCutAnywhereIsRefusedAsIncomplete) {
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return text;
    };
    struct Form {
        const char* name;
        std::string page;
    };
    const Form forms[] = {
        {"offizielle-form.html", readBytes(kPresets / "offizielle-form.html")},
        {"mod-liste.html", readBytes(kPresets / "mod-liste.html")},
        {"eigener-export-alt.html", readBytes(kPresets / "eigener-export-alt.html")},
        {"gruppe.html", readBytes(kPresets / "gruppe.html")},
        {"umgestellt.html", readBytes(kPresets / "umgestellt.html")},
        {"presetPage", presetPage(kKalterKrieg)},
    };
    struct Cut {
        const char* name;
        const char* after; // cut right after the first of these, in small letters
        std::size_t skip;  // this many characters further on
    };
    const Cut cuts[] = {
        {"InTheHead", "<head>", 0},
        {"InTheHeadAfterTheType", "arma:type", 20},
        {"AfterBody", "<body>", 0},
        {"AfterTheModTable", "</table>", 0},
        {"AfterTheModList", "</table>", 12},
        {"InsideTheDlcList", "dlccontainer", 0},
        {"InsideTheDlcListAfterARow", "</tr>", 0},
        {"BeforeTheEndOfHtml", "</body>", 0},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ASSERT_TRUE(parsePreset(form.page).ok()) << "the whole page reads";
        const std::string small = lower(form.page);
        for (const Cut& cut : cuts) {
            SCOPED_TRACE(cut.name);
            const std::string after = cut.after;
            const std::size_t dlcs = small.find("dlccontainer");
            if (dlcs == std::string::npos && (after == "</tr>" || after == "dlccontainer"))
                continue; // a form without a DLC list
            const std::size_t at = small.find(after, after == "</tr>" ? dlcs : 0);
            ASSERT_NE(at, std::string::npos);
            const std::size_t end = at + after.size() + cut.skip;
            const Result<Preset> read = parsePreset(form.page.substr(0, end));
            EXPECT_FALSE(read.ok()) << "cut at " << end;
            EXPECT_NE(read.error.find("unvollst\xC3\xA4ndig"), std::string::npos) << read.error;
            EXPECT_EQ(read.value, Preset{});
        }
    }
    // Whole pages of other shapes still read: an official empty DLC list
    // (<table />) and no DLC list at all.
    const std::string noDlcs = presetPage({"Leer", {{"CBA_A3", true, "450814997"}}, {}});
    EXPECT_NE(noDlcs.find("<div class=\"dlc-list\">\r\n      <table />\r\n    </div>"),
              std::string::npos);
    EXPECT_TRUE(parsePreset(noDlcs).ok());
    std::string withoutList = noDlcs;
    withoutList.erase(withoutList.find("    <div class=\"dlc-list\">"),
                      withoutList.find("    <div class=\"footer\">") -
                          withoutList.find("    <div class=\"dlc-list\">"));
    EXPECT_TRUE(parsePreset(withoutList).ok());
}

TEST(ReadPreset, WhatIsNoPresetIsRefusedWithAReason) {
    const std::string head = "<html><head><meta name=\"arma:Type\" content=\"preset\"/></head>";
    struct Case {
        const char* name;
        std::string text;
        const char* inError;
    };
    const Case cases[] = {
        {"OtherType", readBytes(kPresets / "kein-preset.html"), "kein Preset"},
        {"Empty", "", "kein Preset"},
        {"PlainText", "CBA_A3\r\nace\r\n", "kein Preset"},
        {"TypeOnlyAsText", "<p>arma:Type preset</p>", "kein Preset"},
        {"Binary", head + std::string("\0\x01\x02\xFF", 4), "Binärdaten"},
        {"TooDeep",
         head +
             [] {
                 std::string s;
                 for (int i = 0; i < 100; ++i)
                     s += "<div>";
                 return s;
             }(),
         "verschachtelt"},
        {"OpenComment", head + "<!-- ohne Ende", "Kommentar"},
        {"OpenAttribute", head + "<tr data-type=\"ModContainer><td>", "Attribut"},
        {"OpenTag", head + "<tr data-type=ModContainer", "Tag"},
        {"OpenStyle", head + "<style> body {", "style"},
        {"ManyAttributes",
         head + "<td" +
             [] {
                 std::string s;
                 for (int i = 0; i < 1000; ++i)
                     s += " a";
                 return s;
             }() +
             ">",
         "Attributen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Preset> read = parsePreset(c.text);
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.error.find(c.inError), std::string::npos) << read.error;
        EXPECT_EQ(read.value, Preset{});
    }
}

TEST(ReadPreset, AHostileFileCostsBoundedWorkAndIsRefusedBeforeReadingWhenHuge) {
    TempFolder folder;
    const auto huge = folder / "riesig.html";
    writeBytes(huge, std::string(maxPresetBytes + 1, ' '));
    const Result<Preset> tooLarge = readPreset(huge);
    EXPECT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error.find("nicht gelesen"), std::string::npos) << tooLarge.error;

    // The worst shapes, at half and at the full size limit: the bytes the
    // reader looks at stay within a fixed multiple of the page's size (a
    // reference is looked for at most 33 bytes ahead of each "&"), and twice
    // the page costs about twice the work, never four times.
    const auto rowsOf = [](std::size_t size) {
        std::string rows = "<meta name=\"arma:Type\" content=\"preset\"><table>";
        while (rows.size() < size - 200)
            rows += "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">&#x41;&amp;</td>"
                    "<td><a data-type=\"Link\" href=\"?id=1\">x</a></td></tr>\n";
        return rows;
    };
    struct Shape {
        const char* name;
        std::function<std::string(std::size_t)> make;
    };
    const Shape shapes[] = {
        {"Rows", rowsOf},
        {"OpeningBrackets", [](std::size_t size) { return std::string(size, '<'); }},
        {"Ampersands",
         [](std::size_t size) {
             return std::string(size / 6, 'x') + "<a b=" + std::string(size / 2, '&');
         }},
        {"QuotedAmpersands",
         [](std::size_t size) { return "<html><a b=\"" + std::string(size - 20, '&') + "\">"; }},
        {"UnclosedComments",
         [](std::size_t size) {
             std::string text;
             while (text.size() + 3 <= size)
                 text += "<!-";
             return text;
         }},
        {"EndTagsOfNothing",
         [](std::size_t size) {
             std::string text = "<html>";
             while (text.size() + 8 <= size)
                 text += "</table>";
             return text;
         }},
        {"StyleWithManyEnds",
         [](std::size_t size) {
             std::string text = "<html><style>";
             while (text.size() + 3 <= size)
                 text += "</x";
             return text;
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::size_t work[2] = {};
        std::size_t size[2] = {};
        for (int i = 0; i < 2; ++i) {
            const std::string text = shape.make(maxPresetBytes / (i == 0 ? 2 : 1));
            size[i] = text.size();
            const Result<Preset> read = parsePreset(text, &work[i]);
            if (read.ok() && std::string(shape.name) == "Rows") {
                EXPECT_GT(read.value.mods.size(), 10000u);
            }
            EXPECT_GE(work[i], size[i]) << "every byte is looked at";
            EXPECT_LE(work[i], 40 * size[i]);
        }
        EXPECT_LE(static_cast<double>(work[1]) / static_cast<double>(work[0]),
                  1.1 * static_cast<double>(size[1]) / static_cast<double>(size[0]))
            << work[0] << " then " << work[1];
    }
}

// A fake game folder and a Workshop folder with two of the preset's items.
class PresetImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto content = folder / "Steam" / "steamapps" / "workshop" / "content" / "107410";
        writeBytes(content / "450814997" / "meta.cpp", "name = \"CBA_A3\";");
        writeBytes(content / "463939057" / "meta.cpp", "name = \"ace\";");
        workshop = {platform::utf8FromPath(content)};
        cba = workshopItemPath(workshop[0], "450814997");
        ace = workshopItemPath(workshop[0], "463939057");
        std::filesystem::create_directories(folder / "ArmA 3" / "@Gruppe");
        std::filesystem::create_directories(folder / "ArmA 3" / "@Sonst");
        game = platform::utf8FromPath(folder / "ArmA 3");
    }

    TempFolder folder;
    std::vector<std::string> workshop;
    std::string cba, ace, game;
};

TEST_F(PresetImportTest, TicksExactlyThePresetsModsInItsOrderAndNamesTheMissing) {
    const std::vector<LauncherEntry> before = {
        {"@Alt", true}, {ace, false}, {"@Sonst", true}, {"@Gruppe", false}};
    const PresetImport import = importPreset(kGruppe, before, workshop, game);
    const std::vector<LauncherEntry> expected = {
        {cba, true}, {ace, true}, {"@Gruppe", true}, {"@Alt", false}, {"@Sonst", false}};
    EXPECT_EQ(import.modFolders, expected);
    EXPECT_EQ(import.ticked, 3u);
    EXPECT_EQ(import.added, std::vector<std::string>{cba});
    ASSERT_EQ(import.missing.size(), 1u);
    EXPECT_EQ(import.missing[0].itemId, "894678801");

    const std::string message = presetImportMessage(kGruppe, import);
    for (const char* part : {"\xE2\x80\x9E"
                             "Dienstag & Freitag\xE2\x80\x9C",
                             "3 von 4 Mods sind angehakt.",
                             "Davon wurde 1 der Liste hinzugefügt.",
                             "Task Force Arrowhead Radio (BETA!!!)\xE2\x80\x9C: "
                             "https://steamcommunity.com/sharedfiles/filedetails/?id=894678801",
                             "DLCs:\r\n\xE2\x80\x9E"
                             "Apex\xE2\x80\x9C\r\n\xE2\x80\x9E"
                             "Contact\xE2\x80\x9C"})
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
    EXPECT_EQ(message.find("CBA_A3"), std::string::npos) << "only the missing are named";
}

TEST_F(PresetImportTest, ALocalModIsLookedForInTheListThenInTheGameFolder) {
    const Preset preset = {"P",
                           {{"@gruppe", false, ""},
                            {"@Neu", false, ""},
                            {"@Sonst", false, ""},
                            {"..", false, ""},
                            {"Keys", false, ""}},
                           {}};
    std::filesystem::create_directories(folder / "ArmA 3" / "Keys");
    // In the list by its last folder, in any case.
    const std::vector<LauncherEntry> before = {{"D:\\Mods\\@GRUPPE", false}};
    const PresetImport import = importPreset(preset, before, workshop, game);
    const std::vector<LauncherEntry> expected = {{"D:\\Mods\\@GRUPPE", true}, {"@Sonst", true}};
    EXPECT_EQ(import.modFolders, expected);
    ASSERT_EQ(import.missing.size(), 3u);
    EXPECT_EQ(import.missing[0].name, "@Neu");
    EXPECT_EQ(import.missing[1].name, "..");
    EXPECT_EQ(import.missing[2].name, "Keys") << "a standard folder is never a mod";
    EXPECT_NE(presetImportMessage(preset, import).find("lokaler Mod"), std::string::npos);
}

TEST_F(PresetImportTest, OurOwnExportTicksTheSameModsWhenImported) {
    const std::vector<LauncherEntry> list = {
        {"@Alt", false}, {ace, true}, {"@Gruppe", true}, {cba, true}, {"@Sonst", false}};
    const Preset written = presetOfTicked("Unser <Abend> & \"mehr\"", list);
    const std::vector<PresetMod> mods = {
        {"ace", true, "463939057"}, {"@Gruppe", false, ""}, {"CBA_A3", true, "450814997"}};
    EXPECT_EQ(written.mods, mods);

    const auto file = folder / "Preset Abend.html";
    ASSERT_TRUE(writePreset(file, written).ok());
    const std::string page = readBytes(file);
    EXPECT_EQ(page.find("\n\n"), std::string::npos);
    EXPECT_EQ(page.find('\n'), page.find("\r\n") + 1) << "CR LF lines";
    const Result<Preset> read = readPreset(file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, written);

    // Imported into the list with other ticks, the same entries end up ticked.
    std::vector<LauncherEntry> scrambled = list;
    for (LauncherEntry& entry : scrambled)
        entry.marked = !entry.marked;
    const PresetImport import = importPreset(read.value, scrambled, {}, {});
    EXPECT_TRUE(import.missing.empty());
    EXPECT_TRUE(import.added.empty());
    const std::vector<LauncherEntry> expected = {
        {ace, true}, {"@Gruppe", true}, {cba, true}, {"@Alt", false}, {"@Sonst", false}};
    EXPECT_EQ(import.modFolders, expected);
}

// The elements of a whole page, one text each: a tag with its attributes in
// order of name, or a text between tags without blanks at either end.
// Blanks between elements, line ends and <x /> against <x></x> make no
// difference; every other difference does, except what names the program
// that wrote the page: its comment, the generator's meta content and the
// footer's text.
std::vector<std::string> pageElements(std::string page) {
    std::vector<std::string> elements;
    for (std::size_t at; (at = page.find("<!--")) != std::string::npos;)
        page.erase(at, page.find("-->", at) + 3 - at);
    const std::regex tag(R"re(<(/?)([A-Za-z]+)((?:\s+[^\s=/>]+="[^"]*")*)\s*(/?)>)re");
    const std::regex attribute(R"re(([^\s=/>]+)="([^"]*)")re");
    const auto trimmed = [](std::string text) {
        const auto first = text.find_first_not_of(" \t\r\n");
        const auto last = text.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    std::size_t at = 0;
    bool inFooter = false;
    for (std::sregex_iterator it(page.begin(), page.end(), tag), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (const std::string text = trimmed(page.substr(at, m.position() - at)); !text.empty())
            elements.push_back(inFooter ? "text (the writer)" : "text " + text);
        at = m.position() + m.length();
        std::vector<std::string> attributes;
        const std::string list = m[3];
        for (std::sregex_iterator a(list.begin(), list.end(), attribute), e; a != e; ++a)
            attributes.push_back((*a)[1].str() + "=" + (*a)[2].str());
        std::sort(attributes.begin(), attributes.end());
        std::string element = (m[1].length() ? "/" : "") + m[2].str();
        for (const std::string& a : attributes)
            element += " " + a;
        if (element.find("name=generator") != std::string::npos)
            element = "meta (the writer)";
        if (element == "div class=footer")
            inFooter = true;
        elements.push_back(element);
        if (m[4].length())
            elements.push_back("/" + m[2].str());
    }
    return elements;
}

// Our export beside an official one of the same mods, element by element
// from the head's <link> and <style> to the footer, the byte order mark too.
TEST(PresetPage, TheExportTakesTheOfficialFormElementByElement) {
    const std::string officialPage = readBytes(kPresets / "offizielle-form.html");
    const std::vector<std::string> official = pageElements(officialPage);
    ASSERT_GT(official.size(), 60u);
    for (const char* part :
         {"span class=whups data-meta=local:@Gruppe|@Gruppe| data-type=Link", "p class=before-list",
          "div class=footer", "style",
          "link href=https://fonts.googleapis.com/css?family=Roboto rel=stylesheet type=text/css",
          "a data-type=Link href=http://store.steampowered.com/app/1227700"})
        EXPECT_NE(std::find(official.begin(), official.end(), part), official.end()) << part;
    const std::string ours = presetPage(kKalterKrieg);
    EXPECT_EQ(pageElements(ours), official);
    EXPECT_EQ(ours.substr(0, 3), officialPage.substr(0, 3)) << "a UTF-8 BOM";
    EXPECT_EQ(ours.substr(0, 3), "\xEF\xBB\xBF");
    // What our page reads back as: the mods, and the DLCs by their store numbers.
    const Result<Preset> read = parsePreset(ours);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, kKalterKriegAsRead);
}

// The characters HTML gives a meaning are escaped wherever a name goes: in
// the text, in the name's attribute and in a local mod's link data.
TEST(PresetPage, NamesAreEscapedInTextAndAttributes) {
    const std::string name = "A<b>&\"c'd";
    const std::string escapedName = "A&lt;b&gt;&amp;&quot;c&#39;d";
    const Preset preset = {name, {{name, false, ""}, {"x&y", true, "450814997"}}, {{"<D>", kVn}}};
    const std::string page = presetPage(preset);
    for (const std::string& part :
         {"content=\"" + escapedName + "\"", "<strong>" + escapedName + "</strong>",
          "<td data-type=\"DisplayName\">" + escapedName + "</td>",
          "data-meta=\"local:" + escapedName + "|" + escapedName + "|\"",
          std::string("<td data-type=\"DisplayName\">x&amp;y</td>"),
          std::string("<td data-type=\"DisplayName\">&lt;D&gt;</td>")})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("&\"c"), std::string::npos);
    EXPECT_EQ(page.find("x&y"), std::string::npos);
    const Result<Preset> read = parsePreset(page);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value.name, preset.name);
    EXPECT_EQ(read.value.mods, preset.mods);
    EXPECT_EQ(read.value.dlcs,
              (std::vector<PresetDlc>{{"<D>", "http://store.steampowered.com/app/1227700"}}));
}

TEST(CreatorDlcs, StoreNumbersAndFoldersFindTheirDlc) {
    struct Case {
        const char* address;
        const char* number;
    };
    const Case cases[] = {
        {"https://store.steampowered.com/app/1227700", "1227700"},
        {"https://store.steampowered.com/app/1227700/", "1227700"},
        {"https://store.steampowered.com/app/1294440/Arma_3_Creator_DLC_CSLA_Iron_Curtain/",
         "1294440"},
        {"HTTP://Store.SteamPowered.com/APP/2647830?l=german", "2647830"},
        {"https://store.steampowered.com/app/", ""},
        {"https://store.steampowered.com/app/12x", ""},
        {"https://store.steampowered.com/sub/1227700", ""},
        {"https://example.com/store.steampowered.com/bundle/app/1227700", ""},
        {"https://steamcommunity.com/sharedfiles/filedetails/?id=1227700", ""},
        {"https://example.com/store.steampowered.com/app/1227700", ""},
        {"store.steampowered.com/app/1227700", "1227700"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(storeAppIdOf(c.address), c.number);
    }
    EXPECT_EQ(creatorDlcOfAppId("1227700")->folder, "vn");
    EXPECT_EQ(creatorDlcOfFolder("VN")->name, "S.O.G. Prairie Fire");
    EXPECT_EQ(creatorDlcOfFolder("csla")->appId, "1294440");
    EXPECT_FALSE(creatorDlcOfFolder("@vn"));
    EXPECT_FALSE(creatorDlcOfFolder("C:\\Arma 3\\vn")) << "a path is no DLC of the game folder";
    EXPECT_FALSE(creatorDlcOfAppId("395180")) << "Apex is the game's own";
}

// Creator DLCs: a preset's DLC rows tick them by their store number, from the
// list or from the game folder; one the player lacks is named; the export
// writes the ticked ones as the DLC list, and its import ticks them again.
TEST_F(PresetImportTest, CreatorDlcsAreTickedByTheirStoreNumberAndExported) {
    std::filesystem::create_directories(folder / "ArmA 3" / "WS");
    const Preset preset = {"P",
                           {{"CBA_A3", true, "450814997"}},
                           {{"SOG (anders benannt)", kVn + "/Arma_3_Creator_DLC_SOG_Prairie_Fire/"},
                            {"Western Sahara", kWs},
                            {"Reaction Forces", "https://store.steampowered.com/app/2647760"},
                            {"Apex", "https://store.steampowered.com/app/395180"}}};
    const std::vector<LauncherEntry> before = {{"@Alt", true}, {"VN", false}, {"GM", true}};
    const PresetImport import = importPreset(preset, before, workshop, game);
    const std::vector<LauncherEntry> expected = {
        {"VN", true}, {"WS", true}, {cba, true}, {"@Alt", false}, {"GM", false}};
    EXPECT_EQ(import.modFolders, expected);
    EXPECT_EQ(import.dlcsTicked, 2u);
    ASSERT_EQ(import.missingDlcs.size(), 1u);
    EXPECT_EQ(import.missingDlcs[0],
              (PresetDlc{"Reaction Forces", "https://store.steampowered.com/app/2647760"}));
    const std::string message = presetImportMessage(preset, import);
    EXPECT_LT(message.find("1 von 1 Mod ist angehakt.\r\nDazu sind 2 Creator-DLCs angehakt."),
              message.find("fehlen"))
        << message;
    for (const char* part : {"2 Creator-DLCs angehakt",
                             "fehlen (nicht im Spielordner):\r\n\xE2\x80\x9EReaction "
                             "Forces\xE2\x80\x9C: https://store.steampowered.com/app/2647760",
                             "außerdem diese DLCs:\r\n\xE2\x80\x9E"
                             "Apex\xE2\x80\x9C"})
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;

    // Exported: the ticked DLCs as the DLC list, the mods as before.
    const Preset written = presetOfTicked("Runde", import.modFolders);
    EXPECT_EQ(written.mods, (std::vector<PresetMod>{{"CBA_A3", true, "450814997"}}));
    EXPECT_EQ(written.dlcs,
              (std::vector<PresetDlc>{{"S.O.G. Prairie Fire", kVn}, {"Western Sahara", kWs}}));
    const auto file = folder / "Runde.html";
    ASSERT_TRUE(writePreset(file, written).ok());
    const Result<Preset> read = readPreset(file);
    ASSERT_TRUE(read.ok()) << read.error;
    std::vector<LauncherEntry> scrambled = import.modFolders;
    for (LauncherEntry& entry : scrambled)
        entry.marked = !entry.marked;
    const PresetImport again = importPreset(read.value, scrambled, workshop, game);
    std::vector<std::string> ticked, tickedBefore;
    for (const LauncherEntry& entry : again.modFolders)
        if (entry.marked)
            ticked.push_back(entry.text);
    for (const LauncherEntry& entry : import.modFolders)
        if (entry.marked)
            tickedBefore.push_back(entry.text);
    EXPECT_EQ(ticked, tickedBefore);
    EXPECT_TRUE(again.missing.empty());
    EXPECT_TRUE(again.missingDlcs.empty());
}

TEST_F(PresetImportTest, AnExportThatCannotBeWrittenLeavesWhatWasThere) {
    const auto readOnly = folder / "alt.html";
    writeBytes(readOnly, "alt");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    const auto blocked = folder / "ordner.html";
    writeBytes(blocked / "drin", "x");
    for (const auto& file : {readOnly, blocked}) {
        SCOPED_TRACE(file.filename().string());
        const Status written = writePreset(file, presetOfTicked("P", {{cba, true}}));
        EXPECT_NE(written.error.find("nicht als"), std::string::npos) << written.error;
    }
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    EXPECT_EQ(readBytes(readOnly), "alt");
    EXPECT_EQ(readBytes(blocked / "drin"), "x");
}

} // namespace
} // namespace launcher
