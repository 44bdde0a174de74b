// SPDX-License-Identifier: GPL-3.0-or-later
// Reading registry text values: on Windows from values the test writes
// itself; elsewhere there is no registry and nothing is ever found.

#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
// A key of the test's own below HKEY_CURRENT_USER, removed afterwards.
class RegistryKey : public ::testing::Test {
  protected:
    // The key is created, or opened if it is already there, with full access; a failed ASSERT here
    // stops the test before any value is written.
    void SetUp() override {
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key_, nullptr),
                  ERROR_SUCCESS);
    }
    // The handle is closed first, then the whole tree is deleted, so every value the test wrote
    // goes with it.
    void TearDown() override {
        ::RegCloseKey(key_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    }
    // `bytes` is passed on unchanged as the value's size. A failed ASSERT inside this helper only
    // returns from the helper; the test itself goes on.
    void set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        ASSERT_EQ(::RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), bytes),
                  ERROR_SUCCESS);
    }
    // The size counts the closing NUL in bytes, so L"" is stored as one wide NUL of 2 bytes.
    void setText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
        set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    static constexpr const wchar_t* kKey = L"Software\\SarnholdRegistryTest";
    HKEY key_ = nullptr;
};

TEST_F(RegistryKey, TextValuesAreReadAsUtf8AndEverythingElseIsNothing) {
    setText(L"SteamPath", L"c:/program files (x86)/st\u00E9am");
    setText(L"Leer", L"");
    setText(L"Erweitert", L"%SARNHOLD_TEST_FOLDER%\\Steam", REG_EXPAND_SZ);
    // The value keeps the %…% text as written. The expected "D:\\Spiele\\Steam" shows that the
    // reader expands it with this process's environment, so the variable must be set before
    // reading.
    ASSERT_TRUE(::SetEnvironmentVariableW(L"SARNHOLD_TEST_FOLDER", L"D:\\Spiele"));
    const DWORD number = 7;
    set(L"Zahl", REG_DWORD, &number, sizeof number);
    const std::wstring tooLong(40000, L'x');
    setText(L"Lang", tooLong);

    const std::string key = "Software\\SarnholdRegistryTest";
    struct Case {
        const char* value;
        std::optional<std::string> text;
    };
    // "\x61" spells 'a' in hex because "\xA9a" would carry the 'a' on into the hex escape. A
    // DWORD, a 40000-character text and a missing value all give nullopt.
    const Case cases[] = {
        {"SteamPath", "c:/program files (x86)/st\xC3\xA9\x61m"},
        {"steampath", "c:/program files (x86)/st\xC3\xA9\x61m"}, // names ignore case
        {"Leer", ""},
        {"Erweitert", "D:\\Spiele\\Steam"},
        {"Zahl", std::nullopt},
        {"Lang", std::nullopt},
        {"Fehlt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, key, c.value), c.text);
    }
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Fehlt\\Ganz", "SteamPath"),
              std::nullopt);
    // The test wrote this key only under the current user, so the same path under the local
    // machine finds nothing.
    EXPECT_EQ(readRegistryString(RegistryRoot::LocalMachine, key, "SteamPath"), std::nullopt);
}
#else
// Without a registry, both roots answer nullopt even for real-looking keys and value names.
TEST(Registry, ThereIsNoneHere) {
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Valve\\Steam", "SteamPath"),
              std::nullopt);
    EXPECT_EQ(readRegistryString(RegistryRoot::LocalMachine, "SOFTWARE\\WOW6432Node\\Valve\\Steam",
                                 "InstallPath"),
              std::nullopt);
}
#endif

} // namespace
} // namespace platform
