// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's lists, their rules, and the files they live in.

#include "launcher/core/LauncherSettings.h"

#include "TestFiles.h"
#include "platform/system/Paths.h"
#include "platform/system/tests/PosixSupport.h"
#include "platform/system/tests/ReplaceSteps.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace launcher {
namespace {

using namespace std::string_literals;
using testing::folderNames;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Folder of checked-in sample files, set by the build through LAUNCHER_CORE_TEST_DATA. The legacy
// test loads its "legacy" subfolder and compares the bytes a save produces against the same files
// there.
const std::filesystem::path dataFolder = LAUNCHER_CORE_TEST_DATA;

// Turns text/mark pairs into LauncherEntry values in the given order, so an expected list can be
// written as one literal, e.g. {{"-a", true}, {"-b", false}}.
std::vector<LauncherEntry> entries(std::initializer_list<std::pair<const char*, bool>> list) {
    std::vector<LauncherEntry> out;
    for (const auto& [text, marked] : list)
        out.push_back({text, marked});
    return out;
}

// Drops the marks and keeps only the texts in list order, for checks that care which entries are
// there and where, but not whether they are ticked.
std::vector<std::string> texts(const std::vector<LauncherEntry>& list) {
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(entry.text);
    return out;
}

// --- reading fields ---------------------------------------------------------

struct FieldsCase {
    // Shown by GoogleTest for the case and also used as the instantiated test's name suffix, so it
    // must be a valid test-name fragment.
    const char* name;
    // The file's raw bytes, written unchanged: CR, LF and Windows-1252 high bytes appear exactly
    // as a file on disk would hold them.
    std::string bytes;
    // Expected fields in UTF-8, one per line of the file, in file order.
    std::vector<std::string> fields;

    // GoogleTest names a failing case by this, not by the struct's raw bytes.
    friend void PrintTo(const FieldsCase& c, std::ostream* out) { *out << c.name; }
};

// Parameterised over FieldsCase, so each value in the Lines instantiation below runs as its own
// named test.
class ReadFields : public ::testing::TestWithParam<FieldsCase> {};

// Each case writes its bytes to a fresh temporary folder, so no file from another case can be read
// by mistake.
TEST_P(ReadFields, EveryLineIsOneFieldExactlyAsWritten) {
    TempFolder folder;
    writeBytes(folder / "f.log", GetParam().bytes);
    auto read = readFields(folder / "f.log");
    // ASSERT rather than EXPECT: on a read error the value is not meaningful, so the comparison
    // below is skipped and the reason is printed.
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, GetParam().fields);
}

// The cases pin down the line rules. CR LF, LF and a lone CR each end a line, and a last line
// without an end still counts. Empty lines keep their place, and commas, quotes and blanks stay as
// written, with no CSV splitting or trimming. A CR directly before a CR LF stays in the field,
// e.g. "-nosplash\r\r\n" gives "-nosplash\r". High bytes are read as Windows-1252 and come out as
// UTF-8. Bytes with no Windows-1252 letter become the code point of the same number, e.g. 0x81
// gives U+0081.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadFields,
    ::testing::Values(
        FieldsCase{"EmptyFile", "", {}}, FieldsCase{"CrLf", "//h\r\na\r\nb\r\n", {"//h", "a", "b"}},
        FieldsCase{"LfOnly", "//h\na\nb\n", {"//h", "a", "b"}},
        FieldsCase{"MixedLineEnds", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        FieldsCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
        FieldsCase{"OnlyALineEnd", "\r\n", {""}},
        FieldsCase{"EmptyLinesKeepTheirPlace", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        FieldsCase{"Commas", "a,b\r\n,\r\n", {"a,b", ","}},
        FieldsCase{"Blanks", "  a\r\nb  \r\n \r\n", {"  a", "b  ", " "}},
        FieldsCase{"Quotes", "\"a\"\r\n\"a,b\" c\r\nx\"y\r\n", {"\"a\"", "\"a,b\" c", "x\"y"}},
        FieldsCase{"LoneCrEndsALine", "a\rb\r", {"a", "b"}},
        FieldsCase{"StrayCrBeforeCrLf", "-nosplash\r\r\n-x\r\n", {"-nosplash\r", "-x"}},
        FieldsCase{"Windows1252",
                   "Gr\xFC\xDF\x65 \x80 \x84x\x93\r\n",
                   {"Gr\u00FC\u00DF\x65 \u20AC \u201Ex\u201C"}},
        FieldsCase{"HighBytesAtEveryLength",
                   "\xE4\r\nx\xE4\r\nabcde\xE4\r\nabcdefghi\xE4\r\n",
                   {"\u00E4", "x\u00E4", "abcde\u00E4", "abcdefghi\u00E4"}},
        FieldsCase{"UnassignedBytesKeepTheirNumber",
                   "\x81\x8D\x8F\x90\x9D\r\n",
                   {"\u0081\u008D\u008F\u0090\u009D"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file and a folder standing in its place are told apart: the first reads as an empty
// list, the second is an error whose text names the file.
TEST(ReadFieldsErrors, MissingFileIsEmptyButAFolderInItsPlaceIsAnError) {
    TempFolder folder;
    // The file never existed, so the result is ok with no fields rather than an error.
    auto missing = readFields(folder / "nothing.log");
    EXPECT_TRUE(missing.ok());
    EXPECT_TRUE(missing.value.empty());

    // A folder named like the file cannot be read as a file, so readFields has to fail and name
    // "dir.log".
    std::filesystem::create_directory(folder / "dir.log");
    auto unreadable = readFields(folder / "dir.log");
    EXPECT_FALSE(unreadable.ok());
    EXPECT_NE(unreadable.error.find("dir.log"), std::string::npos) << unreadable.error;

#ifdef _WIN32
    // Windows' stand-in for a file we may not read: another program holds it
    // open without sharing it.
    writeBytes(folder / "locked.log", "//ArmA Parameter\r\n-nosplash\r\n");
    // Share mode 0 refuses every other open while this handle exists, so readFields meets a
    // sharing error. The handle is closed before the EXPECTs, so a failing check cannot leave the
    // file locked.
    HANDLE held = ::CreateFileW((folder / "locked.log").c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto locked = readFields(folder / "locked.log");
    ::CloseHandle(held);
    EXPECT_FALSE(locked.ok());
    // The reason is matched by its German wording, so this check breaks if that message text is
    // changed.
    EXPECT_NE(locked.error.find("konnte nicht gelesen werden"), std::string::npos) << locked.error;
#else
    // The administrator reads every file whatever its mode, so this half needs another user.
    if (::geteuid() != 0) {
        // Mode 0 takes away every read right. Under root this block does not run, because root
        // reads regardless of mode.
        writeBytes(folder / "locked.log", "//ArmA Parameter\r\n-nosplash\r\n");
        ::chmod((folder / "locked.log").c_str(), 0);
        auto locked = readFields(folder / "locked.log");
        EXPECT_FALSE(locked.ok());
        EXPECT_NE(locked.error.find("konnte nicht gelesen werden"), std::string::npos);
    }
#endif
}

// --- loading ----------------------------------------------------------------

TEST(LoadSettings, FilesOfAnEarlierVersionKeepEveryEntryWithItsOwnMark) {
    // Written by an earlier version: entries with commas, leading and trailing
    // blanks, quotes and Windows-1252 letters. Each keeps its mark.
    auto loaded = loadSettings(dataFolder / "legacy");
    // The legacy files must load without error before the entries and their marks are compared.
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // Leading and trailing blanks, quotes and the comma inside "Profile, alt" are all part of the
    // text, so an entry is the whole line and is never split at commas.
    EXPECT_EQ(loaded.value.parameters, entries({{"-nosplash", true},
                                                {"-world=empty", false},
                                                {"-profiles=C:\\Spiele\\Profile, alt", true},
                                                {"  -maxMem=1024", false},
                                                {"\"-name=Kalle\"", true},
                                                {"-cpuCount=2 ", true}}));
    // Non-ASCII letters in the legacy mod folder list arrive as UTF-8, each entry with its own
    // mark, independent of the parameter marks.
    EXPECT_EQ(loaded.value.modFolders, entries({{"@ACE", false},
                                                {"@Gr\u00FCne Einheit", true},
                                                {"@Mod, Teil 2", true},
                                                {"@Pr\u20ACis", false}}));

    // Saved again, the files come out byte for byte as they were.
    TempFolder folder;
    // Saving into an empty folder writes all four files from scratch. Byte equality with the
    // legacy files then shows that headers, line ends and the Windows-1252 encoding match the
    // earlier format.
    ASSERT_TRUE(saveSettings(folder.path(), loaded.value).ok());
    for (auto name :
         {parametersFileName, parameterMarksFileName, modFoldersFileName, modFolderMarksFileName}) {
        // Names the file in any failure message, since the loop compares four files with the same
        // EXPECT.
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(readBytes(folder / name), readBytes(dataFolder / "legacy" / name));
    }
}

// One marks-file variant, paired with the fixed parameter entries a, b and c.
struct MarksCase {
    const char* name;
    // Full content of the marks file, header line included.
    std::string marksFile;
    // Expected tick for a, b and c in that order.
    std::vector<bool> marked;
    friend void PrintTo(const MarksCase& c, std::ostream* out) { *out << c.name; }
};

// Parameterised fixture for the Marks instantiation below.
class LoadMarks : public ::testing::TestWithParam<MarksCase> {};

// The parameter list is fixed and only the marks file varies, so any change in the result comes
// from how marks are read.
TEST_P(LoadMarks, OnlyAnExactOneMarks) {
    TempFolder folder;
    // The first line, whatever it says, is the header and is dropped, leaving the entries a, b and
    // c.
    writeBytes(folder / parametersFileName, "anything at all\r\na\r\nb\r\nc\r\n");
    writeBytes(folder / parameterMarksFileName, GetParam().marksFile);
    auto loaded = loadSettings(folder.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // Marks never add or remove entries: whatever the marks file holds, the three texts stay.
    ASSERT_EQ(texts(loaded.value.parameters), (std::vector<std::string>{"a", "b", "c"}));
    std::vector<bool> marked;
    for (const auto& entry : loaded.value.parameters)
        marked.push_back(entry.marked);
    EXPECT_EQ(marked, GetParam().marked);
}

// A mark belongs to the entry on the same line after the header. Missing mark lines leave entries
// unticked, and extra ones are ignored. Only a line that is exactly "1" ticks; "ja", an empty line
// and " 1" do not. The header is skipped unread, so with "1\r\n0\r\n1\r\n" the marks are 0 and 1
// for a and b, and c gets none. An empty marks file ticks nothing. "h\r\n\n\r\n1\r\n" gives the
// lines h, "", "" and 1, so only c is ticked.
INSTANTIATE_TEST_SUITE_P(
    Marks, LoadMarks,
    ::testing::Values(
        MarksCase{"AllThree", "h\r\n1\r\n1\r\n1\r\n", {true, true, true}},
        MarksCase{"FewerLinesThanEntries", "h\r\n1\r\n", {true, false, false}},
        MarksCase{"MoreLinesThanEntries", "h\r\n0\r\n1\r\n0\r\n1\r\n1\r\n", {false, true, false}},
        MarksCase{"OtherValuesAreUnmarked", "h\r\nja\r\n\r\n 1\r\n", {false, false, false}},
        MarksCase{"HeaderIsNotExamined", "1\r\n0\r\n1\r\n", {false, true, false}},
        MarksCase{"NoMarksFile", "", {false, false, false}},
        // An empty LF line before a CR LF line is two lines, not one.
        MarksCase{"EmptyLfLineBeforeACrLfLine", "h\r\n\n\r\n1\r\n", {false, false, true}},
        MarksCase{"LfOnlyMarks", "h\n1\n\n1\n", {true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that was never created is not an error: all lists load empty, equal to a default
// LauncherSettings.
TEST(LoadSettings, MissingFilesGiveEmptyLists) {
    TempFolder folder;
    auto loaded = loadSettings(folder / "never-written");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // Compared against the default value, so every list, including the third member, must be
    // empty.
    EXPECT_EQ(loaded.value, LauncherSettings{});
}

// A folder in place of the mod marks file fails the whole load, even though the parameter list was
// readable.
TEST(LoadSettings, AFileThatCannotBeReadIsAnErrorNotAnEmptyList) {
    TempFolder folder;
    writeBytes(folder / parametersFileName, "//ArmA Parameter\r\n-nosplash\r\n");
    std::filesystem::create_directory(folder / modFolderMarksFileName);
    auto loaded = loadSettings(folder.path());
    EXPECT_FALSE(loaded.ok());
    // The error names the file that could not be read, so the user knows which one to look at.
    EXPECT_NE(loaded.error.find("settingsmodlog.log"), std::string::npos) << loaded.error;
    // On failure no partial lists come back: the value equals the default LauncherSettings.
    EXPECT_EQ(loaded.value, LauncherSettings{});
}

// Two sizes, one just below maxSettingsLines and one of 1500 entries, both saved and loaded again.
// The test expects every entry and mark back, so loading has no fixed line cap.
TEST(LoadSettings, ListsLongerThanTheCapacityLoadCompletely) {
    TempFolder folder;
    for (std::size_t count : {maxSettingsLines - 1, std::size_t{1500}}) {
        SCOPED_TRACE(count);
        LauncherSettings settings;
        for (std::size_t i = 0; i < count; ++i) {
            // Parameters are ticked at every third index and mod folders at every second, so a
            // mark that slips by one line would show as a mismatch.
            settings.parameters.push_back({"-p" + std::to_string(i), i % 3 == 0});
            // Mod texts contain ", " to show that a comma inside an entry survives a long round
            // trip.
            settings.modFolders.push_back({"@m, " + std::to_string(i), i % 2 == 0});
        }
        ASSERT_TRUE(saveSettings(folder.path(), settings).ok());
        auto loaded = loadSettings(folder.path());
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        // Equality covers texts, marks and order of both lists at once.
        EXPECT_EQ(loaded.value, settings);
    }
}

// Files as other editors and systems leave them: each loads with every entry,
// and what loads saves back, so load, save, load gives the same lists.
struct ForeignFilesCase {
    // Case name, used as the test suffix.
    const char* name;
    // Raw bytes of the parameter list file and of its marks file.
    std::string texts, marks;
    // Parameter entries the load must produce, with their marks.
    std::vector<LauncherEntry> loaded;
};

// Parameterised fixture for the LineEnds instantiation below.
class ForeignFiles : public ::testing::TestWithParam<ForeignFilesCase> {};

// Loads, checks the entries, saves, and loads again. The second load must equal the first, so
// whatever the save writes reads back as the same lists.
TEST_P(ForeignFiles, LoadWithEveryEntryAndSaveBack) {
    TempFolder folder;
    writeBytes(folder / parametersFileName, GetParam().texts);
    writeBytes(folder / parameterMarksFileName, GetParam().marks);
    auto loaded = loadSettings(folder.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.value.parameters, GetParam().loaded);

    // The files were written by hand here; this save rewrites them in the launcher's own form
    // before the reload.
    Status saved = saveSettings(folder.path(), loaded.value);
    ASSERT_TRUE(saved.ok()) << saved.error;
    auto again = loadSettings(folder.path());
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value, loaded.value);
}

// Lone CR files, a stray CR before CR LF in both files, a marks file whose last line ends in a
// bare CR, and a NUL and unassigned bytes inside entries. The "s" suffix makes these std::string
// literals, so the embedded NUL is kept instead of ending the string.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ForeignFiles,
    ::testing::Values(ForeignFilesCase{"LoneCr",
                                       "//ArmA Parameter\r-nosplash\r-world=empty\r",
                                       "//ArmA parameterlog\r1\r0\r",
                                       {{"-nosplash", true}, {"-world=empty", false}}},
                      ForeignFilesCase{"StrayCrBeforeCrLf",
                                       "//ArmA Parameter\r\n-nosplash\r\r\n-x\r\n",
                                       "//ArmA parameterlog\r\n1\r\r\n0\r\n",
                                       {{"-nosplash\r", true}, {"-x", false}}},
                      ForeignFilesCase{"MarkWithCrAtTheEnd",
                                       "//ArmA Parameter\r\n-nosplash\r\n",
                                       "//ArmA parameterlog\r\n1\r",
                                       {{"-nosplash", true}}},
                      ForeignFilesCase{
                          "NulAndUnassignedBytes",
                          "//h\r\n-a\0b\r\n\x81\x8D\x8F\x90\x9D\r\n"s,
                          "//m\r\n0\r\n1\r\n",
                          {{"-a\0b"s, false}, {"\u0081\u008D\u008F\u0090\u009D", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A CR that does not end a line, in any one of the four files, in a file of
// CR LF or of LF line ends: every entry keeps its tick, and a save of
// unchanged lists leaves all four files byte for byte.
struct StrayCrCase {
    // Case name, used as the test suffix.
    const char* name;
    std::size_t file; // which file gets the stray CR
    // Line end used for every line of all four files: "\r\n" or "\n".
    const char* lineEnd;
};

class StrayCr : public ::testing::TestWithParam<StrayCrCase> {};

// Builds all four files with one stray CR placed in the first entry of one file, then checks
// loading, an unchanged save and a changed save.
TEST_P(StrayCr, StaysWithItsEntryAndTheTicksStayInPlace) {
    const std::string end = GetParam().lineEnd;
    // The index order here is the one StrayCrCase::file refers to: 0 parameters, 1 parameter
    // marks, 2 mod folders, 3 mod folder marks.
    const std::string_view names[] = {parametersFileName, parameterMarksFileName,
                                      modFoldersFileName, modFolderMarksFileName};
    // The first entry of each file carries the stray CR when it is its turn.
    const std::vector<std::vector<std::string>> lines = {
        {"//ArmA Parameter", "-nosplash", "-x", "-y"},
        {"//ArmA parameterlog", "1", "0", "1"},
        {"//Modortner", "@A", "@B"},
        {"//Modortnerlog", "0", "1"}};
    // In a file of LF line ends, a CR before the LF makes a CR LF line end,
    // so there a list entry gets its CR inside: "-\rnosplash".
    const bool inside = end == "\n";
    // Adds the stray CR to one line's text. Appended in an LF file, "-x\r"+"\n" would become a CR
    // LF line end and the CR would vanish, so list texts longer than one character get it after
    // the first character, e.g. "-nosplash" becomes "-\rnosplash". Marks ("1", "0") get it
    // appended in both styles. In CR LF files every text gets it appended, e.g. "-nosplash\r" then
    // "\r\n". The test expects the tick to hold either way.
    const auto withCr = [&](std::string text) {
        return inside && text.size() > 1 && text[0] != '1' && text[0] != '0' ? text.insert(1, "\r")
                                                                             : text + "\r";
    };
    TempFolder folder;
    std::string bytes[4];
    for (std::size_t f = 0; f < 4; ++f) {
        for (std::size_t l = 0; l < lines[f].size(); ++l)
            bytes[f] += (f == GetParam().file && l == 1 ? withCr(lines[f][l]) : lines[f][l]) + end;
        writeBytes(folder / names[f], bytes[f]);
    }
    // The expected parameter text carries the CR only when the parameter list itself got it; a CR
    // in a marks file leaves the texts alone.
    const std::string parameter = GetParam().file == 0 ? withCr("-nosplash") : "-nosplash";
    const std::string mod = GetParam().file == 2 ? withCr("@A") : "@A";

    // Loading must keep every tick in place: a CR that split or merged lines would shift the marks
    // against their entries.
    auto loaded = loadSettings(folder.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.value.parameters,
              (std::vector<LauncherEntry>{{parameter, true}, {"-x", false}, {"-y", true}}));
    EXPECT_EQ(loaded.value.modFolders, (std::vector<LauncherEntry>{{mod, false}, {"@B", true}}));

    // A save of unchanged lists must reproduce all four files byte for byte, LF files included,
    // stray CR and all.
    ASSERT_TRUE(saveSettings(folder.path(), loaded.value).ok());
    for (std::size_t f = 0; f < 4; ++f)
        EXPECT_EQ(readBytes(folder / names[f]), bytes[f]) << names[f];

    // Changed and saved, the entry goes back with its CR and its tick.
    loaded.value.parameters.push_back({"-neu", true});
    loaded.value.modFolders.push_back({"@neu", true});
    ASSERT_TRUE(saveSettings(folder.path(), loaded.value).ok());
    auto again = loadSettings(folder.path());
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value, loaded.value);
}

// Eight cases: each of the four files once with CR LF and once with LF line ends.
INSTANTIATE_TEST_SUITE_P(EachFile, StrayCr,
                         ::testing::Values(StrayCrCase{"ParametersCrLf", 0, "\r\n"},
                                           StrayCrCase{"ParametersLf", 0, "\n"},
                                           StrayCrCase{"ParameterMarksCrLf", 1, "\r\n"},
                                           StrayCrCase{"ParameterMarksLf", 1, "\n"},
                                           StrayCrCase{"ModFoldersCrLf", 2, "\r\n"},
                                           StrayCrCase{"ModFoldersLf", 2, "\n"},
                                           StrayCrCase{"ModFolderMarksCrLf", 3, "\r\n"},
                                           StrayCrCase{"ModFolderMarksLf", 3, "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSettings, ReasonsAreGermanWhateverTheLocale) {
    // The current locale is kept as a std::string copy, because the pointer setlocale returns may
    // not stay valid after the next setlocale call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    TempFolder folder;
    std::filesystem::create_directory(folder / parametersFileName);
    auto loaded = loadSettings(folder.path());
    // The locale is restored before any EXPECT, so a failing check cannot leave the rest of the
    // run in the "C" locale.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error.find("settingsarma.log"), std::string::npos) << loaded.error;
    // The reason is the German text for a folder in the file's place, not the system's message:
    // the English word "directory" must not appear even under the "C" locale.
    EXPECT_NE(loaded.error.find("An ihrer Stelle liegt ein Ordner"), std::string::npos)
        << loaded.error;
    EXPECT_EQ(loaded.error.find("directory"), std::string::npos) << loaded.error;
}

// Entries holding a NUL byte load without error but are reported by unstartableEntriesMessage,
// with the NUL shown as <NUL> inside German quotes.
TEST(LoadSettings, EntriesNoStartCanPassOnAreNamedAtLoad) {
    TempFolder folder;
    // The "s" literals keep the embedded NUL; a plain char pointer would end the text at it.
    writeBytes(folder / parametersFileName, "//h\r\n-ok\r\n-a\0b\r\n"s);
    writeBytes(folder / modFoldersFileName, "//h\r\n@\0\r\n"s);
    auto loaded = loadSettings(folder.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const std::string message = unstartableEntriesMessage(loaded.value);
    EXPECT_NE(message.find("\u201E-a<NUL>b\u201C"), std::string::npos) << message;
    EXPECT_NE(message.find("\u201E@<NUL>\u201C"), std::string::npos) << message;
    // Entries without a NUL are not named in the message.
    EXPECT_EQ(message.find("-ok"), std::string::npos) << message;
    // Lists without such entries give an empty message.
    EXPECT_EQ(unstartableEntriesMessage({{{"-ok", true}}, {{"@A", true}}, {}}), "");
}

// --- saving -----------------------------------------------------------------

TEST(SaveSettings, WritesFourFilesInWindows1252WithCrLf) {
    // Checks the exact bytes of all four files: each begins with its fixed header line, every line
    // ends in CR LF, marks are written as 1 or 0 per entry, and text is encoded in Windows-1252.
    TempFolder folder;
    LauncherSettings settings;
    settings.parameters = entries({{"-nosplash", true}, {"-world=empty", false}});
    settings.modFolders = entries({{"@Gr\u00FCn", false}, {"@\u20AC, \"x\"", true}});
    ASSERT_TRUE(saveSettings(folder.path(), settings).ok());
    EXPECT_EQ(readBytes(folder / "settingsarma.log"),
              "//ArmA Parameter\r\n-nosplash\r\n-world=empty\r\n");
    EXPECT_EQ(readBytes(folder / "settingsarmalog.log"), "//ArmA parameterlog\r\n1\r\n0\r\n");
    // In Windows-1252 ü is the byte 0xFC and € is 0x80; the comma and quotes are written as they
    // are.
    EXPECT_EQ(readBytes(folder / "settingsmod.log"), "//Modortner\r\n@Gr\xFCn\r\n@\x80, \"x\"\r\n");
    EXPECT_EQ(readBytes(folder / "settingsmodlog.log"), "//Modortnerlog\r\n0\r\n1\r\n");
    // saveSettings writes only the four list files; the game path file is written by writeGamePath
    // alone.
    EXPECT_FALSE(std::filesystem::exists(folder / "Pfad.log"));
}

// Empty lists still give four files, each holding only its header, and they load back as the
// default settings.
TEST(SaveSettings, EmptyListsGiveHeaderOnlyFilesAndLoadEmpty) {
    TempFolder folder;
    ASSERT_TRUE(saveSettings(folder.path(), {}).ok());
    EXPECT_EQ(readBytes(folder / "settingsarma.log"), "//ArmA Parameter\r\n");
    EXPECT_EQ(readBytes(folder / "settingsarmalog.log"), "//ArmA parameterlog\r\n");
    EXPECT_EQ(readBytes(folder / "settingsmod.log"), "//Modortner\r\n");
    EXPECT_EQ(readBytes(folder / "settingsmodlog.log"), "//Modortnerlog\r\n");
    auto loaded = loadSettings(folder.path());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value, LauncherSettings{});
}

// The target folder is two levels below an existing one and does not exist yet; the save has to
// create both levels.
TEST(SaveSettings, CreatesTheFolderWhenFirstWritten) {
    TempFolder folder;
    const auto nested = folder / "config" / "sarnhold";
    ASSERT_TRUE(saveSettings(nested, {{{"-a", true}}, {}, {}}).ok());
    // Only one parameter exists and it is ticked, so the marks file holds its header and a single
    // "1".
    EXPECT_EQ(readBytes(nested / "settingsarmalog.log"), "//ArmA parameterlog\r\n1\r\n");
}

// Old content of all four files, to see that a failed save leaves them alone.
void writeOldFiles(const std::filesystem::path& folder) {
    // The comma in "alt,1" is part of the entry's text and not a separator.
    writeBytes(folder / parametersFileName, "//ArmA Parameter\r\nalt,1\r\n");
    writeBytes(folder / parameterMarksFileName, "//ArmA parameterlog\r\n1\r\n");
    writeBytes(folder / modFoldersFileName, "//Modortner\r\n@alt\r\n");
    writeBytes(folder / modFolderMarksFileName, "//Modortnerlog\r\n0\r\n");
}

// Joins the four files' bytes with "|" after each one, so a change in any single file changes the
// result.
std::string allFour(const std::filesystem::path& folder) {
    std::string all;
    for (auto name :
         {parametersFileName, parameterMarksFileName, modFoldersFileName, modFolderMarksFileName})
        all += readBytes(folder / name) + "|";
    return all;
}

#ifndef _WIN32
// Makes a folder unwritable, also for the administrator (who ignores modes),
// and undoes it at the end of the test.
class ReadOnlyFolder {
  public:
    // Without root, mode 0555 takes away the folder's write right. Root ignores modes, so it sets
    // the immutable attribute through the FS_IOC flags instead, which also blocks root from
    // creating, renaming or deleting entries. If the ioctl fails, for instance on a file system
    // without that attribute, ok_ stays false and the test skips.
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(folder.c_str(), 0555) == 0;
            return;
        }
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            ok_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Clears the immutable flag through the same descriptor, or gives the folder back mode 0755,
    // so TempFolder can delete it afterwards.
    ~ReadOnlyFolder() {
        if (fd_ >= 0) {
            int flags = 0;
            if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd_);
        } else {
            ::chmod(folder_.c_str(), 0755);
        }
    }
    bool ok() const { return ok_; }

  private:
    // Kept for the chmod back to 0755 in the non-root case.
    std::filesystem::path folder_;
    // Stays -1 in the non-root case; the destructor uses this to choose between undoing the flag
    // and chmod.
    int fd_ = -1;
    // True only when the folder really became unwritable.
    bool ok_ = false;
};
#endif

TEST(SaveSettings, AnUnwritableFolderLeavesTheOldFilesIntact) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows ignores the read-only mark of a folder";
#else
    TempFolder folder;
    writeOldFiles(folder.path());
    const std::string before = allFour(folder.path());
    // Folder entries are recorded too, so a temporary file left behind by the failed save shows
    // up.
    const std::string namesBefore = folderNames(folder.path());
    {
        // Inner scope: the folder becomes writable again before the comparisons below and before
        // TempFolder removes it.
        ReadOnlyFolder readOnly(folder.path());
        if (!readOnly.ok())
            GTEST_SKIP() << "this system cannot make a folder unwritable";
        Status saved = saveSettings(folder.path(), {{{"-neu", true}}, {{"@neu", true}}, {}});
        EXPECT_FALSE(saved.ok());
        // The test expects the refusal to name settingsmod.log and to carry the German "could not
        // be written" reason.
        EXPECT_NE(saved.error.find("settingsmod.log"), std::string::npos) << saved.error;
        EXPECT_NE(saved.error.find("konnte nicht geschrieben werden"), std::string::npos);
    }
    // All four files keep their old bytes, and no other entry appeared in the folder.
    EXPECT_EQ(allFour(folder.path()), before);
    EXPECT_EQ(folderNames(folder.path()), namesBefore);
#endif
}

// Per the comment below, the parameter list is replaced last. Its failure must still leave the
// three other files unchanged, so the save cannot rename any file before it knows all of them can
// be replaced.
TEST(SaveSettings, AFolderInPlaceOfOneFileChangesNoFile) {
    TempFolder folder;
    writeOldFiles(folder.path());
    // The parameter list file cannot be replaced: a folder with content
    // stands there. It is replaced last, yet the others must not go first.
    std::filesystem::remove(folder / parametersFileName);
    // The folder in the file's place has content, so it can neither be renamed over nor deleted as
    // an empty folder.
    writeBytes(folder / parametersFileName / "inside", "x");
    const std::string before[] = {readBytes(folder / parameterMarksFileName),
                                  readBytes(folder / modFoldersFileName),
                                  readBytes(folder / modFolderMarksFileName)};

    // Both lists change, so every file would need rewriting.
    Status saved = saveSettings(folder.path(), {{{"-neu", true}}, {{"@neu", true}}, {}});
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("settingsarma.log"), std::string::npos) << saved.error;
    EXPECT_NE(saved.error.find("An ihrer Stelle liegt ein Ordner"), std::string::npos)
        << saved.error;
    EXPECT_EQ(readBytes(folder / parameterMarksFileName), before[0]);
    EXPECT_EQ(readBytes(folder / modFoldersFileName), before[1]);
    EXPECT_EQ(readBytes(folder / modFolderMarksFileName), before[2]);
    // The content of the blocking folder is left untouched.
    EXPECT_EQ(readBytes(folder / parametersFileName / "inside"), "x");
    // No temporary file is left beside them.
    EXPECT_EQ(folderNames(folder.path()),
              "settingsarma.log\nsettingsarmalog.log\nsettingsmod.log\nsettingsmodlog.log\n");
}

// Removing every write bit from the mod marks file and from Pfad.log must make both saveSettings
// and writeGamePath refuse, name the file, and leave it as it was. This holds for root too, who
// could replace the file since the folder itself stays writable.
TEST(SaveSettings, AReadOnlyFileIsRefusedNamedAndKeptAsItWas) {
    // Marked read-only in a folder that would take a new file: also the
    // administrator, who could replace it, leaves it alone.
    TempFolder folder;
    writeOldFiles(folder.path());
    // gamePathFileName is the "Pfad.log" file that writeGamePath replaces.
    writeBytes(folder / gamePathFileName, "/alt/arma\r\n");
    for (auto name : {modFolderMarksFileName, gamePathFileName})
        std::filesystem::permissions(folder / name,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    // Taken after the permission change, so the comparison only looks at content.
    const std::string before = allFour(folder.path());

    Status saved = saveSettings(folder.path(), {{{"-neu", true}}, {{"@neu", true}}, {}});
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("settingsmodlog.log"), std::string::npos) << saved.error;
    // The reason says the file is write-protected, not just that writing failed.
    EXPECT_NE(saved.error.find("schreibgesch\u00FCtzt"), std::string::npos) << saved.error;
    EXPECT_EQ(allFour(folder.path()), before);

    // writeGamePath follows the same rule: a read-only Pfad.log is refused and named.
    Status written = writeGamePath(folder.path(), "/neu/arma");
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.error.find("Pfad.log"), std::string::npos) << written.error;
    EXPECT_EQ(readBytes(folder / gamePathFileName), "/alt/arma\r\n");
    // Both files still lack the owner write bit, so neither was swapped for a freshly written,
    // writable file.
    for (auto name : {modFolderMarksFileName, gamePathFileName})
        EXPECT_EQ(std::filesystem::status(folder / name).permissions() &
                      std::filesystem::perms::owner_write,
                  std::filesystem::perms::none)
            << name;
}

#ifndef _WIN32
// Limits the size of files this process writes, as a nearly full disk would.
class FileSizeLimit {
  public:
    // Lowers only the soft RLIMIT_FSIZE limit and keeps the hard one, so the destructor can raise
    // it back. SIGXFSZ is ignored while the limit holds, so a write past the limit fails with an
    // error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the file size limit and the old SIGXFSZ handler, in that order, at the end of the
    // scope.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    bool ok() const { return ok_; }

  private:
    // Limits as they were before, filled by getrlimit.
    rlimit old_{};
    // The handler std::signal returned, so the destructor can put it back.
    void (*oldSignal_)(int) = nullptr;
    // True only if the new limit was accepted.
    bool ok_ = false;
};
#endif

// The parameter list grows past 200 bytes while the mod folder files stay below it. The test
// expects a failed parameter file to leave all four old files in place, including those that would
// have been written successfully.
TEST(SaveSettings, AWriteErrorInAnyFileLeavesAllFourAsTheyWere) {
#ifdef _WIN32
    GTEST_SKIP() << "resource limits";
#else
    TempFolder folder;
    writeOldFiles(folder.path());
    const std::string before = allFour(folder.path());
    // Only one short mod folder: "//Modortner\r\n@neu\r\n" is 19 bytes, well under the 200-byte
    // limit.
    LauncherSettings settings{{}, {{"@neu", true}}, {}};
    // Twenty lines of at least 24 characters plus CR LF come to more than 500 bytes, so the
    // parameter list cannot fit.
    for (int i = 0; i < 20; ++i)
        settings.parameters.push_back({"-ein-langer-parameter=" + std::to_string(i), true});
    {
        // The mod folder files fit, the parameter list does not.
        FileSizeLimit limit(200);
        ASSERT_TRUE(limit.ok());
        Status saved = saveSettings(folder.path(), settings);
        EXPECT_FALSE(saved.ok());
        EXPECT_NE(saved.error.find("settingsarma.log"), std::string::npos) << saved.error;
    }
    // Old content of all four files, and no temporary file left behind.
    EXPECT_EQ(allFour(folder.path()), before);
    EXPECT_EQ(folderNames(folder.path()),
              "settingsarma.log\nsettingsarmalog.log\nsettingsmod.log\nsettingsmodlog.log\n");
#endif
}

// Runs `save` as a user without rights to the locked file: the administrator
// reads every file, so under root the save runs in a child as "nobody". On
// Windows another program holds the file open without sharing it meanwhile.
Status saveAsOtherUser(const std::function<Status()>& save,
                       [[maybe_unused]] const std::filesystem::path& locked) {
#ifdef _WIN32
    // Share mode 0 keeps the file locked against every other open for as long as save() runs. If
    // the lock cannot be taken, a Status carrying "open" comes back without running save().
    HANDLE held = ::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return {"open"};
    const Status saved = save();
    ::CloseHandle(held);
    return saved;
#else
    // runUnprivileged runs the lambda as another user; only the error text crosses back, and it is
    // wrapped into a Status.
    return {platform::testing::runUnprivileged([&] { return save().error; })};
#endif
}

// The parameter list cannot be read by the saving user, so its entries were never shown. The save
// must refuse and name that file instead of overwriting it with lists that lack those entries.
TEST(SaveSettings, AListFileThatCannotBeReadIsNotReplaced) {
    // Its entries never reached the window, so a save would wipe them unseen.
    TempFolder folder;
    writeOldFiles(folder.path());
#ifndef _WIN32
    ::chmod(folder.path().c_str(), 0777);
    for (auto name : {parameterMarksFileName, modFoldersFileName, modFolderMarksFileName})
        ::chmod((folder / name).c_str(), 0666);
    ::chmod((folder / parametersFileName).c_str(), 0);
#endif
    const std::string before = allFour(folder.path());
    const std::string namesBefore = folderNames(folder.path());

    Status saved = saveAsOtherUser(
        [&] {
            return saveSettings(folder.path(), {{{"-neu", true}}, {{"@neu", true}}, {}});
        },
        folder / parametersFileName);
    // The reason names settingsarma.log and says it will not be saved; all files and folder
    // entries stay as before.
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("settingsarma.log"), std::string::npos) << saved.error;
    EXPECT_NE(saved.error.find("wird nicht gespeichert"), std::string::npos) << saved.error;
    EXPECT_EQ(allFour(folder.path()), before);
    EXPECT_EQ(folderNames(folder.path()), namesBefore);
}

// Four texts the files cannot hold: a CR LF, a lone LF, letters outside Windows-1252, and U+0080,
// which has no byte there. A check done before the first write leaves all four old files
// unchanged.
TEST(SaveSettings, ATextTheFilesCannotHoldIsRefusedBeforeAnyFileIsTouched) {
    for (const char* text : {"zwei\r\nZeilen", "nur\nLF", "\u65E5\u672C", "\u0080"}) {
        SCOPED_TRACE(text);
        TempFolder folder;
        writeOldFiles(folder.path());
        const std::string before = allFour(folder.path());
        // The bad entry is in the parameters, which are written last.
        Status saved =
            saveSettings(folder.path(), {{{"-ok", true}, {text, false}}, {{"@ok", true}}, {}});
        EXPECT_FALSE(saved.ok());
        EXPECT_NE(saved.error.find("kann nicht gespeichert werden"), std::string::npos)
            << saved.error;
        EXPECT_EQ(allFour(folder.path()), before);
    }
}

// --- a save cut short --------------------------------------------------------

class SaveDying : public ::testing::TestWithParam<platform::testing::Death> {};

// Killed at any step of a save, the next start shows the lists of before or
// of after the save, each entry with its own mark, and nothing beside them.
TEST_P(SaveDying, TheNextLoadShowsTheOldOrTheNewListsWithTheirMarks) {
#ifdef _WIN32
    // Dying by process exit needs fork, so that mode is skipped on Windows.
    if (GetParam() == platform::testing::Death::Exit)
        GTEST_SKIP() << "fork";
#endif
    // The third member stays empty in both settings, so only the two lists and their marks can
    // differ.
    const LauncherSettings before{
        {{"-nosplash", true}, {"-world=empty", false}}, {{"@ACE", true}, {"@CBA", false}}, {}};
    // Other entries in other places with other marks: a mix shows.
    const LauncherSettings after{{{"-window", false}, {"-nosplash", false}, {"-x", true}},
                                 {{"@CBA", true}, {"@RHS", false}, {"@ACE", false}},
                                 {}};
    TempFolder folder;
    // Step is declared outside the loop so its last value can be checked after the loop ends.
    unsigned step = 1;
    for (; step < 20; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Every round starts from the before lists on disk.
        ASSERT_TRUE(saveSettings(folder.path(), before).ok());
        // dieAtStep stops the save of the after lists at the given step in the manner the
        // parameter names. The loop ends when it reports that the save got no further, i.e. when
        // the save has fewer steps than this.
        if (!platform::testing::dieAtStep(step, GetParam(),
                                          [&] { (void)saveSettings(folder.path(), after); }))
            break;
        auto loaded = loadSettings(folder.path());
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        // The next load must show exactly the before or the after lists, each entry with its mark.
        EXPECT_TRUE(loaded.value == before || loaded.value == after);
        // Only the four list files remain; no temporary file and no record of the save is left.
        EXPECT_EQ(folderNames(folder.path()),
                  "settingsarma.log\nsettingsarmalog.log\nsettingsmod.log\nsettingsmodlog.log\n");
    }
    EXPECT_GT(step, 8u); // four files, the record, four renames
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveDying,
                         ::testing::Values(platform::testing::Death::Abandon,
                                           platform::testing::Death::Exit),
                         [](const auto& info) {
                             // The suffix says how the save died: ProcessEnds for Exit, Abandoned
                             // for Abandon.
                             return info.param == platform::testing::Death::Exit
                                        ? std::string("ProcessEnds")
                                        : std::string("Abandoned");
                         });

// --- settings files behind symbolic links -----------------------------------

TEST(SettingsLinks, AreReadAndWrittenThroughAndADanglingOneIsNamed) {
    // Three list files in settings are relative symbolic links into dotfiles. Only the parameter
    // list and its marks exist there, so the mod folder list's link dangles and the mod marks file
    // has no link at all.
    TempFolder folder;
    const auto settings = folder / "settings";
    const auto dotfiles = folder / "dotfiles";
    std::filesystem::create_directories(settings);
    std::filesystem::create_directories(dotfiles);
    writeBytes(dotfiles / parametersFileName, "//ArmA Parameter\r\n-nosplash\r\n");
    writeBytes(dotfiles / parameterMarksFileName, "//ArmA parameterlog\r\n1\r\n");
    std::error_code ec;
    // The targets are relative, "../dotfiles/<name>", so they resolve from the settings folder.
    for (std::string_view name : {parametersFileName, parameterMarksFileName, modFoldersFileName})
        std::filesystem::create_symlink(std::filesystem::path("..") / "dotfiles" / name,
                                        settings / name, ec);
    // Where links cannot be created, for example without the right to make them, the test skips
    // instead of failing.
    if (ec)
        GTEST_SKIP() << "no symbolic links here: " << ec.message();

    // The mod folder list's link leads nowhere: named with its target.
    const std::string message = danglingLinksMessage(settings);
    EXPECT_NE(message.find("settingsmod.log\u201C verweist auf"), std::string::npos) << message;
    EXPECT_NE(message.find("dotfiles"), std::string::npos) << message;
    EXPECT_EQ(message.find("settingsarma.log"), std::string::npos) << message;
    EXPECT_EQ(danglingLinksMessage(dotfiles), "");

    // The dangling mod folder link reads like a missing file: an empty list and no error.
    auto loaded = loadSettings(settings);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.value.parameters, (std::vector<LauncherEntry>{{"-nosplash", true}}));
    EXPECT_TRUE(loaded.value.modFolders.empty());

    loaded.value.parameters.push_back({"-x", true});
    loaded.value.modFolders.push_back({"@ACE", true});
    // The save writes through the links: they stay links, the files in dotfiles get the new
    // content, and the dangling link's target is created, so no link dangles afterwards.
    const Status saved = saveSettings(settings, loaded.value);
    ASSERT_TRUE(saved.ok()) << saved.error;
    for (std::string_view name : {parametersFileName, parameterMarksFileName, modFoldersFileName})
        EXPECT_TRUE(std::filesystem::is_symlink(settings / name)) << name;
    EXPECT_EQ(readBytes(dotfiles / parametersFileName), "//ArmA Parameter\r\n-nosplash\r\n-x\r\n");
    EXPECT_EQ(readBytes(dotfiles / modFoldersFileName), "//Modortner\r\n@ACE\r\n");
    EXPECT_EQ(danglingLinksMessage(settings), "");
    auto again = loadSettings(settings);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value, loaded.value);
}

// --- game path ---------------------------------------------------------------

TEST(GamePath, WrittenWithCrLfAndReadBackWhole) {
    // Each path is written as its Windows-1252 bytes plus CR LF and read back unchanged. This
    // includes a comma, quotes, letters outside ASCII and the empty path.
    TempFolder folder;
    for (const char* path : {"C:\\Spiele\\ArmA\\arma.exe", "/opt/Mein Spiel, neu/arma.exe",
                             "\"/x/arma.exe\"", "C:\\Sp\u00E4\u00DF\\arma.exe", ""}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(writeGamePath(folder.path(), path).ok());
        // toWindows1252 returns an optional-like value; every path here is storable, so it is
        // dereferenced directly.
        EXPECT_EQ(readBytes(folder / "Pfad.log"), *toWindows1252(path) + "\r\n");
        auto read = readGamePath(folder.path());
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.value, path);
    }
}

// A missing Pfad.log gives an empty path and no error; in a longer file only the first line
// counts, ended here by a lone LF.
TEST(GamePath, FirstLineOnlyAndMissingFileIsEmpty) {
    TempFolder folder;
    auto missing = readGamePath(folder.path());
    EXPECT_TRUE(missing.ok());
    EXPECT_EQ(missing.value, "");
    writeBytes(folder / "Pfad.log", "/a/arma.exe\nzweite Zeile\n");
    EXPECT_EQ(readGamePath(folder.path()).value, "/a/arma.exe");
}

TEST(GamePath, AnUnstorablePathIsRefusedAndTheOldFileStays) {
    TempFolder folder;
    writeBytes(folder / "Pfad.log", "alt\r\n");
    for (const char* path : {"a\nb", "C:\\\u0107\\arma.exe"}) {
        Status written = writeGamePath(folder.path(), path);
        EXPECT_FALSE(written.ok());
        EXPECT_EQ(readBytes(folder / "Pfad.log"), "alt\r\n");
    }
}

// For the game path, every CR before the line end is dropped, unlike list entries, where a stray
// CR stays. The path read that way must also be accepted again by writeGamePath.
TEST(GamePath, AnyLineEndEndsThePathAndANulByteIsNamedAtOnce) {
    TempFolder folder;
    writeBytes(folder / "Pfad.log", "/usr/bin/true\r\r\n");
    auto read = readGamePath(folder.path());
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, "/usr/bin/true");
    // What the dialog shows, OK stores.
    EXPECT_TRUE(writeGamePath(folder.path(), read.value).ok());
    // A path ended only by a lone CR reads the same.
    writeBytes(folder / "Pfad.log", "/usr/bin/true\r");
    EXPECT_EQ(readGamePath(folder.path()).value, "/usr/bin/true");

    // A NUL inside the path is an error at once, not at start: the message shows it as <NUL> in
    // place and names the null character.
    writeBytes(folder / "Pfad.log", "/usr/bin/\0true\r\n"s);
    read = readGamePath(folder.path());
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error.find("/usr/bin/<NUL>true"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find("Nullzeichen"), std::string::npos) << read.error;
}

// --- the settings folder -----------------------------------------------------

#ifndef _WIN32
class EnvironmentVariable {
  public:
    // Remembers the variable's value, if any, at construction; the destructor puts it back or
    // unsets it. name_ is kept as a pointer, so the name has to outlive the object; here it is a
    // string literal.
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name))
            old_ = value;
    }
    ~EnvironmentVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A null value unsets the variable instead of setting it to an empty text.
    void set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Must point to text that outlives this object.
    const char* name_;
    // Empty when the variable was unset at construction.
    std::optional<std::string> old_;
};
#endif

TEST(SettingsFolder, XdgConfigHomeOrTheHomeFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "XDG_CONFIG_HOME and HOME are POSIX's own";
#else
    // Both variables get their earlier values back at the end of the test, whatever the test sets.
    EnvironmentVariable xdg("XDG_CONFIG_HOME"), home("HOME");
    home.set("/home/kalle");
    // An absolute XDG_CONFIG_HOME wins and gets "sarnhold" appended.
    xdg.set("/etc/konfig");
    EXPECT_EQ(defaultSettingsFolder(), std::filesystem::path("/etc/konfig/sarnhold"));
    // Without XDG_CONFIG_HOME the folder is $HOME/.config/sarnhold.
    xdg.set(nullptr);
    EXPECT_EQ(defaultSettingsFolder(), std::filesystem::path("/home/kalle/.config/sarnhold"));
    xdg.set("relativ/konfig"); // only an absolute folder counts
    EXPECT_EQ(defaultSettingsFolder(), std::filesystem::path("/home/kalle/.config/sarnhold"));
#endif
}

// What an earlier version may have left in its folder, and where the lists
// then live.
struct EarlierFiles {
    // Case name, used as the test suffix.
    const char* name;
    int listFiles; // how many of the four list files are there, in file order
    bool gamePath; // Pfad.log is there
    bool readOnly; // the mod folder list cannot be replaced
    // Whether the earlier folder is expected to be chosen.
    bool useEarlier;
};

class SettingsFolderChoice : public ::testing::TestWithParam<EarlierFiles> {};

// The earlier folder is chosen only if all four list files are there and the mod folder list can
// be replaced. Pfad.log alone decides nothing: "ListsWithoutGamePath" uses it, while
// "OnlyTheGamePath" and "OneListMissing" do not.
TEST_P(SettingsFolderChoice, TheOldFolderWhereTheFourListsAreThereAndCanBeReplaced) {
    const EarlierFiles& c = GetParam();
    TempFolder legacy, own;
    const std::string_view lists[] = {parametersFileName, parameterMarksFileName,
                                      modFoldersFileName, modFolderMarksFileName};
    // Writes the first listFiles names in the order of lists, so 3 leaves out the mod folder marks
    // file.
    for (int i = 0; i < c.listFiles; ++i)
        writeBytes(legacy / lists[i], "//\r\n");
    if (c.gamePath)
        writeBytes(legacy / gamePathFileName, "C:\\ArmA\\arma.exe\r\n");
    // The test expects a non-writable mod folder list to rule out the earlier folder.
    if (c.readOnly)
        std::filesystem::permissions(legacy / modFoldersFileName,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    const std::filesystem::path chosen = chooseSettingsFolder(legacy.path(), own.path());
    EXPECT_EQ(chosen, c.useEarlier ? legacy.path() : own.path());
    // With no earlier folder given, the own folder is chosen.
    EXPECT_EQ(chooseSettingsFolder(std::nullopt, own.path()), own.path());

    // Files of an earlier version left unused are told of once, with both folders.
    const std::optional<std::string> notice = earlierSettingsNotice(legacy.path(), own.path());
    const bool anyFiles = c.listFiles > 0 || c.gamePath;
    ASSERT_EQ(notice.has_value(), !c.useEarlier && anyFiles);
    if (notice) {
        const std::string& text = *notice;
        EXPECT_NE(text.find(platform::utf8FromPath(legacy.path())), std::string::npos) << text;
        EXPECT_NE(text.find(platform::utf8FromPath(own.path())), std::string::npos) << text;
        EXPECT_NE(text.find("fr\u00FCheren Version"), std::string::npos) << text;
    }
    // The second call returns nothing, so the notice has been recorded as given.
    EXPECT_EQ(earlierSettingsNotice(legacy.path(), own.path()), std::nullopt)
        << "said once, not at every start";
    // Recording the notice does not change which folder is chosen.
    EXPECT_EQ(chooseSettingsFolder(legacy.path(), own.path()), chosen)
        << "the mark changes nothing of the choice";
}

INSTANTIATE_TEST_SUITE_P(EarlierVersions, SettingsFolderChoice,
                         ::testing::Values(EarlierFiles{"NoFiles", 0, false, false, false},
                                           EarlierFiles{"AllFive", 4, true, false, true},
                                           EarlierFiles{"ListsWithoutGamePath", 4, false, false,
                                                        true},
                                           EarlierFiles{"OneListMissing", 3, true, false, false},
                                           EarlierFiles{"OnlyTheGamePath", 0, true, false, false},
                                           EarlierFiles{"OneListReadOnly", 4, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// On Windows, C:/ is the default when it holds files of an earlier version; otherwise it is
// %APPDATA%\Sarnhold.
TEST(SettingsFolder, OnWindowsTheDriveRootOrTheRoamingApplicationData) {
#ifndef _WIN32
    GTEST_SKIP() << "drive letters and %APPDATA% are Windows' own";
#else
    const std::filesystem::path folder = defaultSettingsFolder();
    if (folder == std::filesystem::path("C:/"))
        GTEST_SKIP() << "this machine keeps the files of an earlier version in C:/";
    // _wgetenv reads APPDATA as wide text, so a path with letters outside the ANSI code page is
    // compared whole.
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(folder, std::filesystem::path(appData) / "Sarnhold");
#endif
}

TEST(SettingsFiles, ASaveReplacesExistingFilesAndNamesOutsideAsciiComeBack) {
    // The second save replaces every file the first one made; on Windows a
    // plain rename onto an existing file fails. And "Größe" must name the same
    // folder entry on every system, whatever the ANSI code page.
    TempFolder folder;
    // pathFromUtf8 turns the UTF-8 name into a path, so the same folder entry is meant on every
    // system.
    const std::filesystem::path settings =
        folder.path() / platform::pathFromUtf8("Gr\u00F6\u00DFe");
    const LauncherSettings first{{{"-nosplash", true}}, {{"@Alt", false}}, {}};
    const LauncherSettings second{{{"-nosplash", false}, {"-world=empty", true}},
                                  {{"@Gr\u00F6\u00DFe", true}, {"@ACE", false}},
                                  {}};
    // The first save and its game path create every file the second save then replaces.
    ASSERT_TRUE(saveSettings(settings, first).ok());
    ASSERT_TRUE(writeGamePath(settings, "C:\\Spiele\\Gr\u00F6\u00DFe\\arma.exe").ok());
    const Status saved = saveSettings(settings, second);
    ASSERT_TRUE(saved.ok()) << saved.error;
    ASSERT_TRUE(writeGamePath(settings, "C:\\Spiele\\ArmA Gr\u00F6\u00DFe\\arma.exe").ok());

    // ö and ß are the bytes 0xF6 and 0xDF. The literal is split before "e" because "\xDFe" would
    // be read as one hex escape that takes in the e.
    EXPECT_EQ(readBytes(settings / modFoldersFileName), "//Modortner\r\n@Gr\xF6\xDF"
                                                        "e\r\n@ACE\r\n");
    EXPECT_EQ(readBytes(settings / gamePathFileName), "C:\\Spiele\\ArmA Gr\xF6\xDF"
                                                      "e\\arma.exe\r\n");
    // The replaced files load as the second settings, and the game path reads back as UTF-8.
    const Result<LauncherSettings> loaded = loadSettings(settings);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.value, second);
    EXPECT_EQ(readGamePath(settings).value, "C:\\Spiele\\ArmA Gr\u00F6\u00DFe\\arma.exe");
    // Exactly the five files remain; no temporary file from the replacements is left.
    EXPECT_EQ(
        folderNames(settings),
        "Pfad.log\nsettingsarma.log\nsettingsarmalog.log\nsettingsmod.log\nsettingsmodlog.log\n");
}

// --- the list rules ----------------------------------------------------------

TEST(StorableText, Windows1252WithoutLineBreaks) {
    // Storable: empty, ASCII with blanks, quotes, commas and tab, Windows-1252 letters including €
    // ™ Ÿ, and U+0081 and U+009D, which have no letter in Windows-1252 yet keep their byte.
    for (const char* text : {"", "-nosplash", "  blanks  ", "\"quotes\", commas",
                             "\u00E4\u00F6\u00FC\u00DF\u20AC\u2122\u0178", "\u0081\u009D", "\t"})
        EXPECT_TRUE(isStorableText(text)) << text;
    // Not storable: CR or LF anywhere, letters outside Windows-1252, U+0080, and bytes that are
    // not valid UTF-8 (a lone 0xFF, a cut-off lead byte 0xC3, the overlong pair 0xC0 0xAF).
    for (const char* text : {"a\rb", "a\nb", "\r\n", "\u0107", "\u65E5", "\U0001F600", "\u0080",
                             "\xFF", "\xC3", "\xC0\xAF"})
        EXPECT_FALSE(isStorableText(text)) << text;
}

// One text offered to addListEntry and the result expected for it.
struct AddCase {
    const char* name;
    std::string text;
    AddResult result;
    friend void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }
};

class AddListEntry : public ::testing::TestWithParam<AddCase> {};

// On Added the text is appended unticked at the end. Any other result leaves the list exactly as
// it was, marks included.
TEST_P(AddListEntry, AppendsUnmarkedOrRefusesAndKeepsTheList) {
    const auto before = entries({{"-nosplash", true}, {"@ACE", false}, {" blank", true}});
    for (bool modList : {false, true}) {
        SCOPED_TRACE(modList ? "mod folders" : "parameters");
        auto list = before;
        EXPECT_EQ(addListEntry(list, GetParam().text), GetParam().result);
        // Removing the appended entry again lets the equality below check that nothing else in the
        // list changed.
        if (GetParam().result == AddResult::Added) {
            ASSERT_EQ(list.size(), before.size() + 1);
            EXPECT_EQ(list.back(), (LauncherEntry{GetParam().text, false}));
            list.pop_back();
        }
        EXPECT_EQ(list, before);
    }
}

// Duplicates are exact matches: case counts ("@ace" is new), blanks are not trimmed (" blank" is a
// duplicate, "blank" is not), and a duplicate keeps the existing entry's mark. Missions, AddOns,
// Keys, "-" and MPTemplates are refused as standard names only in that exact spelling, so
// "missions" is added. Empty text and unstorable text are refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, AddListEntry,
    ::testing::Values(AddCase{"New", "-world=empty", AddResult::Added},
                      AddCase{"DuplicateKeepsItsMark", "-nosplash", AddResult::Duplicate},
                      AddCase{"OtherCaseIsNew", "@ace", AddResult::Added},
                      AddCase{"BlanksAreNotTrimmed", "blank", AddResult::Added},
                      AddCase{"ExactBlanksAreDuplicate", " blank", AddResult::Duplicate},
                      AddCase{"OnlyBlanks", "   ", AddResult::Added},
                      AddCase{"Missions", "Missions", AddResult::StandardName},
                      AddCase{"AddOns", "AddOns", AddResult::StandardName},
                      AddCase{"Keys", "Keys", AddResult::StandardName},
                      AddCase{"Dash", "-", AddResult::StandardName},
                      AddCase{"MPTemplates", "MPTemplates", AddResult::StandardName},
                      AddCase{"SmallMissions", "missions", AddResult::Added},
                      AddCase{"Empty", "", AddResult::EmptyText},
                      AddCase{"LineBreak", "a\nb", AddResult::Unstorable},
                      AddCase{"OutsideTheCodePage", "\u65E5\u672C", AddResult::Unstorable}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills the list to maxListEntries. The next new text is ListFull and the size stays put, but an
// existing text still reports Duplicate, so that check comes before the capacity check. Without a
// capacity argument the list grows past the limit.
TEST(AddListEntryCapacity, RefusesOnlyWhenTheCallerGivesAFullCapacity) {
    std::vector<LauncherEntry> list;
    for (std::size_t i = 0; i < maxListEntries; ++i)
        ASSERT_EQ(addListEntry(list, "e" + std::to_string(i), maxListEntries), AddResult::Added);
    EXPECT_EQ(addListEntry(list, "zuviel", maxListEntries), AddResult::ListFull);
    EXPECT_EQ(list.size(), maxListEntries);
    EXPECT_EQ(addListEntry(list, "e0", maxListEntries), AddResult::Duplicate);
    EXPECT_EQ(addListEntry(list, "ohne Grenze"), AddResult::Added);
}

// Removing the current entry returns the new current index: the entry that moves into its place,
// or the new last entry when the last one went (3 entries, current 2 gives 1). Removing the only
// entry gives none. No current index, or one past the end (7 in a list of 3), removes nothing and
// returns none.
TEST(RemoveListEntry, TheNextOrTheNewLastEntryBecomesCurrent) {
    struct Case {
        std::size_t size;
        std::optional<std::size_t> current;
        std::vector<std::string> left;
        std::optional<std::size_t> result;
    };
    const Case cases[] = {
        {3, 0, {"b", "c"}, 0},
        {3, 1, {"a", "c"}, 1},
        {3, 2, {"a", "b"}, 1},
        {1, 0, {}, std::nullopt},
        {3, std::nullopt, {"a", "b", "c"}, std::nullopt},
        {3, 7, {"a", "b", "c"}, std::nullopt},
        {0, std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << ", current "
                                          << (c.current ? std::to_string(*c.current) : "none"));
        std::vector<LauncherEntry> list;
        for (std::size_t i = 0; i < c.size; ++i)
            list.push_back({std::string(1, static_cast<char>('a' + i)), i == 1});
        // Both the returned current index and the entries left behind are checked for each case.
        EXPECT_EQ(removeListEntry(list, c.current), c.result);
        EXPECT_EQ(texts(list), c.left);
    }
}

} // namespace
} // namespace launcher
