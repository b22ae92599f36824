#pragma once

// The two panels the participants dialog opens inside itself for the participant tapped last:
// the screen choice for pinning a video (layout 162) and the key pad that sends key tones to a
// room system (layout 179). Each is built once and shown again for the next participant.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

#include <array>
#include <string>

class InMeetingParticipantsPinVideoDialog : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 162;
    static constexpr DWORD kAvailableColor = 0xff39394d;
    static constexpr DWORD kUnavailableTextColor = 0xffbbbbcf;
    static constexpr DWORD kUnavailableFrameColor = 0xffe3e3ed;
    static constexpr DWORD kIndicatorBackground = 0xfff7f7f7;
    static constexpr DWORD kPressedBackground = 0xfff7f7fc;
    static constexpr DWORD kPressedFrame = 0xff2d8cff;

    InMeetingParticipantsPinVideoDialog();
    ~InMeetingParticipantsPinVideoDialog() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void SetUserId(int userId) { m_userId = userId; }
    [[nodiscard]] int GetUserId() const { return m_userId; }
    void ApplyScreenCount();
    // The screen's state text (0 none) and reason text (0 none) of pin entry i for this participant.
    [[nodiscard]] bool IsScreenAvailable(int index) const;

private:
    struct Indicator {
        DuiLib::CButtonUI* button{nullptr};
        DuiLib::CLabelUI* status{nullptr};
        DuiLib::CLabelUI* pinnedName{nullptr};
        DuiLib::CContainerUI* statusLayout{nullptr};
        DuiLib::CContainerUI* buttonLayout{nullptr};
        [[nodiscard]] bool Complete() const { return button && status && pinnedName && statusLayout && buttonLayout; }
    };

    // The room is told while the screen choice is open (it shows it on the room's screens).
    void TellRoom(bool open);
    void RefreshContent();
    void UpdateIndicator(int index);
    bool OnIndicatorEvent(int index, DuiLib::TEventUI* event);
    bool OnBackgroundClick(DuiLib::TNotifyUI* msg);

    int m_userId{-1};
    bool m_shown{false}; // shown and not hidden since, by SetVisible
    DuiLib::CContainerUI* m_body{nullptr};
    DuiLib::CContainerUI* m_background{nullptr};
    DuiLib::CLabelUI* m_title{nullptr};
    DuiLib::CLabelUI* m_name{nullptr};
    DuiLib::CContainerUI* m_row{nullptr};
    std::array<Indicator, 3> m_indicators{};
};

class ParticipantsKeypad : public DuiLib::CContainerUI {
public:
    static constexpr UINT kLayoutId = 179;

    ParticipantsKeypad(int width, int height);

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetUserId(int userId) { m_userId = userId; }
    [[nodiscard]] int GetUserId() const { return m_userId; }

private:
    void UpdateTitle();
    bool OnKeyClick(DuiLib::TNotifyUI* msg);
    bool OnReturnClick(DuiLib::TNotifyUI* msg);
    bool OnDoneClick(DuiLib::TNotifyUI* msg);

    int m_width;
    int m_height;
    int m_userId{-1};
    DuiLib::CLabelUI* m_title{nullptr};
    DuiLib::CControlUI* m_return{nullptr};
    DuiLib::CButtonUI* m_done{nullptr};
};
