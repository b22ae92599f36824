#pragma once

// The page of a SIP or telephone call in progress (page type 21): who is on the line, the call's
// state and time, mute, the speaker volume, a DTMF key pad and hang-up. The call runs in the
// room; the page follows it through the SIP phone's record and the controller's notifications.
// Built anew on every show and destroyed when hidden.

#include <string>

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/PageKit.h"

class SipInCall : public DuiLib::CContainerUI, public Bsx::CTimerProc, public INotifcationHandler {
public:
    static constexpr PageType kPageType = PageType::SipInCall;
    static constexpr int kLayoutId = 175;
    static constexpr int kTopBarHeight = 45;
    static constexpr uint32_t kCallTimerMs = 1000;
    static constexpr uint32_t kCloseTimerMs = 2000;
    static constexpr int kEndTipSeconds = 2;

    SipInCall(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SipInCall() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnTimer(uintptr_t id) override;

    // The longest tail of the typed keys that fits the key pad's input line, and whether keys
    // had to be dropped.
    [[nodiscard]] std::pair<std::wstring, bool> FitKeyPadInput(const std::wstring& text) const;

    [[nodiscard]] bool IsTimerStarted() const { return m_timerStarted; }
    [[nodiscard]] bool IsClosing() const { return m_closeTimer != 0; }

private:
    void OnClick(DuiLib::CControlUI* sender);
    void OnVolumeChanged();
    bool OnVolumeSliderEvent(DuiLib::TEventUI* event);
    void InitState();
    void InitStatusText();
    void OnSIPCallStatusNotification();
    void OnSIPCallTerminated();
    void StartCallTimer();
    void UpdateCallTime();
    void OnCallEnded();
    void UpdateCallerLabels();
    void UpdateMuteButton();
    void UpdateVolumeSlider();
    void UpdateVolumeControls();
    void OnAccountInfoUpdated();
    void OnWebSettingsChanged();
    void ShowKeyPad(bool show);
    void SendDigit(const std::wstring& key);
    void SetKeypadButtonEnabled(bool enabled);
    void SetStatusText(const std::wstring& text);
    void KillRunningTimer();
    void SendVolume(float level);
    void ApplyLayout();
    template <class T>
    T* Find(const wchar_t* name)
    {
        return page_kit::Find<T>(this, name);
    }

    DuiLib::CPaintManagerUI* m_paintManager{nullptr};
    int m_width{1920};
    int m_height{1080};
    bool m_sharingReturnMode{false};
    bool m_meetingMode{false};
    bool m_timerStarted{false};
    bool m_userVolume{false};
    std::wstring m_endText;
    uintptr_t m_timer{0};
    uintptr_t m_closeTimer{0};
    std::wstring m_typedKeys;

    DuiLib::CLabelUI* m_caller{nullptr};
    DuiLib::CLabelUI* m_peerNumber{nullptr};
    DuiLib::CLabelUI* m_status{nullptr};
    DuiLib::CLabelUI* m_roomName{nullptr};
    DuiLib::CLabelUI* m_lockedLabel{nullptr};
    DuiLib::CLabelUI* m_topTitle{nullptr};
    DuiLib::CControlUI* m_topBar{nullptr};
    DuiLib::CButtonUI* m_back{nullptr};
    DuiLib::CButtonUI* m_hangUp{nullptr};
    DuiLib::CButtonUI* m_mute{nullptr};
    DuiLib::CButtonUI* m_keypadButton{nullptr};
    DuiLib::CSliderUI* m_slider{nullptr};
    DuiLib::CButtonUI* m_volumeDown{nullptr};
    DuiLib::CButtonUI* m_volumeUp{nullptr};
    DuiLib::CControlUI* m_callView{nullptr};
    DuiLib::CControlUI* m_keyPadView{nullptr};
    DuiLib::CButtonUI* m_hideKeyPad{nullptr};
    DuiLib::CControlUI* m_blankLeft{nullptr};
    DuiLib::CLabelUI* m_keyPadCaller{nullptr};
    DuiLib::CLabelUI* m_keyPadNumber{nullptr};
    DuiLib::CLabelUI* m_keyPadTimer{nullptr};
    DuiLib::CLabelUI* m_keyPadInput{nullptr};
};
