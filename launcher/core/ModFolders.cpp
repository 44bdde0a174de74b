#include "launcher/core/ModFolders.h"

#include "launcher/core/Text.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace launcher {

namespace {

using detail::germanQuoted;
using detail::reason;

// Capital letter for `cp` as Windows folds names on its usual file system,
// for the scripts a folder name is likely to use; other characters stay.
char32_t upper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z')
        return cp - 0x20;
    if (cp < 0xE0)
        return cp;
    if (cp <= 0xFE)
        return cp == 0xF7 ? cp : cp - 0x20;
    if (cp == 0xFF)
        return 0x178;
    if (cp >= 0x100 && cp <= 0x17F) {
        // Latin Extended-A pairs capital and small letter, the capital first;
        // between U+0139 and U+0148 and from U+0179 on the pairs start one later.
        if (cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F)
            return cp;
        const bool shifted = (cp >= 0x139 && cp <= 0x148) || cp >= 0x179;
        return ((cp % 2 == 1) != shifted) ? cp - 1 : cp;
    }
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2)
        return cp - 0x20;
    if (cp == 0x3C2)
        return 0x3A3;
    if (cp >= 0x430 && cp <= 0x44F)
        return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F)
        return cp - 0x50;
    return cp;
}

// Case-insensitive order; names that differ only in case (possible here, not
// on Windows) keep a fixed order by their bytes.
bool listedBefore(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t si = i, sj = j;
        auto ca = detail::decodeOne(a, i);
        auto cb = detail::decodeOne(b, j);
        // A byte that is no UTF-8 sorts by its own value, after every character.
        const char32_t ua = ca ? upper(*ca) : 0x110000 + static_cast<unsigned char>(a[si]);
        const char32_t ub = cb ? upper(*cb) : 0x110000 + static_cast<unsigned char>(b[sj]);
        if (ua != ub)
            return ua < ub;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    return a < b;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

Result<std::vector<std::string>> listFolder(const std::string& folder) {
    Result<std::vector<std::string>> result;
    try {
        std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
        if (!dir) {
            result.error = "Der Ordner " + germanQuoted(folder) +
                           " konnte nicht gelesen werden: " + reason(errno);
            return result;
        }
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0) {
                    result.value.clear();
                    result.error = "Der Ordner " + germanQuoted(folder) +
                                   " konnte nicht gelesen werden: " + reason(errno);
                    return result;
                }
                break;
            }
            std::string name = entry->d_name;
            if (name.empty() || name.front() == '.')
                continue; // hidden, and "." and ".."
            bool wanted = entry->d_type == DT_DIR || entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                // A link counts as what it leads to; a broken link is left out.
                struct stat info {};
                wanted = ::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) == 0 &&
                         (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode));
            }
            if (wanted)
                result.value.push_back(std::move(name));
        }
        std::sort(result.value.begin(), result.value.end(), listedBefore);
    } catch (const std::exception&) {
        result.value.clear();
        result.error = "Der Ordner " + germanQuoted(folder) +
                       " konnte nicht gelesen werden: Es fehlt an Arbeitsspeicher.";
    }
    return result;
}

ModSearchOutcome findModFolders(std::vector<LauncherEntry>& modFolders, const FolderChoice& choose,
                                const FolderListing& list) {
    ModSearchOutcome outcome;
    try {
        const std::string folder = choose ? choose() : std::string();
        if (folder.empty())
            return outcome; // cancelled
        Result<std::vector<std::string>> names = list ? list(folder) : listFolder(folder);
        if (!names.ok()) {
            outcome.error = std::move(names.error);
            return outcome;
        }
        for (const std::string& name : names.value) {
            if (name.empty() || name.find('.') != std::string::npos)
                continue;
            if (!isStorableText(name)) {
                outcome.skipped.push_back(name);
                continue;
            }
            if (addListEntry(modFolders, name) == AddResult::Added)
                ++outcome.added;
        }
    } catch (...) {
        outcome.error =
            "Die Suche nach Modordnern ist fehlgeschlagen: Es fehlt an Arbeitsspeicher.";
    }
    return outcome;
}

} // namespace launcher
