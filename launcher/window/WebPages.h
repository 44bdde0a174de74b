// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The makers' web pages that the launcher's menu "weitere Produkte" opens: the
// addresses set when the program was built (cmake/WebAddresses.cmake), or else
// the sections about them in the German help page that ships with sarnhold.
// Each is empty when no address is set and the help page is missing.

#include "platform/window/HelpPage.h"

#include "kelvoran_build_settings.h"

#include <QString>

namespace sarnhold::webpages {

inline constexpr const char* kProgram = "sarnhold";

// The board of the makers' forum where Kelvoran is discussed.
inline QString forumBoard() {
    return platform::webOrHelpAddress(KELVORAN_FORUM_URL, QString::fromLatin1(kProgram),
                                      QStringLiteral("kelvoran"));
}
// The forum topic page of Taldrun and Vellmark; both menu entries open it.
inline QString forumTopic() {
    return platform::webOrHelpAddress(KELVORAN_TOPIC_URL, QString::fromLatin1(kProgram),
                                      QStringLiteral("taldrun-und-vellmark"));
}
// The home page of the makers' clan.
inline QString clanHome() {
    return platform::webOrHelpAddress(KELVORAN_CLAN_URL, QString::fromLatin1(kProgram),
                                      QStringLiteral("clan"));
}

} // namespace sarnhold::webpages
