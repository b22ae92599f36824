#pragma once

// The participants dialog of a running meeting, hosted by the in-meeting page (layout 115): the
// list the participant store fills, its title with the count, and the room's meeting-wide
// actions (mute or unmute all, claim host, hide self, audio participants, lock or the more menu).
// A tapped row opens the participant's action menu; the pin screens and the key pad open inside
// the dialog. However the dialog is hidden, the meeting page gets its panel back.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/pages/controls/participants/ParticipantsItem.h"
#include "ui/pages/controls/participants/ParticipantsMenus.h"

class InMeetingParticipantsPinVideoDialog;
class ParticipantsKeypad;

class InMeetingParticipants : public DuiLib::CContainerUI, public INotifcationHandler, public IParticipantsItemSink {
public:
    static constexpr UINT kLayoutId = 115;
    static constexpr double kWidthFactor = 0.75;
    static constexpr double kHeightFactor = 0.96;

    InMeetingParticipants();
    ~InMeetingParticipants() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnParticipantsItemClick(ParticipantsItem* row) override;

    // The room's bottom bar: which buttons a role sees.
    void LayOutBottomBar();
    [[nodiscard]] static int MoreMenuEntryCount();
    [[nodiscard]] static bool IsRoomHostOrCoHost();

    [[nodiscard]] ParticipantsUserMenu& UserMenu() { return m_userMenu; }
    [[nodiscard]] ParticipantsMoreMenu& MoreMenu() { return m_moreMenu; }
    [[nodiscard]] InMeetingParticipantsPinVideoDialog* GetPinDialog() const { return m_pinDialog; }
    [[nodiscard]] ParticipantsKeypad* GetKeypad() const { return m_keypad; }

private:
    void ApplyWindowSize();
    void InitButtons();
    void HideBottomBarControls();
    void UpdateBottomBar();
    void UpdateMoreOrLockButton();
    void UpdateTitle();
    void UpdateLockButton();
    void UpdateShowAudioButton();
    void UpdateShowHideSelfButton();
    void OnParticipantsChanged();
    void ShowMoreMenu();
    void ShowPinVideoDialog();
    void OnKeypadRequest(int a);
    void CloseMenus();
    void Close();
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    bool OnListEvent(void* param);

    RECT m_window{};
    int m_rowsPerPage{0};
    int m_shownCount{0};
    int m_selectedUserId{-1};
    ParticipantsUserMenu m_userMenu;
    ParticipantsMoreMenu m_moreMenu;
    InMeetingParticipantsPinVideoDialog* m_pinDialog{nullptr};
    ParticipantsKeypad* m_keypad{nullptr};

    DuiLib::CContainerUI* m_container{nullptr};
    DuiLib::CContainerUI* m_mainPanel{nullptr};
    DuiLib::CLabelUI* m_title{nullptr};
    DuiLib::CListUI* m_list{nullptr};
    DuiLib::CButtonUI* m_done{nullptr};
    DuiLib::CButtonUI* m_more{nullptr};
    DuiLib::CButtonUI* m_muteAll{nullptr};
    DuiLib::CButtonUI* m_unmuteAll{nullptr};
    DuiLib::CButtonUI* m_claimHost{nullptr};
    DuiLib::CButtonUI* m_showHideSelf{nullptr};
    DuiLib::CButtonUI* m_showAudio{nullptr};
    DuiLib::CButtonUI* m_lock{nullptr};
    DuiLib::CControlUI* m_leftControl{nullptr};
    DuiLib::CControlUI* m_leftStar{nullptr};
    DuiLib::CControlUI* m_rightControl{nullptr};
    DuiLib::CControlUI* m_rightStar{nullptr};
    DuiLib::CControlUI* m_firstStar{nullptr};
    DuiLib::CControlUI* m_secondStar{nullptr};
    bool m_inited{false};
};

// Registers the participants dialog with the in-meeting page (and the rows with the store).
void RegisterParticipantsDialogs();
