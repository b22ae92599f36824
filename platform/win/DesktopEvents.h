#pragma once

// Desktop events as the window messages a desktop program gets, sent to every top-level window
// on the UI thread (pop-ups excluded, as owned windows do not get them):
//   - the session or system ending (SIGTERM or SIGHUP from the session manager, or EndSession()):
//     WM_QUERYENDSESSION to each window, then WM_ENDSESSION with wParam TRUE, lParam
//     ENDSESSION_LOGOFF, to each: the signal cannot be refused, so the session ends whatever the
//     windows answered. A window that closes itself on WM_ENDSESSION ends the loop through its
//     usual close path, so nothing is lost.
//   - the system time zone changing (the zone link, /etc/localtime, replaced or rewritten) or the
//     wall clock being set: the process re-reads its zone, then WM_SETTINGCHANGE (wParam 0,
//     lParam the text "intl") and WM_TIMECHANGE.
// Start() is called by the main window on creation and Stop() when it goes; the watchers run on
// one background thread that only hands over to the UI thread by posting.

#include <string>

namespace win {

class DesktopEvents {
public:
    // UI thread. zoneLink is the file whose change means a new time zone. False when already
    // running or the watcher thread could not start (the program runs on without these events).
    static bool Start(const std::string& zoneLink = "/etc/localtime");
    static void Stop();
    [[nodiscard]] static bool IsRunning();

    // UI thread: what the watchers post, callable directly.
    static void EndSession();
    static void TimeZoneChanged();
};

} // namespace win
