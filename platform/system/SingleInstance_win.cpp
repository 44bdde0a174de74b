// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SingleInstance.h"

#include <string>

#include <windows.h>

namespace platform {

// A named event in the session's namespace ("Local\"), its name marked with
// the settings folder: whoever makes it first is the first copy; a later
// start finds it, lets the first copy take the foreground from it (it may:
// the user just started it) and sets it. The event is reset by hand, in
// takeRequests() only: the window system's wait on it (QWinEventNotifier)
// must not use up the request before the first copy has looked at it, as an
// event that resets itself would.
SingleInstance::SingleInstance(std::string_view name, const std::filesystem::path& settingsFolder) {
    const std::string mark = detail::singleInstanceMark(detail::settingsFolderScope(settingsFolder));
    const std::wstring eventName = L"Local\\" + std::wstring(name.begin(), name.end()) + L"." +
                                   std::wstring(mark.begin(), mark.end()) + L".zeigen";
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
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

// Later starts that come while this runs are one request with the one
// taken, or set the event again after the reset and are the next.
bool SingleInstance::takeRequests() {
    if (m_handle == -1)
        return false;
    const HANDLE event = reinterpret_cast<HANDLE>(m_handle);
    if (::WaitForSingleObject(event, 0) != WAIT_OBJECT_0)
        return false;
    ::ResetEvent(event);
    return true;
}

} // namespace platform
