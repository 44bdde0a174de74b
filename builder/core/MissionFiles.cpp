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
