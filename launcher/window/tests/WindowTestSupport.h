#pragma once
// Helpers for the launcher's window tests: a temporary settings folder with
// the settings files written byte for byte, and reading them back.

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace sarnhold::testing
