// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the launcher's window tests: a temporary settings folder with
// the settings files written byte for byte, and reading them back.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sarnhold::testing {

// Types `text` key by key into `widget`, letters outside ASCII included.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Lines joined and each ended by CR LF, as the settings files hold them.
inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

class SettingsFolder {
  public:
    SettingsFolder() { EXPECT_TRUE(dir_.isValid()); }

    std::filesystem::path path() const { return dir_.path().toStdString(); }
    std::filesystem::path file(std::string_view name) const { return path() / name; }

    void write(std::string_view name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string read(std::string_view name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Writes a list file and its marks file: `marks` holds "1" or "0" per entry.
    void writeList(std::string_view listName, std::string_view header, std::string_view marksName,
                   std::string_view marksHeader, const std::vector<std::string>& entries,
                   const std::vector<std::string>& marks) const {
        std::vector<std::string> listLines{std::string(header)};
        listLines.insert(listLines.end(), entries.begin(), entries.end());
        std::vector<std::string> markLines{std::string(marksHeader)};
        markLines.insert(markLines.end(), marks.begin(), marks.end());
        write(listName, crlfLines(listLines));
        write(marksName, crlfLines(markLines));
    }

    // Copies the files of tests/data/<fixture> into the folder.
    void copyFixture(std::string_view fixture) const {
        const std::filesystem::path from =
            std::filesystem::path(LAUNCHER_WINDOW_TEST_DATA) / fixture;
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(entry.path(), path() / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

  private:
    QTemporaryDir dir_;
};

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A home folder of its own (HOME points to it while the object lives), with
// Steam installed as Steam leaves it: its own library in the hidden
// ~/.local/share/Steam, and a second library elsewhere that holds ArmA 3.
// PATH holds only a folder with a program "steam" when `withSteamProgram`.
class FakeSteamHome {
  public:
    explicit FakeSteamHome(bool withArma = true, bool withSteamProgram = true)
        : home_(QDir(dir_.path()).filePath("home")),
          library_(QDir(dir_.path()).filePath("Spiele/SteamLibrary")),
          bin_(QDir(dir_.path()).filePath("bin")), homeVariable_("HOME", home_.toUtf8()),
          pathVariable_("PATH", bin_.toUtf8()) {
        const QString steam = home_ + "/.local/share/Steam";
        QDir().mkpath(steam + "/steamapps");
        QDir().mkpath(library_ + "/steamapps");
        QDir().mkpath(bin_);
        write(steam + "/steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.toUtf8() +
                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library_.toUtf8() + "\"\n\t}\n}\n");
        if (withArma) {
            QDir().mkpath(armaFolder());
            write(library_ + "/steamapps/appmanifest_107410.acf",
                  "\"AppState\"\n{\n\t\"appid\"\t\t\"107410\"\n\t\"installdir\"\t\t"
                  "\"Arma 3\"\n}\n");
        }
        if (withSteamProgram) {
            write(steamProgram(), "#!/bin/sh\n");
            QFile(steamProgram())
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QString home() const { return home_; }
    QString steamFolder() const { return home_ + "/.local/share/Steam"; }
    QString library() const { return library_; }
    QString armaFolder() const { return library_ + "/steamapps/common/Arma 3"; }
    QString steamProgram() const { return bin_ + "/steam"; }
    QString workshopFolder() const { return library_ + "/steamapps/workshop/content/107410"; }

    // A Workshop item of the second library, with the given meta.cpp and
    // mod.cpp (none where empty); returns its folder.
    QString addWorkshopItem(const QString& number, const QByteArray& meta,
                            const QByteArray& mod = {}) const {
        const QString item = workshopFolder() + "/" + number;
        QDir().mkpath(item + "/addons");
        if (!meta.isEmpty())
            write(item + "/meta.cpp", meta);
        if (!mod.isEmpty())
            write(item + "/mod.cpp", mod);
        return item;
    }

  private:
    static void write(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(bytes);
    }

    QTemporaryDir dir_;
    QString home_, library_, bin_;
    ScopedEnvironment homeVariable_, pathVariable_;
};

#ifdef _WIN32
// Names `folder` as Steam's folder in HKEY_CURRENT_USER\Software\Valve\Steam
// "SteamPath", as Steam for Windows does, and puts back the old value (or
// none) when it goes.
class ScopedSteamPath {
  public:
    explicit ScopedSteamPath(const QString& folder) {
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
        old_.resize(1024);
        DWORD bytes = static_cast<DWORD>(old_.size() * sizeof(wchar_t));
        had_ = ::RegQueryValueExW(key_, L"SteamPath", nullptr, &type_,
                                  reinterpret_cast<BYTE*>(old_.data()), &bytes) == ERROR_SUCCESS;
        oldBytes_ = bytes;
        const std::wstring path = folder.toStdWString();
        EXPECT_EQ(::RegSetValueExW(key_, L"SteamPath", 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(path.c_str()),
                                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    ~ScopedSteamPath() {
        if (had_)
            ::RegSetValueExW(key_, L"SteamPath", 0, type_,
                             reinterpret_cast<const BYTE*>(old_.data()), oldBytes_);
        else
            ::RegDeleteValueW(key_, L"SteamPath");
        ::RegCloseKey(key_);
    }
    ScopedSteamPath(const ScopedSteamPath&) = delete;
    ScopedSteamPath& operator=(const ScopedSteamPath&) = delete;

  private:
    HKEY key_ = nullptr;
    std::wstring old_;
    DWORD type_ = REG_SZ, oldBytes_ = 0;
    bool had_ = false;
};
#endif

} // namespace sarnhold::testing
