#pragma once

// The scheduling panel's room page, inside the in-meeting settings dialog: the room's name and
// meeting ID, and the two ways out of the panel: back to the controller working mode and signing
// the room out. While the settings are locked both buttons are dimmed and ask for the passcode
// first; the passcode dialog then finishes the action.

#include "duilib/UIlib.h"

class QBVSettingsRoomInfoPage : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr UINT kLayoutId = 209;
    // Text and pushed-text colours of the two buttons, unlocked and locked.
    static constexpr DWORD kSwitchColor = 0xFF007AFF;
    static constexpr DWORD kSwitchPushedColor = 0x7D007AFF;
    static constexpr DWORD kSwitchLockedColor = 0x40007AFF;
    static constexpr DWORD kSignOutColor = 0xFFFF0000;
    static constexpr DWORD kSignOutPushedColor = 0x7DFF0000;
    static constexpr DWORD kSignOutLockedColor = 0x40FF0000;
    static constexpr int kSeparatorInset = 20;

    QBVSettingsRoomInfoPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;

    void Refresh();
    void OnSwitchControllerClick();
    void OnSignOutClick();

private:
    DuiLib::CLabelUI* m_roomName = nullptr;
    DuiLib::CControlUI* m_roomNameButton = nullptr;
    DuiLib::CControlUI* m_separator = nullptr;
    DuiLib::CControlUI* m_meetingIdRow = nullptr;
    DuiLib::CLabelUI* m_meetingId = nullptr;
    DuiLib::CControlUI* m_meetingIdButton = nullptr;
    DuiLib::CButtonUI* m_switchButton = nullptr;
    DuiLib::CButtonUI* m_signOutButton = nullptr;
};
