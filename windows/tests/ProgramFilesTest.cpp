// SPDX-License-Identifier: GPL-3.0-or-later
// Both .exe files as Windows sees them: programs with windows of their own
// (no console), their icon, version information for Explorer's "Details"
// page and a manifest; read through Windows' own calls.
#include <QString>

#include <gtest/gtest.h>

#include <windows.h>
// after windows.h, which they need
#include <winver.h>

#include <string>
#include <vector>

namespace {

// One program under test: `name` names the test instance, `file` is the built .exe, and `product`
// and `descriptionStart` are what its version information must hold.
struct Program {
    const char* name;
    const wchar_t* file;
    const wchar_t* product;
    const wchar_t* descriptionStart;
};

// L"" joined to the build's string literal makes the whole path a wide string.
const Program kPrograms[] = {
    {"vellmark", L"" VELLMARK_EXE, L"Vellmark", L"Vellmark – erstellt"},
    {"sarnhold", L"" SARNHOLD_EXE, L"Sarnhold", L"Sarnhold – startet"},
};

// Opens each .exe as data only, so its code is not run and only its resources are read; the module
// is freed after each test.
class ProgramFile : public ::testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        // Loading as a data file and as an image resource lets FindResourceW and LoadImageW work
        // on the file without starting it.
        module = LoadLibraryExW(GetParam().file, nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr)
            << "cannot open " << QString::fromWCharArray(GetParam().file).toStdString();
    }
    void TearDown() override {
        // After a failed SetUp `module` stays null, so there is nothing to free.
        if (module)
            FreeLibrary(module);
    }

    // The bytes of resource `id` of `type`; empty when there is none.
    std::string resource(LPCWSTR type, LPCWSTR id) const {
        // FindResourceW takes the name before the type, the reverse of resource()'s parameters.
        HRSRC found = FindResourceW(module, id, type);
        if (!found)
            return {};
        HGLOBAL loaded = LoadResource(module, found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        // Resource bytes carry no terminator, so the length comes from SizeofResource.
        return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
    }

    HMODULE module = nullptr;
};

// Gives the suffix of each test name, e.g. ProgramFile.IsAWindowsProgramWithoutConsole/vellmark.
std::string programName(const ::testing::TestParamInfo<Program>& info) {
    return info.param.name;
}

TEST_P(ProgramFile, IsAWindowsProgramWithoutConsole) {
    HANDLE file = CreateFileW(GetParam().file, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<char> head(4096);
    DWORD read = 0;
    // If nothing is read, `read` stays 0 and the next check stops the test.
    ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
    CloseHandle(file);
    ASSERT_GE(read, sizeof(IMAGE_DOS_HEADER));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // The NT headers, read in their 64-bit layout, must lie inside the 4096 bytes read before they
    // are cast.
    ASSERT_LE(static_cast<DWORD>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64), read);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(head.data() + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
        << "3 would open a console window beside the program";
}

TEST_P(ProgramFile, CarriesItsIconInEverySize) {
    // The icon group: a directory of 14-byte entries after a 6-byte header.
    const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), 6u) << "no icon";
    // The entry count is the little-endian 16-bit value at bytes 4 and 5 of the group.
    const auto count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5])
                                                                  << 8;
    // An exact size, so no bytes follow the last entry.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        // The first byte of each entry is the width, with 0 meaning 256, as in the .ico directory.
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        sizes.push_back(width == 0 ? 256 : width);
    }
    // Eight sizes in this order, with 256 being the one stored as 0.
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
    // Windows picks the picture for a place by size from that group.
    HICON small =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
    EXPECT_NE(small, nullptr);
    if (small)
        DestroyIcon(small);
}

TEST_P(ProgramFile, TellsExplorerItsNameVersionAndWhatItDoesInGerman) {
    DWORD ignored = 0;
    // A size of 0 means the file has no version resource.
    const DWORD size = GetFileVersionInfoSizeW(GetParam().file, &ignored);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(GetParam().file, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Major and minor come from the high and low word: 0x00010004 gives "1.4".
    const QString version = QStringLiteral("%1.%2")
                                .arg(HIWORD(fixed->dwFileVersionMS))
                                .arg(LOWORD(fixed->dwFileVersionMS));
    EXPECT_EQ(version.toStdString(), KELVORAN_VERSION);
    // VFT_APP marks the file as an application, not a library or driver.
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // German (0407), Unicode (04B0): the one language block there is.
    struct Translation {
        // Matches the two WORDs of each translation entry; only the first entry is checked.
        WORD language, codePage;
    }* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, sizeof(Translation));
    EXPECT_EQ(translation->language, 0x0407);
    // 1200 is 0x04B0, the Unicode code page.
    EXPECT_EQ(translation->codePage, 1200);

    const auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        // The block name is the language and code page in hex, "0407" followed by "04B0".
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
        // A missing string, or a null pointer for it, gives an empty QString, so the comparisons
        // below fail instead of crashing.
        if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) ||
            !text)
            return QString();
        return QString::fromWCharArray(text);
    };
    EXPECT_EQ(value(L"ProductName"), QString::fromWCharArray(GetParam().product));
    EXPECT_EQ(value(L"ProductVersion").toStdString(), KELVORAN_VERSION);
    EXPECT_EQ(value(L"FileVersion").toStdString(), KELVORAN_VERSION);
    // Only the start is compared, because the description goes on after the program name and dash.
    EXPECT_TRUE(
        value(L"FileDescription").startsWith(QString::fromWCharArray(GetParam().descriptionStart)))
        << value(L"FileDescription").toStdString() << " (umlauts and dashes must survive)";
    EXPECT_TRUE(
        value(L"LegalCopyright").contains(QStringLiteral("GNU GPL, Version 3 oder später")));
}

TEST_P(ProgramFile, HasAManifestForDpiCommonControlsAndNoAdministrator) {
    // Finds the manifest by substring only; its XML is not parsed.
    const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    // Per-monitor DPI awareness (with true/pm for older Windows), version 6 of the Common
    // Controls, and asInvoker so that starting it asks for no administrator rights.
    for (const char* part : {"PerMonitorV2", "true/pm", "Microsoft.Windows.Common-Controls",
                             "version=\"6.0.0.0\"", "level=\"asInvoker\""}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

// Runs every ProgramFile test once for each entry of kPrograms, named by programName.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramFile, ::testing::ValuesIn(kPrograms), programName);

} // namespace
