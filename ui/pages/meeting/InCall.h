#pragma once

// The page shown while the room calls a telephone: who is called, the call's status and time,
// hang-up, mute, the speaker volume, a key pad for key tones, and turning the call into a
// meeting. When the room dials in to another service's meeting by phone it also sends that
// meeting's number as key tones by itself. Page types 19 and 20 (the latter opened over the
// sharing page, with the sharing head and the typed keys kept in the store) and the second item
// of the invite page's phone tab. The call runs in the room; the page follows it through the
// call-out status, the call-out number and the participants.
//
// InCall.cpp: page, views, status and call timer, hang-up and meeting; InCallKeys.cpp: key pad,
// auto-dial, mute and speaker volume.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/framework/PageKit.h"

class InCall : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback, public INotifcationHandler {
public:
    static constexpr PageType kPageType = PageType::InCall;
    // The values of the store's meeting type the page follows.
    static constexpr int kMeetingTypeOrdinary = 0;
    static constexpr int kMeetingTypeSharing = 1;
    static constexpr int kMeetingTypePhoneCall = 2;
    static constexpr int kLayoutId = 169;
    static constexpr UINT kCallTimerId = 1;
    static constexpr UINT kCallTimerMs = 1000;
    static constexpr UINT kAutoDialTimerId = 2;
    // Ends a call found over while the page is being shown, once the show has finished.
    static constexpr UINT kDeferredEndTimerId = 3;
    static constexpr UINT kAutoDialKeyMs = 1000;
    static constexpr UINT kAutoDialFirstPoundMs = 5000;
    static constexpr UINT kAutoDialSecondPoundMs = 2000;
    // The key pad's input line: fonts tried from the largest, and the room the text may take.
    static constexpr int kInputFirstFont = 35;
    static constexpr int kInputSmallestWholeFont = 27;
    static constexpr int kInputFontStep = 4;
    static constexpr int kInputWidth = 380;
    static constexpr int kInputMargin = 20;
    static constexpr int kMaxVolume = 255;

    InCall(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* builderCallback);
    ~InCall() override;

    // Set by the page controller right after construction for page type 20.
    void SetSharingVariant(bool on) { m_sharingVariant = on; }

    // ----- UI library overrides
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override;

    // ----- Notifications
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // ----- What the tests and the invite page read
    [[nodiscard]] bool IsSharingVariant() const { return m_sharingVariant; }
    [[nodiscard]] int GetMode() const { return m_mode; }
    [[nodiscard]] const std::wstring& GetTypedDigits() const { return m_typedDigits; }
    [[nodiscard]] bool HasAutoDial() const { return m_autoDial.has_value(); }
    [[nodiscard]] size_t GetAutoDialQueueSize() const { return m_autoDialQueue.size(); }
    [[nodiscard]] bool IsCallTimerRunning() const { return m_callTimerRunning; }
    // The input line's font for the text: 35, 31, 27 or 23.
    [[nodiscard]] int FitFont(const std::wstring& text) const;
    // The longest tail of the text that fits the input line in the smallest font.
    [[nodiscard]] std::wstring TrimToFit(const std::wstring& text) const;
    // The slider position of a speaker volume (0 to 255) on a slider of the given maximum.
    [[nodiscard]] static int VolumeToSlider(float volume, int sliderMax);
    // A volume step down or up, kept within 0 to 255.
    [[nodiscard]] static int StepVolume(int volume, bool up);

private:
    // InCall.cpp
    void OnNotify(DuiLib::CControlUI* sender);
    bool OnStatusLabelEvent(DuiLib::TEventUI* event);
    bool OnTabLayoutSize(DuiLib::CControlUI* tab);
    void ResetView();
    void UpdateView();
    [[nodiscard]] std::wstring CalleeText() const;
    void UpdateCallees();
    [[nodiscard]] bool NoCallLeft() const;
    void UpdateHangUpEnabled();
    void UpdateRoomName();
    void OnCallOutStatus(int status);
    void OnCallConnected();
    void OnCallOutNumber();
    void StartCallTimer();
    void ShowCallTime();
    void StopCall();
    void EndCall(bool afterCall);
    void HangUp();
    void StartMeetingFromCall();
    void ReturnToSharingPage();
    void ShowKeypadView(bool show);
    [[nodiscard]] int MeetingType() const;
    [[nodiscard]] bool MeetingKeypadAllowed() const;
    [[nodiscard]] bool IsRoomHostOrCoHost() const;
    void SetLabel(DuiLib::CControlUI* control, const std::wstring& text);
    template <class T>
    T* Find(const wchar_t* name)
    {
        return page_kit::Find<T>(this, name);
    }

    // InCallKeys.cpp
    void SetUpKeypad();
    bool OnKeypadButtonEvent(DuiLib::TEventUI* event);
    void SendKey(const std::wstring& key);
    void ShowTypedDigits();
    void RestoreTypedDigits();
    void StartAutoDial();
    void ArmNextAutoDialKey();
    void OnAutoDialTimer(DuiLib::CButtonUI* button);
    void ShowAutoDialTexts();
    void KillAutoDialTimers();
    void OnMuteChanged();
    void OnAudioStatus();
    void UpdateMuteOption();
    void UpdateVolumeControls();
    void UpdateVolumeSlider();
    void OnVolumeChanged();
    void OnVolumeStep(bool up);
    [[nodiscard]] int MeasureInput(const std::wstring& text, int font) const;

    DuiLib::CPaintManagerUI* m_paintManager{nullptr};
    bool m_inMeetingContext{false};
    bool m_sharingVariant{false};
    bool m_initialised{false};
    bool m_muteChoicePending{false};
    bool m_wantedMute{false};
    bool m_fromStoredCallOutInfo{false};
    bool m_callTimerRunning{false};
    int m_mode{0};
    std::wstring m_typedDigits;
    std::wstring m_notifiedNumber;
    std::wstring m_dialUserName;
    std::wstring m_calleeName;
    std::vector<ParticipantRecord> m_callees;
    std::optional<StringTriple> m_autoDial;
    std::deque<std::pair<DuiLib::CButtonUI*, UINT>> m_autoDialQueue;
    DuiLib::CButtonUI* m_autoDialButton{nullptr};

    DuiLib::CControlUI* m_sharingHead{nullptr};
    DuiLib::CButtonUI* m_returnButton{nullptr};
    DuiLib::CLabelUI* m_sharingLabel{nullptr};
    DuiLib::CTabLayoutUI* m_tabLayout{nullptr};
    DuiLib::CLabelUI* m_roomName{nullptr};
    DuiLib::CLabelUI* m_audioMeetingNumber{nullptr};
    DuiLib::CLabelUI* m_phoneNumber{nullptr};
    DuiLib::CLabelUI* m_status{nullptr};
    DuiLib::CControlUI* m_hideButtonLayout{nullptr};
    DuiLib::CButtonUI* m_hangUp{nullptr};
    DuiLib::COptionUI* m_mute{nullptr};
    DuiLib::CControlUI* m_mutePadding{nullptr};
    DuiLib::CButtonUI* m_keypadButton{nullptr};
    DuiLib::CControlUI* m_volumePanel{nullptr};
    DuiLib::CControlUI* m_lockedPanel{nullptr};
    DuiLib::CSliderUI* m_slider{nullptr};
    DuiLib::CButtonUI* m_volumeDown{nullptr};
    DuiLib::CButtonUI* m_volumeUp{nullptr};
    DuiLib::CLabelUI* m_lockedLabel{nullptr};
    DuiLib::CLabelUI* m_keypadPhone{nullptr};
    DuiLib::CLabelUI* m_callTime{nullptr};
    DuiLib::CEditUI* m_input{nullptr};
    DuiLib::CButtonUI* m_hideButton{nullptr};
    DuiLib::CButtonUI* m_startMeeting{nullptr};
    std::vector<DuiLib::CButtonUI*> m_keys;
    // Ending a call can remove this page from inside its own handlers: they check it still lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
