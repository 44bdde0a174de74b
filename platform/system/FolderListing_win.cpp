// SPDX-License-Identifier: GPL-3.0-or-later
// The names in a folder on Windows: FindFirstFileExW and FindNextFileW over
// "folder\*", with hidden and system entries left out as Explorer does.

#include "platform/system/FolderListing.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

// Two passes: the first asks for the size including the terminating zero, the second fills it; a
// result of 1 (empty text) or 0 (failure) gives an empty string.
std::string utf8FromWide(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back(); // the terminating zero
    return utf8;
}

// Closes the search handle on every return of listFolder; copying is deleted, so it is closed only
// once.
class FindHandle {
  public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

bool isDotEntry(const wchar_t* name) {
    return (name[0] == L'.' && name[1] == L'\0') ||
           (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

} // namespace

FolderNames listFolder(const std::filesystem::path& folder) {
    FolderNames result;
    std::wstring base = folder.wstring();
    // A separator is added only where none ends the path: "C:\data" gives "C:\data\*", while "C:\"
    // gives "C:\*".
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/' && base.back() != L':')
        base += L'\\';
    const std::wstring pattern = base + L'*';

    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) {
        // Read before GetFileAttributesW, which may overwrite the last error.
        const DWORD code = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            result.error = systemError(ERROR_DIRECTORY); // a file, no folder
        // A drive root has no "." and "..": when empty, nothing matches at all.
        else if (code != ERROR_FILE_NOT_FOUND || attributes == INVALID_FILE_ATTRIBUTES)
            result.error = systemError(static_cast<int>(code));
        return result;
    }
    do {
        if (isDotEntry(data.cFileName))
            continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        // A link counts as what it leads to; a broken one is left out.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // The link is opened through its full path.
            const std::wstring full = base + data.cFileName;
            HANDLE target =
                ::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            // CreateFileW follows the reparse point to its target, and FILE_FLAG_BACKUP_SEMANTICS
            // lets it open folders too; if the target cannot be opened, the entry is skipped.
            if (target == INVALID_HANDLE_VALUE)
                continue;
            ::CloseHandle(target);
        }
        result.names.push_back(utf8FromWide(data.cFileName));
    } while (::FindNextFileW(find.get(), &data));

    // The loop ends when FindNextFileW fails; only ERROR_NO_MORE_FILES is the normal end, and any
    // other code drops the names read so far.
    const DWORD code = ::GetLastError();
    if (code != ERROR_NO_MORE_FILES) {
        result.names.clear();
        result.error = systemError(static_cast<int>(code));
    }
    return result;
}

} // namespace platform
