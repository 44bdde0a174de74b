// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/ProgramOptions.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const platform::ProgramDescription kWithFolder{"vellmark", "1.4", "de.example.vellmark",
                                               QStringLiteral("Baut etwas."),
                                               QStringLiteral("ORDNER")};
const platform::ProgramDescription kWithout{"sarnhold", "1.4", "de.example.sarnhold",
                                            QStringLiteral("Startet etwas."), QString()};

struct Outcome {
    platform::ProgramStart start;
    std::string out;
    std::string err;
};

Outcome run(const platform::ProgramDescription& program, std::vector<const char*> args) {
    args.insert(args.begin(), program.name);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.start =
        platform::readProgramOptions(static_cast<int>(args.size()), args.data(), program, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

struct OptionCase {
    const char* name;
    bool takesFolder;
    std::vector<const char*> args;
    int exitCode;         // -1: the program goes on
    const char* argument; // what main gets as its folder when it goes on
    const char* outPart;  // must appear on standard output ("" = output empty)
    const char* errPart;  // must appear on standard error ("" = nothing there)
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptionsTest, ExitCodeOutputAndArgument) {
    const OptionCase& c = GetParam();
    const Outcome o = run(c.takesFolder ? kWithFolder : kWithout, c.args);
    EXPECT_EQ(o.start.exitCode.value_or(-1), c.exitCode);
    EXPECT_EQ(o.start.argument, QString::fromUtf8(c.argument));
    if (*c.outPart) {
        EXPECT_NE(o.out.find(c.outPart), std::string::npos) << o.out;
    } else {
        EXPECT_EQ(o.out, "");
    }
    if (*c.errPart) {
        EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o.err;
        // Every refusal tells the user where to read on.
        EXPECT_NE(o.err.find("--help\xE2\x80\x9C zeigt alle Optionen."), std::string::npos);
    } else {
        EXPECT_EQ(o.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptionsTest,
    ::testing::Values(
        OptionCase{"NoArguments", true, {}, -1, "", "", ""},
        OptionCase{"Help", true, {"--help"}, 0, "", "Aufruf: vellmark [OPTION]... [ORDNER]", ""},
        OptionCase{"ShortHelp", false, {"-h"}, 0, "", "Aufruf: sarnhold [OPTION]...\nStartet", ""},
        OptionCase{"HelpWinsOverLaterJunk", false, {"--help", "--bogus"}, 0, "", "--version", ""},
        OptionCase{"Version", false, {"--version"}, 0, "", "sarnhold 1.4\n", ""},
        OptionCase{"UnknownOption",
                   true,
                   {"--bogus"},
                   2,
                   "",
                   "",
                   "vellmark: unbekannte Option \xE2\x80\x9E--bogus\xE2\x80\x9C"},
        OptionCase{"UnknownShortOption", false, {"-x"}, 2, "", "", "unbekannte Option"},
        OptionCase{"Folder", true, {"/tmp/Mission 1"}, -1, "/tmp/Mission 1", "", ""},
        OptionCase{"FolderWithUmlaut", true, {"Mission-\xC3\xBC"}, -1, "Mission-\xC3\xBC", "", ""},
        OptionCase{"FolderAfterDoubleDash", true, {"--", "--help"}, -1, "--help", "", ""},
        OptionCase{"LoneDashIsAFolder", true, {"-"}, -1, "-", "", ""},
        OptionCase{"TwoFolders",
                   true,
                   {"a", "b"},
                   2,
                   "",
                   "",
                   "zu viele Argumente: \xE2\x80\x9E"
                   "b"},
        OptionCase{"ArgumentWhereNoneIsTaken",
                   false,
                   {"Ordner"},
                   2,
                   "",
                   "",
                   "unerwartetes Argument \xE2\x80\x9EOrdner\xE2\x80\x9C; sarnhold nimmt keine"},
        OptionCase{"QtOptionsPassThrough",
                   true,
                   {"-platform", "offscreen", "--style=Fusion", "-reverse", "M"},
                   -1,
                   "M",
                   "",
                   ""},
        OptionCase{"QtOptionWithoutValue",
                   false,
                   {"-platform"},
                   2,
                   "",
                   "",
                   "\xE2\x80\x9E-platform\xE2\x80\x9C braucht einen Wert"},
        OptionCase{"QtFlagTakesNoValue", false, {"-reverse=1"}, 2, "", "", "unbekannte Option"}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// A program that checks the number of its arguments itself gets every one of
// them, empty ones included, and is never refused for a surplus one.
TEST(ProgramOptionsArguments, AreAllHandedOnWhenTheProgramCountsThem) {
    platform::ProgramDescription counting = kWithFolder;
    counting.checksArgumentCount = true;
    struct Case {
        std::vector<const char*> args;
        QStringList arguments;
    };
    const Case cases[] = {
        {{}, {}},
        {{""}, {QString()}},
        {{"a", "b"}, {QStringLiteral("a"), QStringLiteral("b")}},
        {{"-platform", "offscreen", "a", "", "--", "-c"},
         {QStringLiteral("a"), QString(), QStringLiteral("-c")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        const Outcome o = run(counting, c.args);
        EXPECT_FALSE(o.start.exitCode.has_value());
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.start.arguments, c.arguments);
        EXPECT_EQ(o.start.argument, c.arguments.value(0));
    }
    // Without the mark a surplus argument stays a refusal, and an empty one
    // is still seen as given.
    EXPECT_EQ(run(kWithFolder, {"a", "b"}).start.exitCode.value_or(-1), 2);
    EXPECT_EQ(run(kWithFolder, {""}).start.arguments, QStringList{QString()});
}

// FreeType draws only where the program runs under Wine and the user chose no
// platform; a real Windows and every other system keep Qt's own choice, and
// the program's choice leaves the environment once Qt has read it.
TEST(WindowSystem, FreeTypeOnlyUnderWineWhereTheUserChoseNothing) {
    // Wine shows the Unix root folder as drive Z:, a Windows has no /etc there.
#ifdef _WIN32
    const bool wine = QFileInfo::exists(QStringLiteral("Z:/etc/passwd"));
#else
    const bool wine = false;
#endif
    EXPECT_EQ(platform::runsUnderWine(), wine);
    const QByteArray before = qgetenv("QT_QPA_PLATFORM");
    const bool wasSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    qunsetenv("QT_QPA_PLATFORM");
    platform::chooseWindowSystem();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"),
              wine ? QByteArray("windows:fontengine=freetype") : QByteArray());
    platform::windowSystemStarted();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    // The user's own choice is kept as it is, under Wine too.
    for (const char* chosen : {"windows", "windows:fontengine=freetype", "offscreen"}) {
        SCOPED_TRACE(chosen);
        qputenv("QT_QPA_PLATFORM", chosen);
        platform::chooseWindowSystem();
        platform::windowSystemStarted();
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(chosen));
    }
    if (wasSet)
        qputenv("QT_QPA_PLATFORM", before);
    else
        qunsetenv("QT_QPA_PLATFORM");
}

} // namespace
