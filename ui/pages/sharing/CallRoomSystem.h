#pragma once

// Calling a room system (dialog type 30) when the room is not in a meeting yet: the dialog starts
// the room's personal meeting, invites the room system into it, shows the call's progress, offers
// a key pad once the room system is in and lets the host disconnect it. For a booking of another
// meeting service it works unseen instead: it dials the booking's address once the meeting page
// shows, types the booking's join text as key tones and closes.
//
// It ends a meeting only when that meeting was started for this call (by its own Call, or by the
// home pages just before they opened it for a booking); a meeting that was running when it opened
// is never ended. Closing happens on a later loop turn, never under its own handler.

#include <memory>
#include <string>
#include <vector>

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/sharing/SharingSupport.h"

class CallRoomSystem : public DuiLib::CContainerUI,
                       public DuiLib::IDialogBuilderCallback,
                       public INotifcationHandler,
                       public Bsx::CTimerProc {
public:
    static constexpr unsigned int kLayoutId = 173;
    static constexpr DialogType kDialogType = DialogType::CallRoomSystem;
    static constexpr uint32_t kCallTimerMs = 150;
    static constexpr uint32_t kToneTimerMs = 400;
    static constexpr uint32_t kCloseTimerMs = 3000;

    CallRoomSystem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner,
                   const ThirdPartyMeetingInfo& meeting);
    ~CallRoomSystem() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    // Closes the dialog (type 30) on the next loop turn.
    void Close();
    void SetPanel(int mode);
    void SetCallState(int state);
    void SetStatusText(const std::wstring& text);

    bool OnCloseClick(DuiLib::TNotifyUI* msg);
    bool OnProtocolClick(DuiLib::TNotifyUI* msg);
    bool OnCallClick(DuiLib::TNotifyUI* msg);
    bool OnEditTextChanged(DuiLib::TNotifyUI* msg);
    bool OnEditEvent(DuiLib::TEventUI* event);
    bool OnShowKeypadClick(DuiLib::TNotifyUI* msg);
    bool OnDisconnectClick(DuiLib::TNotifyUI* msg);
    bool OnDoneClick(DuiLib::TNotifyUI* msg);
    bool OnKeyboardHideClick(DuiLib::TNotifyUI* msg);
    bool OnKeyClick(DuiLib::TNotifyUI* msg);

    // The join text as key tones: keypad characters only, in order.
    [[nodiscard]] static std::wstring KeypadTones(const std::string& joinText);

    [[nodiscard]] bool IsThirdPartyMode() const { return m_thirdPartyMode; }
    [[nodiscard]] int GetProtocol() const { return m_protocol; }
    [[nodiscard]] int GetCallState() const { return m_callState; }
    [[nodiscard]] int GetPanelMode() const { return m_panelMode; }
    [[nodiscard]] const std::string& GetDialText() const { return m_dialText; }
    [[nodiscard]] const std::wstring& GetToneQueue() const { return m_dtmfQueue; }
    [[nodiscard]] bool StartedItsMeeting() const { return m_startedMeeting; }
    [[nodiscard]] bool IsCallTimerArmed() const { return m_callTimer != 0; }
    [[nodiscard]] bool IsToneTimerArmed() const { return m_toneTimer != 0; }
    [[nodiscard]] bool IsCloseTimerArmed() const { return m_closeTimer != 0; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void Invite();
    void Cancel();
    // Ends the meeting for everybody, only when this call started it.
    void EndItsMeeting();
    void UpdateProtocolButtons();
    void UpdateCallButton();
    void OnCallingStatus();
    void OnRoomSystemJoined(int userId);
    void OnKeyboard(int shown);
    void ShowThirdPartyButtons(bool show);
    [[nodiscard]] bool HasMeetingNumber() const;
    [[nodiscard]] int ProtocolType() const;

    bool m_thirdPartyMode = false;
    int m_protocol = -1;
    int m_callState = 0;
    int m_panelMode = 0;
    int m_callingStatus = -1;
    ParticipantRecord m_roomSystem;
    ThirdPartyMeetingInfo m_thirdParty;
    std::string m_dialText;
    std::wstring m_dtmfQueue;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    uintptr_t m_callTimer = 0;
    uintptr_t m_toneTimer = 0;
    uintptr_t m_closeTimer = 0;
    bool m_meetingRunningAtOpen = false;
    bool m_startedMeeting = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    sharing::RoomSystemControls m_ui;
    DuiLib::CControlUI* m_mainPanel = nullptr;
    DuiLib::CControlUI* m_closeButton = nullptr;
    DuiLib::CControlUI* m_topInterval = nullptr;
    DuiLib::CControlUI* m_callContent = nullptr;
    DuiLib::CControlUI* m_editInterval = nullptr;
    DuiLib::CControlUI* m_connectedContent = nullptr;
};
