// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/MissionFiles.h"

#include "builder/core/Description.h"

namespace builder {

// Interim: one file, through the description file's guarded replace.
Status replaceMissionFiles(std::span<const MissionFileChange> files) {
    for (const MissionFileChange& f : files)
        if (f.newBytes != f.readBytes)
            return replaceDescriptionFile(f.file, f.readBytes, f.newBytes);
    return {};
}

} // namespace builder

namespace builder {

// Interim until the include lookup lands: nothing is found.
IncludedFile readIncludedFile(const std::filesystem::path&, std::string_view,
                              std::string_view written) {
    IncludedFile f;
    f.name = std::string(written);
    return f;
}

} // namespace builder
