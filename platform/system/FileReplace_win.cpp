// Replacing files on Windows: each new content goes to a file beside its
// target (CreateFileW, WriteFile, FlushFileBuffers), and only when all are
// complete does each take its target's name (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). All in binary.

#include "platform/system/FileReplace.h"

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

ReplaceResult failed(ReplaceProblem problem, std::size_t index, const FileReplacement& file,
                     SystemError error = {}) {
    return {problem, index, file.target, error};
}

// A name beside the target that no other writer is likely to pick.
std::filesystem::path temporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = target;
    name += L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(++counter) +
            L".tmp";
    return name;
}

// The attributes a new file takes over from the one it replaces.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What stands in the way of replacing one target, if anything. `attributes`
// gets the old file's attributes, so the new file keeps them.
std::optional<ReplaceResult> check(std::size_t index, const FileReplacement& file,
                                   std::optional<DWORD>& attributes) {
    const std::filesystem::path folder = folderOf(file.target);
    const DWORD folderAttributes = ::GetFileAttributesW(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        return failed(missing ? ReplaceProblem::FolderMissing : ReplaceProblem::CheckFailed, index,
                      file, systemError(static_cast<int>(code)));
    }
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return failed(ReplaceProblem::CheckFailed, index, file, systemError(ERROR_DIRECTORY));

    const DWORD old = ::GetFileAttributesW(file.target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES) {
        if (old & FILE_ATTRIBUTE_DIRECTORY)
            return failed(ReplaceProblem::FolderInPlace, index, file,
                          systemError(ERROR_DIRECTORY_NOT_SUPPORTED));
        if (old & FILE_ATTRIBUTE_READONLY)
            return failed(ReplaceProblem::ReadOnlyFile, index, file,
                          systemError(ERROR_ACCESS_DENIED));
        // Taking the name needs the right to delete the old file, and no other
        // program may hold it open without sharing it.
        HANDLE handle = ::CreateFileW(file.target.c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const SystemError error = lastSystemError();
            return failed(error.kind == ErrorKind::NoPermission ? ReplaceProblem::ReadOnlyFile
                                                                : ReplaceProblem::CheckFailed,
                          index, file, error);
        }
        ::CloseHandle(handle);
        attributes = old & keptAttributes;
    } else if (const DWORD code = ::GetLastError();
               code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
        return failed(ReplaceProblem::CheckFailed, index, file,
                      systemError(static_cast<int>(code)));
    }

    // Whether the folder takes a new file: one that vanishes as it is closed.
    const std::filesystem::path probe = temporaryName(file.target);
    HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failed(ReplaceProblem::FolderNotWritable, index, file, lastSystemError());
    ::CloseHandle(handle);
    return std::nullopt;
}

// The complete new content beside its target, removed again unless renamed.
struct PendingFile {
    std::filesystem::path temporary;

    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() {
        if (!temporary.empty())
            ::DeleteFileW(temporary.c_str());
    }

    // 0 or the error number.
    DWORD write(const FileReplacement& file, std::optional<DWORD> attributes) {
        HANDLE handle = INVALID_HANDLE_VALUE;
        for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
            std::filesystem::path name = temporaryName(file.target);
            handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                temporary = std::move(name);
            else if (const DWORD code = ::GetLastError();
                     code != ERROR_FILE_EXISTS || attempt >= 100)
                return code;
        }
        DWORD error = 0;
        std::string_view rest = file.bytes;
        while (!rest.empty() && error == 0) {
            const DWORD chunk =
                rest.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest.size());
            DWORD written = 0;
            if (!::WriteFile(handle, rest.data(), chunk, &written, nullptr))
                error = ::GetLastError();
            else
                rest.remove_prefix(written);
        }
        if (error == 0 && !::FlushFileBuffers(handle))
            error = ::GetLastError();
        if (!::CloseHandle(handle) && error == 0)
            error = ::GetLastError();
        if (error == 0 && attributes && *attributes != 0)
            (void)::SetFileAttributesW(temporary.c_str(), *attributes); // best effort
        return error;
    }

    // 0 or the error number.
    DWORD rename(const std::filesystem::path& target) {
        if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return ::GetLastError();
        temporary.clear();
        return 0;
    }
};

} // namespace

ReplaceResult checkReplaceable(const std::filesystem::path& target) {
    std::optional<DWORD> attributes;
    if (std::optional<ReplaceResult> blocked = check(0, FileReplacement{target, {}}, attributes))
        return *blocked;
    return {};
}

ReplaceResult replaceFiles(std::span<const FileReplacement> files) {
    try {
        std::vector<std::optional<DWORD>> attributes(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (std::optional<ReplaceResult> blocked = check(i, files[i], attributes[i]))
                return *blocked;

        std::vector<PendingFile> pending(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (const DWORD error = pending[i].write(files[i], attributes[i]); error != 0)
                return failed(ReplaceProblem::WriteFailed, i, files[i],
                              systemError(static_cast<int>(error)));

        for (std::size_t i = 0; i < files.size(); ++i)
            if (const DWORD error = pending[i].rename(files[i].target); error != 0)
                return failed(ReplaceProblem::RenameFailed, i, files[i],
                              systemError(static_cast<int>(error)));
        return {};
    } catch (const std::bad_alloc&) {
        return {
            ReplaceProblem::WriteFailed, 0, {}, {ErrorKind::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY}};
    }
}

} // namespace platform
