// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one web page the builder opens: the online help set when the program was
// built (cmake/WebAddresses.cmake), otherwise the German help page that ships
// with vellmark.

#include "platform/window/HelpPage.h"

#include "kelvoran_build_settings.h"

#include <QString>

namespace vellmark {

inline constexpr const char* kProgram = "vellmark";

// What "&Hilfe online" (F1) opens; empty when no address is set and the help
// page is missing.
inline QString helpAddress() {
    return platform::webOrHelpAddress(KELVORAN_HELP_URL, QString::fromLatin1(kProgram));
}

} // namespace vellmark
