// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the game: writes the arguments it received, one per line,
// and on POSIX systems the descriptors it inherited beyond 0, 1 and 2 and
// whether it leads a session of its own, to the file named by RECORDER_OUT;
// on Windows the window state it was started with to RECORDER_STARTUP; and
// the folder it was started in (UTF-8) to RECORDER_FOLDER, when that is set.
// The file appears whole, under its name, only once everything is in it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <vector>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
// The arguments as UTF-8, as the C runtime splits the wide command line; the
// narrow ones would be in the ANSI code page.
std::vector<std::string> arguments(int argc, wchar_t** argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        const int length =
            ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(length), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), length, nullptr, nullptr);
        argument.pop_back();
        out.push_back(argument);
    }
    return out;
}

int wmain(int argc, wchar_t** argv) {
    const char* out = std::getenv("RECORDER_OUT");
    if (!out)
        return 2;
    std::string text;
    for (const std::string& argument : arguments(argc, argv))
        text += argument + "\n";
    // The window state the starter imposed, if any, to RECORDER_STARTUP:
    // what Windows gives the program's first ShowWindow.
    if (const char* startup = std::getenv("RECORDER_STARTUP")) {
        STARTUPINFOW info{};
        info.cb = sizeof info;
        ::GetStartupInfoW(&info);
        const std::string state =
            (info.dwFlags & STARTF_USESHOWWINDOW) ? std::to_string(info.wShowWindow) : "none";
        if (std::FILE* file = std::fopen(startup, "wb")) {
            std::fwrite(state.data(), 1, state.size(), file);
            std::fclose(file);
        }
    }
#else
int main(int argc, char** argv) {
    const char* out = std::getenv("RECORDER_OUT");
    if (!out)
        return 2;
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += std::string(argv[i]) + "\n";
    // Looked at before this program opens anything itself.
    std::string inherited;
    for (int fd = 3; fd < 1024; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            inherited += " " + std::to_string(fd);
    text += "fds:" + inherited + "\n";
    // The caller's session, from RECORDER_SESSION, is not the program's.
    const char* callers = std::getenv("RECORDER_SESSION");
    const bool shared = callers && std::to_string(::getsid(0)) == callers;
    text += shared ? "session: shared\n" : "session: own\n";
#endif
    // Written before the arguments, so it is there once they are.
    if (const char* where = std::getenv("RECORDER_FOLDER"); where && *where) {
        std::error_code failed;
        const std::u8string folder = std::filesystem::current_path(failed).u8string();
        if (std::FILE* file = std::fopen(where, "wb")) {
            std::fwrite(folder.data(), 1, folder.size(), file);
            std::fclose(file);
        }
    }
    const std::string part = std::string(out) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return 3;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return std::rename(part.c_str(), out) == 0 ? 0 : 4;
}
