#pragma once

// The room's cameras as a popup menu (three or more cameras): the selected one ticked, a choice
// makes that camera the room's. It stands centred above its button, its arrow pointing down at
// it, and closes whenever a dialog is shown.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/QMPicture.h"

#include <functional>
#include <memory>
#include <vector>

class InMeetingSwitchCamera final : public IDrawMenuSink, public INotifcationHandler {
public:
    static constexpr int kItemHeight = 50;
    static constexpr int kDividerOffset = 1000;

    InMeetingSwitchCamera();
    ~InMeetingSwitchCamera() override;
    InMeetingSwitchCamera(const InMeetingSwitchCamera&) = delete;
    InMeetingSwitchCamera& operator=(const InMeetingSwitchCamera&) = delete;

    bool InitMenu(HWND owner);
    void Popup(POINT anchor);
    [[nodiscard]] bool IsShown() { return m_menu->IsMenuVisible(); }
    void Close() { m_menu->CloseMenu(); }
    // Called once the menu window went (a choice, a tap elsewhere, a dialog).
    void SetOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }
    [[nodiscard]] CDrawMenu& Menu() { return *m_menu; }

    void OnMenuAction(int id) override;
    void OnMenuCustomDraw(cairo_t* dc, const RECT& rect) override;
    void OnMenuDestroyed() override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

private:
    HWND m_owner{nullptr};
    std::unique_ptr<CDrawMenu> m_menu;
    QMBitmapSlot m_picture;
    POINT m_anchor{0, 0};
    std::function<void()> m_onClosed;
};

// Registers the menu with the in-meeting page's switch-camera button.
void RegisterSwitchCameraMenu();
