#pragma once
// The makers' web pages that the launcher's menu "weitere Produkte" opens.
// They stand here together so a moved page is changed in one place.

namespace sarnhold::webpages {

// The board of the makers' forum where Kelvoran is discussed.
inline constexpr const char* kForumBoard = "https://forum.kelvoran-gruppe.de/viewforum.php?f=14";
// The forum topic page of Taldrun and Vellmark; both menu entries open it.
inline constexpr const char* kForumTopic = "https://forum.kelvoran-gruppe.de/viewtopic.php?t=212";
// The home page of the makers' clan.
inline constexpr const char* kClanHome = "https://www.kelvoran-gruppe.de/";

} // namespace sarnhold::webpages
