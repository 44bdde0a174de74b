// SPDX-License-Identifier: GPL-3.0-or-later
// Where a program finds its help page, what address a help or web menu entry
// opens, and the message when the page is missing.
#include "platform/window/HelpPage.h"

#include "platform/window/Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh scratch root; QTemporaryDir removes it with everything below it when the
// fixture is destroyed, so pages written by one test are never seen by another.
class HelpPageTest : public ::testing::Test {
  protected:
    // Without a valid root every folder path built below would point nowhere, and the later path
    // comparisons would fail for the wrong reason.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // A folder below the scratch root, holding the page when `withPage` is set.
    QString folder(const QString& name, bool withPage) {
        // The name may hold several levels, as in "share/help/de/vellmark"; mkpath creates each
        // missing one in a single call.
        const QString path = root.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        if (withPage) {
            // The file name is the one the tests expect findHelpPage to look for: the program name
            // followed by "-hilfe.html".
            QFile page(path + QStringLiteral("/vellmark-hilfe.html"));
            EXPECT_TRUE(page.open(QIODevice::WriteOnly));
            // The content is only a doctype, since these tests compare paths. The file is closed
            // when `page` leaves the block.
            page.write("<!DOCTYPE html>\n");
        }
        return path;
    }

    // Root of every folder made by folder().
    QTemporaryDir root;
};

// The order of `folders` decides the result: the first folder holding the page is returned, and an
// empty QString means no page was found.
TEST_F(HelpPageTest, TheFirstFolderHoldingThePageWins) {
    const QString beside = folder(QStringLiteral("bin"), true);
    const QString installed = folder(QStringLiteral("share/help/de/vellmark"), true);
    const QString empty = folder(QStringLiteral("leer"), false);
    struct Case {
        const char* name;
        QStringList folders;
        QString expected;
    };
    // The third case names a folder that was never created, so a missing folder must count like
    // one without the page.
    const Case cases[] = {
        {"beside the program first", {beside, installed}, beside + "/vellmark-hilfe.html"},
        {"the installed folder when none is beside", {empty, installed},
         installed + "/vellmark-hilfe.html"},
        {"nothing when no folder holds it", {empty, root.filePath("fehlt")}, QString()},
        {"nothing without folders", {}, QString()},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, because all cases share one EXPECT line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::findHelpPage(QStringLiteral("vellmark"), c.folders), c.expected);
    }
    // Another program's page is not taken for this one's.
    EXPECT_EQ(platform::findHelpPage(QStringLiteral("sarnhold"), {beside}), QString());
}

// With only the program name, the folders come from where the test binary runs. Only the suffix of
// the second folder is checked, because its prefix depends on where the binary sits.
TEST_F(HelpPageTest, TheRunningProgramLooksBesideItselfThenInItsDataFolder) {
    const QStringList folders = platform::helpPageFolders(QStringLiteral("vellmark"));
    ASSERT_EQ(folders.size(), 2);
    const QDir program(QCoreApplication::applicationDirPath());
    // Compared as QDir, so differing spellings of the same folder still match.
    EXPECT_EQ(QDir(folders[0]), program);
    EXPECT_TRUE(folders[1].endsWith(QStringLiteral("/share/help/de/vellmark")))
        << folders[1].toStdString();
}

TEST_F(HelpPageTest, AnInstalledProgramFindsThePageThatTheInstallationPutsInItsHelpFolder) {
    // As installed: PREFIX/bin/vellmark and PREFIX/share/help/de/vellmark/.
    const QString bin = folder(QStringLiteral("usr/bin"), false);
    // Only the share folder holds the page; `bin` stays empty, so finding the page proves the
    // second folder is derived from the program folder passed in.
    const QString installed = folder(QStringLiteral("usr/share/help/de/vellmark"), true);
    const QString found = platform::findHelpPage(
        QStringLiteral("vellmark"), platform::helpPageFolders(QStringLiteral("vellmark"), bin));
    // Canonical paths are compared, so the two paths only have to name the same file, not be
    // spelled alike.
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(),
              QFileInfo(installed + QStringLiteral("/vellmark-hilfe.html")).canonicalFilePath());
}

// A configured address is returned as given and ahead of any page. An empty string and a null
// pointer both count as no address.
TEST_F(HelpPageTest, AnAddressOfTheBuildComesBeforeThePage) {
    const QStringList folders{folder(QStringLiteral("bin"), true)};
    EXPECT_EQ(platform::webOrHelpAddress("https://example.org/hilfe", QStringLiteral("vellmark"),
                                         QStringLiteral("clan"), folders),
              QStringLiteral("https://example.org/hilfe"));
    // The address is taken even when the page is missing.
    EXPECT_EQ(platform::webOrHelpAddress("https://example.org/", QStringLiteral("vellmark"),
                                         QString(), {}),
              QStringLiteral("https://example.org/"));
    // With no address and no folders there is nothing to open, so the result is an empty QString.
    EXPECT_EQ(platform::webOrHelpAddress("", QStringLiteral("vellmark"), QString(), {}), QString());
    EXPECT_EQ(platform::webOrHelpAddress(nullptr, QStringLiteral("vellmark"), QString(), {}),
              QString());
}

TEST_F(HelpPageTest, WithoutAnAddressThePageOpensAsAFileAddressAtItsSection) {
    // Blanks, umlauts and "#" in the folder must survive the way through the
    // address, and only the section may become its fragment.
    const QString page = folder(QString::fromUtf8("Programme mit Ä #1"), true);
    // Runs once without a section and once with one, so both the plain page address and the
    // address with a fragment are covered.
    for (const QString& section : {QString(), QStringLiteral("taldrun-und-vellmark")}) {
        SCOPED_TRACE(section.toStdString());
        const QString address =
            platform::webOrHelpAddress("", QStringLiteral("vellmark"), section, {page});
        // StrictMode rejects malformed percent-encoding, so blanks, "Ä" and "#" in the folder must
        // be properly encoded in the address.
        const QUrl url(address, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << address.toStdString();
        ASSERT_TRUE(url.isLocalFile()) << address.toStdString();
        EXPECT_EQ(url.toLocalFile(), page + QStringLiteral("/vellmark-hilfe.html"));
        EXPECT_EQ(url.fragment(), section);
        // An empty section must not leave a bare trailing "#" on the address.
        EXPECT_EQ(url.hasFragment(), !section.isEmpty());
    }
}

TEST_F(HelpPageTest, AMissingPageIsReportedInGerman) {
    // For as long as it lives, the recorder collects the messages shown and the addresses opened,
    // in place of the desktop.
    platform::DesktopRecorder desktop;
    // With a null parent the message still has to reach the recorder.
    platform::reportMissingHelpPage(nullptr, QStringLiteral("sarnhold"));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(desktop.messages[0].style, platform::kMessageError);
    const QString& text = desktop.messages[0].text;
    // The file name must appear between the German low and high quotation marks.
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u201Esarnhold-hilfe.html\u201C wurde nicht gefunden")))
        << text.toStdString();
    // Every folder that was searched must be listed in the message, so the user can see where the
    // page was expected.
    for (const QString& folder : platform::helpPageFolders(QStringLiteral("sarnhold"))) {
        EXPECT_TRUE(text.contains(folder)) << text.toStdString();
    }
    // A missing page only produces the message; no address is opened.
    EXPECT_TRUE(desktop.openedAddresses.empty());
}

} // namespace
