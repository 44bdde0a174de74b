// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SingleInstance.h"

#include <string>

#include <windows.h>

namespace platform {

// A named auto-reset event in the session's namespace ("Local\"), its name
// marked with the settings folder: whoever makes it first is the first copy;
// a later start finds it, sets it and lets the first copy take the
// foreground from it.
SingleInstance::SingleInstance(std::string_view name, const std::filesystem::path& settingsFolder) {
    const std::string mark = detail::singleInstanceMark(detail::settingsFolderScope(settingsFolder));
    const std::wstring eventName = L"Local\\" + std::wstring(name.begin(), name.end()) + L"." +
                                   std::wstring(mark.begin(), mark.end()) + L".zeigen";
    HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, eventName.c_str());
    if (event == nullptr)
        return;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        (void)::AllowSetForegroundWindow(ASFW_ANY);
        ::SetEvent(event);
        ::CloseHandle(event);
        m_role = Role::Second;
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(event);
    m_role = Role::First;
}

SingleInstance::~SingleInstance() {
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool SingleInstance::takeRequests() {
    return m_handle != -1 &&
           ::WaitForSingleObject(reinterpret_cast<HANDLE>(m_handle), 0) == WAIT_OBJECT_0;
}

} // namespace platform
