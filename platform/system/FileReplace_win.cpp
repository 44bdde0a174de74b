// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing files on Windows: each new content goes to a file beside its
// target (CreateFileW, WriteFile), all are flushed (FlushFileBuffers), and
// only then does each take its target's name (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). All in binary.

#include "platform/system/FileReplaceSteps_p.h"
#include "platform/system/FolderLockSteps_p.h"

#include <windows.h>

// Newer than the headers of some compilers.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

#include <atomic>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
}

using detail::failedReplace;

// A name beside the target that no other writer is likely to pick, of the
// pattern that marks the files of an unfinished replacement. The process
// number, the machine and a count make it this replacement's own, and tell
// whether its writer is gone.
std::filesystem::path temporaryName(const std::filesystem::path& target,
                                    std::string_view prefix = replaceTemporaryPrefix) {
    static std::atomic<unsigned> counter{0};
    const std::wstring wide(prefix.begin(), prefix.end());
    const std::string tag = detail::writerTag(); // letters, digits, '-' and '@' only
    return folderOf(target) /
           (wide + std::wstring(tag.begin(), tag.end()) + L"." + std::to_wstring(++counter));
}

// The attributes a new file takes over from the one it replaces.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

// The old file's kept attributes go to the new file.
std::optional<ReplaceResult> detail::checkTarget(std::size_t index,
                                                 const std::filesystem::path& target,
                                                 KeptProperties& attributes) {
    const std::filesystem::path folder = folderOf(target);
    const DWORD folderAttributes = ::GetFileAttributesW(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        return failedReplace(missing ? ReplaceProblem::FolderMissing : ReplaceProblem::CheckFailed,
                             index, target, systemError(static_cast<int>(code)));
    }
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return failedReplace(ReplaceProblem::CheckFailed, index, target,
                             systemError(ERROR_DIRECTORY));

    const DWORD old = ::GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES) {
        if (old & FILE_ATTRIBUTE_DIRECTORY)
            return failedReplace(ReplaceProblem::FolderInPlace, index, target,
                                 systemError(ERROR_DIRECTORY_NOT_SUPPORTED));
        if (old & FILE_ATTRIBUTE_READONLY)
            return failedReplace(ReplaceProblem::ReadOnlyFile, index, target,
                                 systemError(ERROR_ACCESS_DENIED));
        // Taking the name needs the right to delete the old file, and no other
        // program may hold it open without sharing it.
        HANDLE handle = ::CreateFileW(target.c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const SystemError error = lastSystemError();
            return failedReplace(error.kind == ErrorKind::NoPermission
                                     ? ReplaceProblem::ReadOnlyFile
                                     : ReplaceProblem::CheckFailed,
                                 index, target, error);
        }
        ::CloseHandle(handle);
        attributes = old & keptAttributes;
    } else if (const DWORD code = ::GetLastError();
               code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
        return failedReplace(ReplaceProblem::CheckFailed, index, target,
                             systemError(static_cast<int>(code)));
    }

    // Whether the folder takes a new file: one that vanishes as it is closed.
    const std::filesystem::path probe = temporaryName(target);
    HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failedReplace(ReplaceProblem::FolderNotWritable, index, target, lastSystemError());
    ::CloseHandle(handle);
    return std::nullopt;
}

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Writes all bytes; 0 or the error code.
DWORD writeAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk =
            bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr))
            return ::GetLastError();
        bytes.remove_prefix(written);
    }
    return 0;
}

} // namespace

void detail::PendingFile::close() noexcept {
    if (m_handle != -1)
        ::CloseHandle(handleOf(m_handle));
    m_handle = -1;
}

detail::PendingFile::~PendingFile() {
    close();
    if (!m_temporary.empty())
        ::DeleteFileW(m_temporary.c_str());
}

SystemError detail::PendingFile::write(const std::filesystem::path& target, std::string_view bytes,
                                       const KeptProperties& attributes, std::string_view prefix) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
        std::filesystem::path name = temporaryName(target, prefix);
        handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            m_temporary = std::move(name);
        else if (const DWORD code = ::GetLastError(); code != ERROR_FILE_EXISTS || attempt >= 100)
            return systemError(static_cast<int>(code));
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    if (attributes && *attributes != 0) {
        // Best effort; zero times leave the file's times as they are.
        FILE_BASIC_INFO info{};
        info.FileAttributes = *attributes;
        (void)::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info);
    }
    return systemError(static_cast<int>(writeAll(handle, bytes)));
}

SystemError detail::PendingFile::flush() {
    const HANDLE handle = handleOf(m_handle);
    m_handle = -1;
    DWORD error = ::FlushFileBuffers(handle) ? 0 : ::GetLastError();
    if (!::CloseHandle(handle) && error == 0)
        error = ::GetLastError();
    return systemError(static_cast<int>(error));
}

SystemError detail::PendingFile::rename(const std::filesystem::path& target) {
    if (!::MoveFileExW(m_temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastSystemError();
    m_temporary.clear();
    return {};
}

// Renames are written through (MOVEFILE_WRITE_THROUGH) and new files are
// flushed by handle; flushing the folder's own handle as well is done where
// the file system allows it, and is no failure where it does not.
SystemError detail::flushFolder(const std::filesystem::path& folder) {
    HANDLE handle = ::CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        (void)::FlushFileBuffers(handle);
        ::CloseHandle(handle);
    }
    return {};
}

SystemError detail::renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastSystemError();
    return {};
}

SystemError detail::removeFile(const std::filesystem::path& file) {
    if (::DeleteFileW(file.c_str()))
        return {};
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return {};
    return systemError(static_cast<int>(code));
}

} // namespace platform
