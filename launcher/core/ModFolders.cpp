#include "launcher/core/ModFolders.h"

namespace launcher {

Result<std::vector<std::string>> listFolder(const std::string&) {
    return {};
}
ModSearchOutcome findModFolders(std::vector<LauncherEntry>&, const FolderChoice&,
                                const FolderListing&) {
    return {};
}

} // namespace launcher
