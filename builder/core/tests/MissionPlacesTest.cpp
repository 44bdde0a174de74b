// SPDX-License-Identifier: GPL-3.0-or-later
// The game's mission folders: below a Documents folder, and below the
// Documents of Proton's user in every Steam library.
#include "builder/core/MissionPlaces.h"

#include "platform/system/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace builder {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh root under the system temp folder, named with a random number so two runs
// at once do not share it. The destructor removes the whole root, so every path a test builds must
// lie below it.
class FakeHome : public ::testing::Test {
  protected:
    FakeHome() {
        root = fs::temp_directory_path() /
               ("vellmark-places-" + std::to_string(std::random_device{}()));
        fs::create_directories(root);
    }
    ~FakeHome() override { fs::remove_all(root); }

    // Creates the folder and any missing parents below root and returns its full path. For a
    // folder that already exists it only returns the path.
    fs::path folder(const fs::path& relative) {
        fs::create_directories(root / relative);
        return root / relative;
    }
    void file(const fs::path& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before any lookup reads it.
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    fs::path root;
};

TEST_F(FakeHome, PlacesBelowDocumentsAndEveryProfileThatExist) {
    const fs::path documents = folder("Documents");
    folder("Documents/Arma 3/mpmissions/Angriff.Altis");
    folder("Documents/Arma 3/mpmissions/Notizen");
    file("Documents/Arma 3/mpmissions/liesmich.txt", "x");
    folder("Documents/Arma 3/mpmissions/Alt.Stratis");
    folder("Documents/Arma 3 - Other Profiles/Zweiter/missions/Probe.VR");
    folder("Documents/Arma 3 - Other Profiles/Erster/mpmissions");
    folder("Documents/Arma 3 - Other Profiles/Leer");
    // Only existing mission folders come back. First the default profile's mpmissions, then one
    // folder per other profile, with Erster before Zweiter although it was created after it. Leer
    // has neither missions nor mpmissions and is left out. The nonexistent second root adds
    // nothing and raises no error.
    EXPECT_EQ(missionPlaces({documents, root / "gibt-es-nicht"}),
              (std::vector<fs::path>{documents / "Arma 3/mpmissions",
                                     documents / "Arma 3 - Other Profiles/Erster/mpmissions",
                                     documents / "Arma 3 - Other Profiles/Zweiter/missions"}));
    // Only Alt.Stratis and Angriff.Altis are listed, in sorted order. Notizen is a folder too but
    // has no dot in its name, and liesmich.txt is a plain file.
    EXPECT_EQ(missionsIn(documents / "Arma 3/mpmissions"),
              (std::vector<std::string>{"Alt.Stratis", "Angriff.Altis"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(missionsIn(root / "gibt-es-nicht").empty());
}

TEST_F(FakeHome, ProtonPrefixesOfEverySteamLibraryOnce) {
    const fs::path home = folder("home");
    const fs::path library = folder("spiele");
    // The fixed route from a library root to the Documents folder of the compatibility prefix's
    // user.
    const std::string prefix = "steamapps/compatdata/107410/pfx/drive_c/users/steamuser/Documents";
    const fs::path ownDocuments = folder("home/.local/share/Steam/" + prefix);
    const fs::path libraryDocuments = folder("spiele/" + prefix);
    folder("ohne-spiel/steamapps/common"); // a library without the game's prefix
    // Forward slashes: Steam would write a backslash twice.
    const std::string vdf = "\"libraryfolders\" { \"0\" { \"path\" \"" +
                            (home / ".local/share/Steam").generic_string() +
                            "\" } \"1\" { \"path\" \"" + library.generic_string() +
                            "\" } \"2\" { \"path\" \"" + (root / "ohne-spiel").generic_string() +
                            "\" } }";
    file("home/.local/share/Steam/steamapps/libraryfolders.vdf", vdf);
    file("home/.steam/steam/steamapps/libraryfolders.vdf", vdf); // the same Steam by a link
    // Both list files name the same three libraries, yet each Documents folder appears once, in
    // list order. The library without the prefix contributes nothing.
    EXPECT_EQ(protonDocumentsFolders(home),
              (std::vector<fs::path>{ownDocuments, libraryDocuments}));
    folder("spiele/" + prefix + "/Arma 3/missions/Test.Stratis");
    // Only the library whose Documents holds the game's missions folder gives a place.
    // ownDocuments has no such folder, so it drops out here.
    EXPECT_EQ(missionPlaces(protonDocumentsFolders(home)),
              (std::vector<fs::path>{libraryDocuments / "Arma 3/missions"}));
    // A home with no list file, and an empty home path, both give no folders.
    EXPECT_TRUE(protonDocumentsFolders(root / "leer").empty());
    EXPECT_TRUE(protonDocumentsFolders({}).empty());
}

TEST_F(FakeHome, TheOlderFormOfTheLibraryListCountsSteamsOwnFolder) {
    const fs::path home = folder("home");
    const std::string prefix = "steamapps/compatdata/107410/pfx/drive_c/users/steamuser/Documents";
    const fs::path ownDocuments = folder("home/.local/share/Steam/" + prefix);
    const fs::path libraryDocuments = folder("spiele/" + prefix);
    // This form names only the further libraries, never the folder it lies in.
    file("home/.local/share/Steam/steamapps/libraryfolders.vdf",
         "\"LibraryFolders\" { \"TimeNextStatsReport\" \"1\" \"1\" \"" +
             (root / "spiele").generic_string() + "\" }");
    // The older form mixes numbered library entries with other keys such as TimeNextStatsReport.
    // The result still starts with the Steam folder that holds the list, then the listed library.
    EXPECT_EQ(protonDocumentsFolders(home),
              (std::vector<fs::path>{ownDocuments, libraryDocuments}));
}

// name labels the generated test; place is split at '/' and appended below a fixed user folder;
// shown is the expected label.
struct PlaceNameCase {
    const char* name;
    const char* place; // below the user's folder, '/' between folders
    const char* shown; // UTF-8
};

class PlaceName : public ::testing::TestWithParam<PlaceNameCase> {};

TEST_P(PlaceName, SaysWhichProfileAndFolder) {
    const PlaceNameCase& c = GetParam();
    fs::path place = fs::path("Users") / "Jäger" / "Documents";
    std::string rest = c.place;
    // Each part between slashes is converted from UTF-8 on its own and appended, so non-ASCII
    // parts such as Jäger become proper path elements.
    for (std::size_t slash; (slash = rest.find('/')) != std::string::npos;) {
        place /= platform::pathFromUtf8(rest.substr(0, slash));
        rest.erase(0, slash + 1);
    }
    place /= platform::pathFromUtf8(rest); // empty after a trailing '/'
    // The user folder is also called Jäger. So the "Profil Jäger" in the expected text must come
    // from the profile folder, not from the user folder.
    EXPECT_EQ(missionPlaceName(place), c.shown);
}

// Worked cases: "%c3%a4" and "%20" decode to "ä" and a blank. A lone '%' or a '%' with only one
// following digit stays as written. A place below the compatibility prefix adds ", Proton". A
// folder outside the game's layout is shown by its last name. A trailing separator gives the same
// label as without it.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceName,
    ::testing::Values(
        PlaceNameCase{"Missions", "Arma 3/missions", "missions (Standardprofil)"},
        PlaceNameCase{"MpMissions", "Arma 3/mpmissions", "mpmissions (Standardprofil)"},
        PlaceNameCase{"Profile", "Arma 3 - Other Profiles/Jäger/mpmissions",
                      "mpmissions (Profil Jäger)"},
        // The game escapes blanks and letters beyond ASCII in the folder's name.
        PlaceNameCase{"EscapedProfile", "Arma 3 - Other Profiles/J%c3%a4ger%20Eins/missions",
                      "missions (Profil Jäger Eins)"},
        PlaceNameCase{"LoneEscapeSign", "Arma 3 - Other Profiles/100%/missions",
                      "missions (Profil 100%)"},
        PlaceNameCase{"HalfAnEscape", "Arma 3 - Other Profiles/a%4/missions",
                      "missions (Profil a%4)"},
        PlaceNameCase{"Proton",
                      "Spiele/steamapps/compatdata/107410/pfx/drive_c/users/steamuser/"
                      "Documents/Arma 3/missions",
                      "missions (Standardprofil, Proton)"},
        PlaceNameCase{"ProtonProfile",
                      "Spiele/steamapps/compatdata/107410/pfx/drive_c/users/steamuser/"
                      "Documents/Arma 3 - Other Profiles/Zweiter/mpmissions",
                      "mpmissions (Profil Zweiter, Proton)"},
        PlaceNameCase{"ElsewhereByItsName", "Eigene/Missionen", "Missionen"},
        PlaceNameCase{"TrailingSeparator", "Arma 3/mpmissions/", "mpmissions (Standardprofil)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace builder
