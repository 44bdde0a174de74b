#include "platform/system/FileReplace.h"

#include "platform/system/FileReplaceSteps_p.h"

#include <new>
#include <system_error>
#include <vector>

namespace platform {

ReplaceResult replaceFiles(std::span<const FileReplacement> files) {
    using detail::failedReplace;
    try {
        std::vector<detail::KeptProperties> kept(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (std::optional<ReplaceResult> blocked =
                    detail::checkTarget(i, files[i].target, kept[i]))
                return *blocked;

        std::vector<detail::PendingFile> pending(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (const SystemError error =
                    pending[i].write(files[i].target, files[i].bytes, kept[i]);
                error.failed())
                return failedReplace(ReplaceProblem::WriteFailed, i, files[i].target, error);

        // The contents are on the drive; a rename is atomic, so after a power
        // cut each target is its old or its new file, whole.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (const SystemError error = pending[i].rename(files[i].target); error.failed())
                return failedReplace(ReplaceProblem::RenameFailed, i, files[i].target, error);
        return {};
    } catch (const std::bad_alloc&) {
        return {ReplaceProblem::WriteFailed,
                0,
                {},
                systemError(std::make_error_code(std::errc::not_enough_memory))};
    }
}

ReplaceResult checkReplaceable(const std::filesystem::path& target) {
    detail::KeptProperties kept;
    if (std::optional<ReplaceResult> blocked = detail::checkTarget(0, target, kept))
        return *blocked;
    return {};
}

ReplaceResult replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    const FileReplacement file{target, bytes};
    return replaceFiles(std::span<const FileReplacement>(&file, 1));
}

std::string germanReason(const ReplaceResult& result) {
    switch (result.problem) {
    case ReplaceProblem::None:
        return "Kein Fehler";
    case ReplaceProblem::FolderInPlace:
        return "An ihrer Stelle liegt ein Ordner";
    case ReplaceProblem::ReadOnlyFile:
        return "Die Datei ist schreibgeschützt";
    case ReplaceProblem::FolderNotWritable:
        if (result.error.kind == ErrorKind::ReadOnlyFileSystem)
            return germanReason(result.error);
        return "Zugriff verweigert (keine Schreibberechtigung im Ordner)";
    case ReplaceProblem::FolderMissing:
        return "Der Ordner existiert nicht (mehr)";
    case ReplaceProblem::CheckFailed:
    case ReplaceProblem::WriteFailed:
    case ReplaceProblem::RenameFailed:
        break;
    }
    return germanReason(result.error);
}

SystemError createFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return systemError(ec);
}

} // namespace platform
