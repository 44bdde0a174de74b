// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and replacing files, folder listings, error reasons: run against
// each system's implementation. Cases that need what only POSIX systems have
// are marked POSIX_ONLY.

#include "platform/system/FileRead.h"
#include "platform/system/FileReplace.h"
#include "platform/system/FolderListing.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemError.h"

#include "PosixSupport.h"
#include "ReplaceSteps.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif
#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::folderNames;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// --- error reasons ---------------------------------------------------------

TEST(GermanReason, EveryKindHasItsGermanTextAndOtherNumbersAreNamed) {
    struct Case {
        ErrorKind kind;
        const char* text;
    };
    // The SystemError number is always 1 here, so only the kind can choose the text.
    const Case cases[] = {
        {ErrorKind::Missing, "Die Datei oder der Ordner existiert nicht"},
        {ErrorKind::NoPermission, "Zugriff verweigert (keine Berechtigung)"},
        {ErrorKind::ReadOnlyFileSystem, "Der Datenträger ist schreibgeschützt"},
        {ErrorKind::DiskFull, "Kein Speicherplatz mehr auf dem Datenträger"},
        {ErrorKind::QuotaExceeded, "Das Speicherkontingent ist erschöpft"},
        {ErrorKind::IsFolder, "An dieser Stelle liegt ein Ordner"},
        {ErrorKind::NotFolder, "Ein Teil des Pfades ist kein Ordner"},
        {ErrorKind::FileTooLarge, "Die Datei ist zu groß"},
        {ErrorKind::NameTooLong, "Der Name oder Pfad ist zu lang"},
        {ErrorKind::InputOutput, "Ein-/Ausgabefehler des Datenträgers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(germanReason(SystemError{c.kind, 1}), c.text);
    }
    // A kind without a text of its own shows its number instead.
    EXPECT_EQ(germanReason(SystemError{ErrorKind::Other, 4711}), "Systemfehler Nr. 4711");
}

TEST(GermanReason, TheStandardLibrarysPortableCodesMapToTheirKinds) {
    struct Case {
        std::errc code;
        ErrorKind kind;
    };
    const Case cases[] = {
        {std::errc::no_such_file_or_directory, ErrorKind::Missing},
        {std::errc::permission_denied, ErrorKind::NoPermission},
        {std::errc::read_only_file_system, ErrorKind::ReadOnlyFileSystem},
        {std::errc::no_space_on_device, ErrorKind::DiskFull},
        {std::errc::is_a_directory, ErrorKind::IsFolder},
        {std::errc::not_a_directory, ErrorKind::NotFolder},
        {std::errc::file_too_large, ErrorKind::FileTooLarge},
        {std::errc::filename_too_long, ErrorKind::NameTooLong},
        {std::errc::io_error, ErrorKind::InputOutput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(systemError(std::make_error_code(c.code)).kind, c.kind);
    }
    // A default error_code holds no error and must map to no failure.
    EXPECT_FALSE(systemError(std::error_code()).failed());
}

TEST(GermanReason, TheSystemsNumbersMapIntoTheSameTableWhateverTheLocale) {
    POSIX_ONLY("errno numbers");
#ifndef _WIN32
    struct Case {
        int number;
        ErrorKind kind;
    };
    const Case cases[] = {
        {ENOENT, ErrorKind::Missing},
        {EACCES, ErrorKind::NoPermission},
        {EPERM, ErrorKind::NoPermission},
        {EROFS, ErrorKind::ReadOnlyFileSystem},
        {ENOSPC, ErrorKind::DiskFull},
        {EDQUOT, ErrorKind::QuotaExceeded},
        {EISDIR, ErrorKind::IsFolder},
        {ENOTDIR, ErrorKind::NotFolder},
        {EFBIG, ErrorKind::FileTooLarge},
        {ENAMETOOLONG, ErrorKind::NameTooLong},
        {EIO, ErrorKind::InputOutput},
        {0, ErrorKind::None},
        {EXDEV, ErrorKind::Other},
        // What a program start adds: each has a reason of its own.
        {E2BIG, ErrorKind::ArgumentsTooLong},
        {ENOEXEC, ErrorKind::NotExecutable},
        {ELOOP, ErrorKind::TooManyLinks},
        {EAGAIN, ErrorKind::TooManyProcesses},
        {EINVAL, ErrorKind::InvalidArgument},
    };
    // The locale is switched to "C" and restored at the end, so the mapping is shown not to depend
    // on the locale. All checks in between are EXPECTs, so the restore always runs.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(systemError(c.number), (SystemError{c.kind, c.number}));
    }
    EXPECT_EQ(germanReason(systemError(EISDIR)), "An dieser Stelle liegt ein Ordner");
    EXPECT_EQ(germanReason(systemError(EXDEV)), "Systemfehler Nr. " + std::to_string(EXDEV));
    // EFAULT and ELIBBAD are not in the table above, yet they too must get a text of their own
    // rather than the numbered fallback.
    for (int number : {E2BIG, ENOEXEC, ELOOP, EAGAIN, EINVAL, EFAULT, ELIBBAD}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(germanReason(systemError(number)).find("Systemfehler"), std::string::npos);
    }
    EXPECT_NE(germanReason(systemError(E2BIG)).find("Befehlszeile"), std::string::npos);
    std::setlocale(LC_ALL, before.c_str());
#endif
}

// --- reading a whole file ---------------------------------------------------

TEST(ReadWholeFile, FourOutcomesToldApart) {
    TempFolder folder;
    // The explicit length keeps the embedded zero byte, which the constructor taking only a
    // literal would stop at.
    const std::string bytes("a\r\nb\rc\n\x1A\0\x81\xFF", 10);
    writeBytes(folder / "file", bytes);
    fs::create_directory(folder / "folder");

    const FileContent read = readWholeFile(folder / "file");
    EXPECT_EQ(read.state, FileState::Read);
    EXPECT_EQ(read.bytes, bytes) << "exactly the bytes, line ends and 0x1A included";
    EXPECT_FALSE(read.error.failed());

    const FileContent missing = readWholeFile(folder / "none");
    EXPECT_EQ(missing.state, FileState::Missing);
    EXPECT_TRUE(missing.bytes.empty());

    const FileContent inPlace = readWholeFile(folder / "folder");
    EXPECT_EQ(inPlace.state, FileState::Folder);
    EXPECT_EQ(germanReason(inPlace), "An ihrer Stelle liegt ein Ordner");

    const FileContent underAFile = readWholeFile(folder / "file" / "inside");
    EXPECT_EQ(underAFile.state, FileState::Unreadable);
    EXPECT_EQ(underAFile.error.kind, ErrorKind::NotFolder);

    writeBytes(folder / "empty", "");
    EXPECT_EQ(readWholeFile(folder / "empty").state, FileState::Read);

    // probeFile must reach the same state as a full read in every case, but (as the next check
    // shows) it carries no bytes.
    for (const char* name : {"file", "none", "folder", "empty"})
        EXPECT_EQ(probeFile(folder / name).state, readWholeFile(folder / name).state) << name;
    EXPECT_TRUE(probeFile(folder / "file").bytes.empty());
}

TEST(ReadWholeFile, AFileAboveItsLimitIsRefusedUnread) {
    TempFolder folder;
    writeBytes(folder / "file", std::string(1000, 'x'));

    // The limit is inclusive: 1000 bytes pass a limit of 1000, and at 999 the file is refused as
    // FileTooLarge with no bytes.
    EXPECT_EQ(readWholeFile(folder / "file", 1000).bytes.size(), 1000u)
        << "the limit itself is allowed";
    const FileContent refused = readWholeFile(folder / "file", 999);
    EXPECT_EQ(refused.state, FileState::Unreadable);
    EXPECT_EQ(refused.error.kind, ErrorKind::FileTooLarge);
    EXPECT_TRUE(refused.bytes.empty());
    // A missing path and a folder keep their own states even when a limit is given.
    EXPECT_EQ(readWholeFile(folder / "none", 10).state, FileState::Missing);
    EXPECT_EQ(readWholeFile(folder.path(), 10).state, FileState::Folder);
}

TEST(ReadWholeFile, AFileThatCannotBeReadSaysWhy) {
    POSIX_ONLY("file modes and another user");
#ifndef _WIN32
    TempFolder folder;
    writeBytes(folder / "locked", "geheim");
    ::chmod((folder / "locked").c_str(), 0);
    // The checks run through runUnprivileged and return their results as one string, which is then
    // compared here. Mode 0 leaves no permission for the owner.
    const std::string outcome = testing::runUnprivileged([&] {
        const FileContent content = readWholeFile(folder / "locked");
        const FileContent probed = probeFile(folder / "locked");
        return std::to_string(static_cast<int>(content.state)) + " " +
               std::to_string(static_cast<int>(probed.state)) + " " + germanReason(content) +
               (content.bytes.empty() ? "" : " bytes!");
    });
    EXPECT_EQ(outcome, "2 2 Zugriff verweigert (keine Berechtigung)");
#endif
}

TEST(ReadWholeFile, AFifoInTheFilesPlaceNeverBlocks) {
    POSIX_ONLY("FIFOs");
#ifndef _WIN32
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // With no writer on the FIFO, an open for reading that waited for one would hang the test; it
    // must come back as Unreadable instead.
    const FileContent content = readWholeFile(folder / "pipe");
    EXPECT_EQ(content.state, FileState::Unreadable);
    EXPECT_EQ(germanReason(content), "Es ist keine gewöhnliche Datei");
    EXPECT_EQ(probeFile(folder / "pipe").state, FileState::Unreadable);
#endif
}

// --- replacing files --------------------------------------------------------

// Three files of a set with their old bytes, all in one folder.
class ReplaceSet : public ::testing::Test {
  protected:
    // Each test starts from three files with their old bytes. old[1] holds a zero byte and CR CR
    // LF, and its length 9 is given explicitly.
    void SetUp() override {
        for (std::size_t i = 0; i < 3; ++i)
            writeBytes(target(i), old[i]);
    }
    fs::path target(std::size_t i) const { return folder / ("file" + std::to_string(i)); }
    std::vector<FileReplacement> set() const {
        return {{target(0), "neu 0\r\n"}, {target(1), "neu 1\r\n"}, {target(2), "neu 2\r\n"}};
    }
    // Every target holds its old bytes (or is what the test put there), and
    // no temporary file is left.
    void expectUnchanged(const std::string& names = "file0/file1/file2") const {
        for (std::size_t i = 0; i < 3; ++i) {
            // A target that a test has replaced by a folder is not compared.
            if (fs::is_regular_file(target(i))) {
                EXPECT_EQ(readBytes(target(i)), old[i]) << i;
            }
        }
        // The listing is compared as one joined string, so any leftover temporary file or record
        // changes it.
        EXPECT_EQ(folderNames(folder.path()), names);
    }

    TempFolder folder;
    const std::string old[3] = {"alt 0\r\n", std::string("alt\0 1\r\r\n", 9), "alt 2\n"};
};

TEST_F(ReplaceSet, AllFilesAreReplacedAndNothingIsLeftBeside) {
    const std::vector<FileReplacement> files = set();
    const ReplaceResult result = replaceFiles(files);
    ASSERT_TRUE(result.ok()) << germanReason(result);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(readBytes(target(i)), files[i].bytes);
    EXPECT_EQ(folderNames(folder.path()), "file0/file1/file2");

    // New files are made too, and a single file works the same way.
    EXPECT_TRUE(replaceFile(folder / "neu", "x").ok());
    EXPECT_EQ(readBytes(folder / "neu"), "x");
}

TEST_F(ReplaceSet, AFolderInPlaceOfTheLastFileChangesNothing) {
    fs::remove(target(2));
    fs::create_directories(target(2) / "inside");
    const ReplaceResult result = replaceFiles(set());
    // The folder is found before anything is written: the first two files keep their old bytes,
    // and the result names index 2.
    EXPECT_EQ(result.problem, ReplaceProblem::FolderInPlace);
    EXPECT_EQ(result.index, 2u);
    EXPECT_EQ(result.target, target(2));
    EXPECT_EQ(germanReason(result), "An ihrer Stelle liegt ein Ordner");
    expectUnchanged();
    EXPECT_TRUE(fs::is_directory(target(2) / "inside"));
}

// The write bits are removed for owner, group and others. The last check shows the replacement did
// not turn them back on.
TEST_F(ReplaceSet, AReadOnlyFileChangesNothingAndStaysReadOnly) {
    // Marked read-only also counts for a user the system lets write anyway.
    fs::permissions(target(1),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const ReplaceResult result = replaceFiles(set());
    EXPECT_EQ(result.problem, ReplaceProblem::ReadOnlyFile);
    EXPECT_EQ(result.index, 1u);
    EXPECT_EQ(germanReason(result), "Die Datei ist schreibgeschützt");
    expectUnchanged();
    EXPECT_EQ(fs::status(target(1)).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(ReplaceSet, CheckingAloneTellsWhatWouldFailAndChangesNothing) {
    fs::remove(target(2));
    fs::create_directory(target(2));
    fs::permissions(target(1),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // A name not yet present in an existing folder is replaceable, while a name under a missing
    // folder is FolderMissing.
    EXPECT_TRUE(checkReplaceable(target(0)).ok());
    EXPECT_TRUE(checkReplaceable(folder / "neu").ok());
    EXPECT_EQ(checkReplaceable(target(1)).problem, ReplaceProblem::ReadOnlyFile);
    EXPECT_EQ(checkReplaceable(target(2)).problem, ReplaceProblem::FolderInPlace);
    EXPECT_EQ(checkReplaceable(folder / "fort" / "x").problem, ReplaceProblem::FolderMissing);
    expectUnchanged();
}

TEST_F(ReplaceSet, AMissingFolderIsNamed) {
    std::vector<FileReplacement> files = set();
    files.push_back({folder / "fort" / "file3", "x"});
    const ReplaceResult result = replaceFiles(files);
    EXPECT_EQ(result.problem, ReplaceProblem::FolderMissing);
    EXPECT_EQ(result.index, 3u);
    EXPECT_EQ(germanReason(result), "Der Ordner existiert nicht (mehr)");
    expectUnchanged();
}

TEST_F(ReplaceSet, AFolderThatCannotBeWrittenChangesNothing) {
    POSIX_ONLY("folder modes and another user");
#ifndef _WIN32
    ::chmod(folder.path().c_str(), 0555);
    const std::vector<FileReplacement> files = set();
    const std::string outcome = testing::runUnprivileged([&] {
        const ReplaceResult result = replaceFiles(files);
        return std::to_string(static_cast<int>(result.problem)) + " " + germanReason(result);
    });
    EXPECT_EQ(outcome, "3 Zugriff verweigert (keine Schreibberechtigung im Ordner)");
    ::chmod(folder.path().c_str(), 0755);
    expectUnchanged();
#endif
}

TEST_F(ReplaceSet, AFileOfAnotherUserThatWeMayNotWriteIsReadOnly) {
    POSIX_ONLY("file owners and another user");
#ifndef _WIN32
    // Only root can leave a file owned by another user in place for the unprivileged run.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own a file another user may not write";
    // The folder would take a new file, but the old one is not ours to write.
    ::chmod(folder.path().c_str(), 0777);
    ::chmod(target(0).c_str(), 0644);
    const std::vector<FileReplacement> files = set();
    const std::string outcome = testing::runUnprivileged([&] {
        const ReplaceResult result = replaceFiles(files);
        return std::to_string(static_cast<int>(result.problem)) + " " +
               std::to_string(result.index);
    });
    EXPECT_EQ(outcome, "2 0");
    expectUnchanged();
#endif
}

TEST_F(ReplaceSet, AFullDiskWhileWritingChangesNothingAndLeavesNoTemporaryFile) {
    POSIX_ONLY("resource limits");
#ifndef _WIN32
    // A file size limit makes the third write fail as a full disk would.
    std::vector<FileReplacement> files = set();
    // 64 KiB is well above the 4096-byte RLIMIT_FSIZE set in the child, so only the third write
    // passes the limit.
    const std::string large(64 * 1024, 'x');
    files[2].bytes = large;
    const pid_t child = ::fork();
    if (child == 0) {
        // Ignoring SIGXFSZ makes the write over the limit fail with EFBIG (FileTooLarge) instead
        // of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(10);
        // The child reports through its exit code: 0 when the failure is the expected one, 1
        // otherwise, and 10 when the limit could not be set. _exit leaves at once without running
        // the test framework's exit handling in the child.
        const ReplaceResult result = replaceFiles(files);
        ::_exit(result.problem == ReplaceProblem::WriteFailed && result.index == 2 &&
                        result.error.kind == ErrorKind::FileTooLarge
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectUnchanged();
#endif
}

// The permission bits on POSIX systems, the hidden and system marks on Windows.
TEST_F(ReplaceSet, TheNewFileKeepsTheOldFilesPermissions) {
#ifndef _WIN32
    ::chmod(target(0).c_str(), 0600);
    ASSERT_TRUE(replaceFiles(set()).ok());
    // Only the permission bits (mode & 0777) are compared, not the file type.
    struct stat info {};
    ASSERT_EQ(::stat(target(0).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#else
    // Only target(0) is marked, and target(1) must come out unmarked, so the marks are not copied
    // from one file to another.
    ASSERT_TRUE(
        ::SetFileAttributesW(target(0).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(replaceFiles(set()).ok());
    const DWORD kept = ::GetFileAttributesW(target(0).c_str());
    EXPECT_EQ(kept & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
    EXPECT_EQ(::GetFileAttributesW(target(1).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(readBytes(target(0)), "neu 0\r\n");
#endif
}

// Windows' stand-in for a file that may not be read or replaced: another
// program holds it open without sharing it.
TEST_F(ReplaceSet, AFileHeldOpenWithoutSharingIsNamedAndChangesNothing) {
#ifndef _WIN32
    GTEST_SKIP() << "share modes of open files are Windows' own";
#else
    // A share mode of 0 means no other open is allowed while the handle is held. The handle is
    // closed only after the read, so both the replacement and the read meet it.
    HANDLE held = ::CreateFileW(target(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ReplaceResult result = replaceFiles(set());
    const FileContent read = readWholeFile(target(1));
    ::CloseHandle(held);
    EXPECT_EQ(result.problem, ReplaceProblem::CheckFailed);
    EXPECT_EQ(result.index, 1u);
    EXPECT_EQ(germanReason(result), "Die Datei wird von einem anderen Programm verwendet");
    EXPECT_EQ(read.state, FileState::Unreadable);
    EXPECT_EQ(germanReason(read), "Die Datei wird von einem anderen Programm verwendet");
    expectUnchanged();
#endif
}

// --- replacing a set when the process dies ----------------------------------

struct DeathCase {
    const char* name;
    testing::Death how;
    // When true, the next run calls replaceFile on another file, which must clear the leftovers on
    // its own.
    bool nextRunWrites; // the next run replaces again, rather than only finishing
    // gtest uses this to show the case by its name in failure output.
    friend void PrintTo(const DeathCase& c, std::ostream* out) { *out << c.name; }
};

class ReplaceSetDying : public ReplaceSet, public ::testing::WithParamInterface<DeathCase> {};

// Whatever step the process dies at, the next run finds the old set or the
// new one complete, and no file of the replacement beside them.
TEST_P(ReplaceSetDying, TheNextRunFindsTheOldOrTheNewSetWhole) {
    // Ending the process in the middle means forking a child, which only POSIX systems have here.
    if (GetParam().how == testing::Death::Exit)
        POSIX_ONLY("fork");
    const std::vector<FileReplacement> files = set();
    unsigned step = 1;
    std::vector<std::string> outcomes;
    // dieAtStep returns false once the replacement finishes before the given step. That ends the
    // loop, so a replacement of 8 steps leaves step at 9.
    for (; step < 20; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Each round restores the old bytes, since the round before may have left the new set.
        for (std::size_t i = 0; i < 3; ++i)
            writeBytes(target(i), old[i]);
        if (!testing::dieAtStep(step, GetParam().how, [&] { (void)replaceFiles(files); }))
            break;
        if (GetParam().nextRunWrites)
            ASSERT_TRUE(replaceFile(folder / "other", "x").ok());
        else
            ASSERT_FALSE(finishReplacements(folder.path()).failed());
        // file0 decides which set is expected, and then all three files must match that same set.
        const bool renewed = readBytes(target(0)) == files[0].bytes;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(readBytes(target(i)), renewed ? std::string(files[i].bytes) : old[i]) << i;
        EXPECT_EQ(folderNames(folder.path()),
                  GetParam().nextRunWrites ? "file0/file1/file2/other" : "file0/file1/file2");
        outcomes.push_back(renewed ? "neu" : "alt");
        // "other" is removed so the next round's listing starts from the three targets.
        fs::remove(folder / "other");
    }
    // Three files written, the record, three renames, the folders flushed.
    EXPECT_EQ(step, 9u);
    // Before the record the old set stays, from the record on the new one comes.
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{"alt", "alt", "alt", "neu", "neu", "neu", "neu", "neu"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplaceSetDying,
    ::testing::Values(DeathCase{"AbandonedThenFinished", testing::Death::Abandon, false},
                      DeathCase{"AbandonedThenWrittenAgain", testing::Death::Abandon, true},
                      DeathCase{"ProcessEndsThenFinished", testing::Death::Exit, false},
                      DeathCase{"ProcessEndsThenWrittenAgain", testing::Death::Exit, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplaceSet, ASingleFileLeftHalfWayLeavesNothingAfterTheNextWrite) {
    ASSERT_TRUE(testing::dieAtStep(1, testing::Death::Abandon,
                                   [&] { (void)replaceFile(target(0), "neu"); }));
    // Dying at step 1 leaves the target untouched but a temporary file beside it, which the next
    // line confirms.
    EXPECT_EQ(readBytes(target(0)), old[0]);
    EXPECT_NE(folderNames(folder.path()), "file0/file1/file2");
    ASSERT_TRUE(replaceFile(folder / "other", "x").ok());
    expectUnchanged("file0/file1/file2/other");
}

// Records the next run may find: a torn one, one whose new files never all
// reached the drive, and files of the pattern without any record.
TEST_F(ReplaceSet, ARecordThatWasNeverCompleteIsDroppedWithItsFiles) {
    const std::string prefix(replaceTemporaryPrefix);
    // Each field is the byte length of the absolute UTF-8 path, a colon, the path and a newline;
    // "/t/a" gives "4:/t/a\n".
    const auto field = [](const fs::path& path) {
        const std::string utf8 = utf8FromPath(fs::absolute(path));
        return std::to_string(utf8.size()) + ":" + utf8 + "\n";
    };
    const std::vector<std::pair<const char*, std::string>> records = {
        {"Torn", "replace-record 1\n" + field(folder / (prefix + "1.1"))},
        {"Foreign", "irgendwas"},
        // The second new file is gone and its target does not hold it: the
        // renames never started.
        {"NewFileMissing", "replace-record 1\n" + field(folder / (prefix + "1.1")) +
                               field(target(0)) + "3 1\n" + field(folder / (prefix + "1.2")) +
                               field(target(1)) + "3 2\nend\n"},
        {"NoRecord", ""},
    };
    for (const auto& [name, record] : records) {
        SCOPED_TRACE(name);
        // Each round writes one leftover new file, plus a record unless the record is empty.
        // Recovery must remove both and restore nothing.
        writeBytes(folder / (prefix + "1.1"), "neu");
        if (!record.empty())
            writeBytes(folder / std::string(replaceRecordName), record);
        ASSERT_FALSE(finishReplacements(folder.path()).failed());
        expectUnchanged();
    }
}

// A power cut after the record reached the drive but before one of the new
// files did: that file is short or holds other bytes, and no rename has
// happened. The next run must keep the old set rather than rename it in.
TEST_F(ReplaceSet, ANewFileThatNeverReachedTheDriveWholeDropsTheSet) {
    // This new file is longer than the other two (7 bytes each), so its temporary can be found by
    // size alone.
    const std::string longer = "neu 1, ein Eintrag\r\n";
    const std::vector<FileReplacement> files = {
        {target(0), "neu 0\r\n"}, {target(1), longer}, {target(2), "neu 2\r\n"}};
    std::string oneByteOff = longer;
    // The damaged copy keeps the right length with one byte changed, so a length check alone
    // cannot tell it from the right bytes.
    oneByteOff[2] = 'U';
    for (const std::string& damage :
         {std::string("neu"), std::string(longer.size(), '\0'), oneByteOff}) {
        SCOPED_TRACE(damage);
        // Step 4 is the record on the drive, before the first rename.
        ASSERT_TRUE(
            testing::dieAtStep(4, testing::Death::Abandon, [&] { (void)replaceFiles(files); }));
        std::vector<fs::path> newFiles;
        // Only temporaries are collected, and the record is left out, so exactly the three new
        // files remain.
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (utf8FromPath(entry.path().filename()).starts_with(replaceTemporaryPrefix) &&
                !utf8FromPath(entry.path().filename()).starts_with(replaceRecordName))
                newFiles.push_back(entry.path());
        ASSERT_EQ(newFiles.size(), 3u);
        // The file of the length of `longer` is target(1)'s new file, and only that one is
        // damaged.
        for (const fs::path& file : newFiles)
            if (fs::file_size(file) == longer.size())
                writeBytes(file, damage);
        ASSERT_FALSE(finishReplacements(folder.path()).failed());
        expectUnchanged();
    }
}

// A record in the first form, left by an earlier version after its first
// rename, is still carried through.
TEST_F(ReplaceSet, ARecordOfTheFirstFormIsCarriedThrough) {
    // A 64-bit hash: each byte is xored in and then multiplied, and the result is written as a
    // decimal number.
    const auto fnv = [](std::string_view bytes) {
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : bytes)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return std::to_string(hash);
    };
    const auto field = [](const fs::path& path) {
        const std::string utf8 = utf8FromPath(fs::absolute(path));
        return std::to_string(utf8.size()) + ":" + utf8 + "\n";
    };
    const std::string prefix(replaceTemporaryPrefix);
    // This is the state after the first rename: target(0) already holds its new bytes, its
    // temporary is gone, and the second temporary is still waiting. target(2) is not in the record
    // and must keep its old bytes.
    writeBytes(target(0), "neu 0");
    writeBytes(folder / (prefix + "7.2"), "neu 1");
    writeBytes(folder / std::string(replaceRecordName),
               "replace-record 1\n" + field(folder / (prefix + "7.1")) + field(target(0)) + "5 " +
                   fnv("neu 0") + "\n" + field(folder / (prefix + "7.2")) + field(target(1)) +
                   "5 " + fnv("neu 1") + "\nend\n");
    ASSERT_FALSE(finishReplacements(folder.path()).failed());
    EXPECT_EQ(readBytes(target(0)), "neu 0");
    EXPECT_EQ(readBytes(target(1)), "neu 1");
    EXPECT_EQ(readBytes(target(2)), old[2]);
    EXPECT_EQ(folderNames(folder.path()), "file0/file1/file2");
}

// --- replacing through symbolic links ---------------------------------------

TEST(ReplaceLinks, ALinkStaysAndTheFileItLeadsToIsReplacedInItsOwnFolder) {
    TempFolder folder;
    fs::create_directories(folder / "dotfiles");
    writeBytes(folder / "dotfiles" / "real", "alt");
    std::error_code ec;
    // The first attempt fails when "settings" does not exist yet. It is repeated after creating
    // the folder, and a second failure means this system cannot make symbolic links.
    fs::create_symlink(fs::path("..") / "dotfiles" / "real", folder / "settings" / "link", ec);
    if (ec) {
        fs::create_directories(folder / "settings");
        fs::create_symlink(fs::path("..") / "dotfiles" / "real", folder / "settings" / "link", ec);
    }
    if (ec)
        GTEST_SKIP() << "no symbolic links here: " << ec.message();
    // A dangling one is written through as well, making the file it names.
    fs::create_symlink(fs::path("..") / "dotfiles" / "new", folder / "settings" / "dangling");
    writeBytes(folder / "settings" / "plain", "alt");

    const std::vector<FileReplacement> files = {{folder / "settings" / "link", "neu 1"},
                                                {folder / "settings" / "dangling", "neu 2"},
                                                {folder / "settings" / "plain", "neu 3"}};
    const ReplaceResult result = replaceFiles(files);
    ASSERT_TRUE(result.ok()) << germanReason(result);
    EXPECT_TRUE(fs::is_symlink(folder / "settings" / "link"));
    EXPECT_TRUE(fs::is_symlink(folder / "settings" / "dangling"));
    EXPECT_EQ(readBytes(folder / "dotfiles" / "real"), "neu 1");
    EXPECT_EQ(readBytes(folder / "dotfiles" / "new"), "neu 2");
    EXPECT_EQ(readBytes(folder / "settings" / "plain"), "neu 3");
    // No temporary is left in the link targets' folder either.
    EXPECT_EQ(folderNames(folder / "dotfiles"), "new/real");
    EXPECT_EQ(folderNames(folder / "settings"), "dangling/link/plain");
    // For a plain file, replacedFile is the path itself.
    EXPECT_EQ(replacedFile(folder / "settings" / "plain"), folder / "settings" / "plain");
}

TEST(CreateFolders, MakesEveryMissingFolderAndAcceptsAnExistingOne) {
    TempFolder folder;
    EXPECT_FALSE(createFolders(folder / "a" / "b").failed());
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b"));
    // Calling it a second time on existing folders is no failure, but a file in the path is.
    EXPECT_FALSE(createFolders(folder / "a" / "b").failed());
    writeBytes(folder / "file", "x");
    EXPECT_TRUE(createFolders(folder / "file" / "c").failed());
}

// --- folder listings --------------------------------------------------------

TEST(ListFolder, FoldersAndFilesWithoutHiddenOnes) {
    TempFolder folder;
    // The literal is split before "e" because \x9Fe would be read as a single hex escape.
    for (const char* name : {"@ACE",
                             "Gr\xC3\xBC\xC3\x9F"
                             "e",
                             "Mod.1"})
        fs::create_directory(folder.path() / pathFromUtf8(name));
    writeBytes(folder / "readme", "x");
    // The leading dot makes the name hidden, and the expected list leaves it out.
    fs::create_directory(folder / ".versteckt");
    const FolderNames listed = listFolder(folder.path());
    ASSERT_TRUE(listed.ok());
    std::vector<std::string> names = listed.names;
    // The names are sorted first, so the test does not rely on the listing's order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"@ACE", "Grüße", "Mod.1", "readme"}));
}

TEST(ListFolder, EntriesMarkedHiddenOrSystemAreLeftOut) {
#ifndef _WIN32
    GTEST_SKIP() << "the hidden and system attributes are Windows' own";
#else
    TempFolder folder;
    for (const char* name : {"@Sichtbar", "@Versteckt", "@System"})
        fs::create_directory(folder / name);
    writeBytes(folder / "desktop", "x");
    ::SetFileAttributesW((folder / "@Versteckt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW((folder / "@System").c_str(), FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW((folder / "desktop").c_str(),
                         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    EXPECT_EQ(listFolder(folder.path()).names, (std::vector<std::string>{"@Sichtbar"}));
#endif
}

TEST(ListFolder, LinksCountAsWhatTheyLeadToAndBrokenOnesAreLeftOut) {
    POSIX_ONLY("symbolic links");
#ifndef _WIN32
    TempFolder folder;
    fs::create_directory(folder / "echt");
    fs::create_directory_symlink(folder / "echt", folder / "verweis");
    // A link to a folder is listed under its own name, while the broken link and the FIFO are left
    // out.
    fs::create_symlink(folder / "fehlt", folder / "kaputt");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::vector<std::string> names = listFolder(folder.path()).names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"echt", "verweis"}));
#endif
}

TEST(ListFolder, AMissingFolderOrAFileIsAFailureWithoutNames) {
    TempFolder folder;
    writeBytes(folder / "file", "x");
    // A missing folder gives Missing and a file gives NotFolder, each with no names.
    const FolderNames missing = listFolder(folder / "none");
    EXPECT_EQ(missing.error.kind, ErrorKind::Missing);
    EXPECT_TRUE(missing.names.empty());
    const FolderNames file = listFolder(folder / "file");
    EXPECT_EQ(file.error.kind, ErrorKind::NotFolder);
}

} // namespace
} // namespace platform
