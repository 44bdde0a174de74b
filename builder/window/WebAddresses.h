#pragma once
// Every web page the builder opens, kept together so a moved page is mended in
// one place.

namespace vellmark {

// The makers' online help board, opened by "&Hilfe online" (F1).
inline constexpr const char* kHelpForumAddress = "https://forum.kelvoran.de/hilfe-online/";

} // namespace vellmark
