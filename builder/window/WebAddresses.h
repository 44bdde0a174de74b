#pragma once
// Every web page the builder opens, kept together so a moved page is mended in
// one place.

namespace vellmark {

// The online help board of the makers' forum, opened by "&Hilfe online" (F1).
inline constexpr const char* kHelpForumAddress =
    "https://forum.kelvoran-gruppe.de/viewforum.php?f=9";

} // namespace vellmark
