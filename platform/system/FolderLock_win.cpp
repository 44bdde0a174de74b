// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock on Windows: LockFileEx on one byte of the lock file far
// beyond its content, so the content (the holder's name) stays readable.
// Windows releases the locks of a process when it ends.
#include "platform/system/FolderLockSteps_p.h"

#include "platform/system/Paths.h"

#include <windows.h>

namespace platform {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The locked byte: at 4 GiB, where no holder's name reaches.
OVERLAPPED lockedByte() {
    OVERLAPPED at{};
    at.Offset = 0;
    // OffsetHigh holds the upper 32 bits of the offset, so high 1 and low 0 give byte
    // 4,294,967,296. LockFileEx may lock bytes past the end of a file, so the file never has to
    // grow that far.
    at.OffsetHigh = 1;
    return at;
}

} // namespace

detail::LockStep detail::openLockFile(const std::filesystem::path& file, std::intptr_t& handle,
                                      SystemError& error) {
    // Shared for deleting, so that a holder can remove the name while others
    // wait on the file.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // OPEN_ALWAYS creates the file when it is missing, and the hidden attribute only applies then.
    // Write access lets markLockHolder replace the content.
    HANDLE opened = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    // If read-write is refused, an existing file is opened for reading only, which is still enough
    // for an exclusive LockFileEx. markLockHolder's write then fails and leaves the old content.
    if (opened == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        opened = ::CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        // The code is taken now because GetFileAttributesW below overwrites the last error.
        const DWORD code = ::GetLastError();
        // A removed lock file that is still open elsewhere refuses every
        // opening until its last holder closes it.
        if (code == ERROR_ACCESS_DENIED &&
            ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
            ::GetLastError() == ERROR_ACCESS_DENIED)
            return LockStep::Busy;
        error = systemError(static_cast<int>(code));
        return LockStep::Failed;
    }
    // The caller owns the handle from here and gives it back through closeLockFile.
    handle = reinterpret_cast<std::intptr_t>(opened);
    return LockStep::Done;
}

detail::LockStep detail::tryLockFile(std::intptr_t handle, SystemError& error) {
    OVERLAPPED at = lockedByte();
    // With LOCKFILE_FAIL_IMMEDIATELY the call never waits. The arguments 0, 1, 0 lock a range one
    // byte long at lockedByte's offset.
    if (::LockFileEx(handleOf(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &at))
        return LockStep::Done;
    const DWORD code = ::GetLastError();
    // Both codes mean another handle holds the byte, so the caller gets Busy and may try again.
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        return LockStep::Busy;
    error = systemError(static_cast<int>(code));
    return LockStep::Failed;
}

bool detail::isLockFileAt(std::intptr_t handle, const std::filesystem::path& file) {
    // The two files are the same when volume serial and both halves of the file index match. This
    // tells whether the name still leads to the locked file or was removed and made anew.
    BY_HANDLE_FILE_INFORMATION locked{}, named{};
    if (!::GetFileInformationByHandle(handleOf(handle), &locked))
        return false;
    // Access 0 asks for no read or write rights, only enough to query the file's information.
    HANDLE other =
        ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing name gives false, and so does a name still pending deletion, which refuses any
    // opening.
    if (other == INVALID_HANDLE_VALUE)
        return false;
    const bool known = ::GetFileInformationByHandle(other, &named);
    ::CloseHandle(other);
    return known && locked.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           locked.nFileIndexHigh == named.nFileIndexHigh &&
           locked.nFileIndexLow == named.nFileIndexLow;
}

// Failure is ignored. Because every opening shares deletion, the name can go while others still
// hold the file, though it lingers until the last handle closes.
void detail::removeLockFile(const std::filesystem::path& file) noexcept {
    ::DeleteFileW(file.c_str());
}

void detail::closeLockFile(std::intptr_t handle) noexcept {
    // UnlockFileEx needs exactly the offset and length that were locked. Its result is ignored
    // because the handle may hold no lock, and closing releases any lock anyway.
    OVERLAPPED at = lockedByte();
    (void)::UnlockFileEx(handleOf(handle), 0, 1, 0, &at);
    ::CloseHandle(handleOf(handle));
}

namespace {

// This program and process as the holder names itself: "sarnhold, Prozess 1234".
std::string holderName() {
    wchar_t module[MAX_PATH];
    // GetModuleFileNameW returns MAX_PATH when it cuts the path short. That case, like 0 on
    // failure, leaves the name empty and only the process part.
    const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::string name;
    if (length > 0 && length < MAX_PATH)
        name = utf8FromPath(std::filesystem::path(std::wstring(module, length)).stem());
    return (name.empty() ? std::string() : name + ", ") + "Prozess " +
           std::to_string(::GetCurrentProcessId());
}

} // namespace

// The holder's name is the lock file's content.
void detail::markLockHolder(std::intptr_t handle) noexcept {
    std::string text;
    try {
        // holderName may throw while building strings; this function is noexcept, so it then
        // writes nothing.
        text = holderName();
    } catch (...) {
        return;
    }
    const HANDLE file = handleOf(handle);
    // Writing starts at the front. SetEndOfFile then cuts off any longer earlier name: after
    // "abcdef", writing "xyz" without it would leave "xyzdef".
    if (::SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return;
    DWORD written = 0;
    if (::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        (void)::SetEndOfFile(file);
}

std::string detail::readLockHolder(std::intptr_t handle) {
    const HANDLE file = handleOf(handle);
    // At most 200 bytes are read, so longer content comes back cut. The read stays far below the
    // locked byte and is not refused by another holder's lock.
    char buffer[200];
    DWORD got = 0;
    // A failed seek or read gives an empty string, the same as an empty file.
    if (::SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
        return {};
    return std::string(buffer, got);
}

std::string detail::readLockHolderAt(const std::filesystem::path& file) {
    // Read-only with full sharing, so this opening never stops the holder from writing or
    // deleting; an unopenable file gives an empty holder.
    HANDLE opened =
        ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return {};
    std::string holder;
    try {
        holder = readLockHolder(reinterpret_cast<std::intptr_t>(opened));
    } catch (...) {
        ::CloseHandle(opened);
        throw;
    }
    ::CloseHandle(opened);
    return holder;
}

detail::LockStep detail::createExclusive(const std::filesystem::path& file,
                                         std::string_view content, SystemError& error) {
    // CREATE_NEW fails when the name exists, and that failure counts as Busy, not an error.
    HANDLE made = ::CreateFileW(file.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
            return LockStep::Busy;
        error = systemError(static_cast<int>(code));
        return LockStep::Failed;
    }
    DWORD written = 0;
    // A short write counts as failure, the same as a failed call.
    const bool ok = ::WriteFile(made, content.data(), static_cast<DWORD>(content.size()), &written,
                                nullptr) &&
                    written == content.size();
    // Taken before CloseHandle, which may change the last error.
    const DWORD code = ::GetLastError();
    ::CloseHandle(made);
    if (!ok) {
        ::DeleteFileW(file.c_str());
        error = systemError(static_cast<int>(code));
        return LockStep::Failed;
    }
    return LockStep::Done;
}

std::uint64_t detail::thisProcess() noexcept {
    return ::GetCurrentProcessId();
}

const std::string& detail::thisMachine() {
    // Computed once and then kept for the process. Only ASCII letters, digits and '-' are kept,
    // others become '-', and at most 63 characters are used: "PC_Büro" gives "PC-B-ro".
    static const std::string machine = [] {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
        std::string kept;
        if (::GetComputerNameW(name, &length))
            for (DWORD i = 0; i < length && kept.size() < 63; ++i) {
                const wchar_t c = name[i];
                const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                                   (c >= L'0' && c <= L'9') || c == L'-';
                kept += plain ? static_cast<char>(c) : '-';
            }
        // A failed query or an empty name falls back to a fixed name.
        return kept.empty() ? std::string("rechner") : kept;
    }();
    return machine;
}

std::string detail::thisProgram() {
    wchar_t module[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    // A failed or truncated module path gives an empty name.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return utf8FromPath(std::filesystem::path(std::wstring(module, length)).stem());
}

bool detail::processGone(std::uint64_t process) noexcept {
    // Windows process ids are 32-bit and never 0, so such values are not reported as gone.
    if (process == 0 || process > 0xFFFFFFFFu)
        return false;
    HANDLE opened = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                  static_cast<DWORD>(process));
    if (opened == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    // A zero timeout only checks: the handle is signalled when the process has ended, even if
    // others still keep it open.
    const bool ended = ::WaitForSingleObject(opened, 0) == WAIT_OBJECT_0;
    ::CloseHandle(opened);
    return ended;
}

} // namespace platform
