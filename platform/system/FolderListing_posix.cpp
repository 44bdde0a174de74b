// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FolderListing.h"

#include <cerrno>
#include <memory>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Deleter that closes the directory stream on every way out of listFolder, including a bad_alloc
// thrown from inside the loop.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

FolderNames listFolder(const std::filesystem::path& folder) {
    FolderNames result;
    try {
        std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
        if (!dir) {
            result.error = lastSystemError();
            return result;
        }
        for (;;) {
            // readdir returns null both at the end of the folder and on failure, so errno is
            // cleared first; a nonzero errno afterwards means a real failure, and the names read
            // so far are dropped.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0) {
                    result.names.clear();
                    result.error = lastSystemError();
                }
                return result;
            }
            if (entry->d_name[0] == '.')
                continue; // hidden, and "." and ".."
            bool wanted = entry->d_type == DT_DIR || entry->d_type == DT_REG;
            // DT_UNKNOWN comes from file systems that do not fill d_type; fstatat with flags 0
            // follows a link, so a link to a folder counts as a folder, and a broken link makes
            // the call fail.
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                // A link counts as what it leads to; a broken link is left out.
                struct stat info {};
                wanted = ::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) == 0 &&
                         (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode));
            }
            if (wanted)
                result.names.emplace_back(entry->d_name);
        }
    } catch (const std::bad_alloc&) {
        // The caller gets either the whole list or an error, never part of a list.
        result.names.clear();
        result.error = {ErrorKind::OutOfMemory, ENOMEM};
    }
    return result;
}

} // namespace platform
