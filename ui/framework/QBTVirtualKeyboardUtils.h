#pragma once

// The on-screen keyboard as the pages see it: shows and closes the program's own keyboard
// (platform/keyboard) at the bottom of the touch monitor, polls every 300 ms whether it is up there
// and tells the pages with notification VirtualKeyboard {1 shown / 0 hidden, 0}; the keyboard's top edge is
// kept in the store under "Key_VirtualKeyboard_Top" (0 when hidden) so pages can lift their
// content above it. Pages, the common dialog and the dialog factory call ShowKeyboard when a text
// box gets the focus and CloseKeyboard when it loses it or the page goes. Created on first use
// (the main window must exist), deleted by the controller's shutdown. UI thread only.
//
// A keyboard hidden for kReleaseMs is destroyed, as the platform's keyboard program ends when it is
// closed: its window holds a pixel buffer of a fifth of the screen (3 MB at 1920x1080) that the
// idle program has no use for. The next ShowKeyboard makes it anew, as the first one did.

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "keyboard/OnScreenKeyboard.h"
#include "win/WinTypes.h"

#include <string>
#include <vector>

class QBTVirtualKeyboardUtils : public Bsx::CTimerProc, public INotifcationHandler {
public:
    static constexpr uint32_t kPollMs = 300;
    static constexpr uint32_t kReleaseMs = 10'000;

    static QBTVirtualKeyboardUtils* GetInstance();
    static void DestroyInstance();
    [[nodiscard]] static bool HasInstance();

    ~QBTVirtualKeyboardUtils() override;

    // Shows the keyboard on the page the box's content needs: digits for a number or a
    // passcode, letters for everything else.
    void ShowKeyboard(kbd::OnScreenKeyboard::Page first = kbd::OnScreenKeyboard::Page::Letters);
    void CloseKeyboard();

    // Whether the keyboard is up; onTouchMonitor is false when it is up elsewhere. Stores its top
    // edge (or 0) as the polling does.
    bool IsTabTipWindowShown(bool& onTouchMonitor);

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    [[nodiscard]] bool IsPolling() const { return m_timerId != 0; }
    [[nodiscard]] bool IsReleasePending() const { return m_releaseTimerId != 0; }
    [[nodiscard]] const std::vector<std::wstring>& GetValueNames() const { return m_valueNames; }

    // The keyboard layer's own reports of showing and hiding, in place of the platform's input
    // pane: the pane's two callbacks.
    void OnPaneShowing(const RECT& rect);
    void OnPaneHiding();

protected:
    void OnTimer(uintptr_t id) override;

private:
    QBTVirtualKeyboardUtils();
    void Init();
    bool ForceX86Version();
    bool RestoreX64Version();
    void ShowX86Version();
    void CloseTabTip();
    void CloseTextInputWindows();
    void KillPollTimer();
    void KillReleaseTimer();

    std::vector<std::wstring> m_valueNames;
    uintptr_t m_timerId{0};
    uintptr_t m_releaseTimerId{0};
    bool m_lastShown{false};
    kbd::OnScreenKeyboard::Page m_first{kbd::OnScreenKeyboard::Page::Letters};
};
