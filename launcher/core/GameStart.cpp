#include "launcher/core/GameStart.h"

namespace launcher {

std::string buildStartCommand(const std::string& gamePath, const std::vector<LauncherEntry>&,
                              const std::vector<LauncherEntry>&) {
    return gamePath;
}
Status startProgram(const std::string&, int) {
    return {"nicht gebaut"};
}
std::vector<std::string> splitArguments(std::string_view) {
    return {};
}
StartOutcome startGame(const std::filesystem::path&, const LauncherSettings&, const ProgramStart&) {
    return {StartStep::Start, "nicht gebaut", {}};
}

} // namespace launcher
