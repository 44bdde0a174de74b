#include "platform/system/FileReplace.h"

namespace platform {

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
