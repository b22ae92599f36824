#pragma once

// The meet-now page (layout 105): the directory with its search box on the left, the chosen
// invitees and the start button on the right, and in meet-now mode a bottom bar that calls a
// room system. The main page shows it as its meet-now tab; the invite page of a running meeting
// shows it as its contacts tab (invite mode), where Start invites the chosen people instead.
//
// The directory, the search results, the chosen invitees and the presence live in QBTContactList;
// the page only draws them and passes the user's choices on. It pages the directory while the
// list is scrolled to its end and asks for the presence of the contacts around the visible rows.

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/pages/home/MeetNowCandidateItem.h"
#include "ui/pages/home/MeetNowContactItem.h"

#include <vector>

class MeetNowNew : public DuiLib::CContainerUI,
                   public DuiLib::IDialogBuilderCallback,
                   public INotifcationHandler,
                   public IMeetNowContactItemSink,
                   public IMeetNowCandidateItemSink {
public:
    static constexpr unsigned int kLayoutId = 105;
    static constexpr int kMinCandidateRows = 10;
    static constexpr int kLoadMoreDistance = 60;
    static constexpr int kDefaultQueryCount = 30;
    // The waiting dialog closes itself after this long when the room never answers the start.
    static constexpr int kStartWaitSeconds = 60;

    MeetNowNew(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner, bool inviteMode);
    ~MeetNowNew() override;

    // ----- Rules of the page, as plain functions
    // How many invitee rows the invitee area shows before it scrolls.
    [[nodiscard]] static int CandidateAreaRows(int chosen, int rowsPerScreen);
    // Directory rows that fit on the screen beside the invitees.
    [[nodiscard]] static int RowsPerScreen(int windowHeight);
    // The window of contacts whose presence is asked for around the visible rows: first and
    // last visible row, the directory's size and the size of the front list shown after it.
    struct QueryWindow {
        int offset{0};
        int count{0};
    };
    [[nodiscard]] static QueryWindow VisibleContactsWindow(int first, int last, int contacts, int frontCount);
    // Whether the room-system button is offered, from the meeting capabilities and the sign-in
    // record's switches.
    [[nodiscard]] static bool ShowsRoomSystemButton(bool supportsCrcCalloutOnly, bool crcCalloutOnlyEnabled,
                                                    bool h323Enabled, bool supportsH323Dtmf);

    [[nodiscard]] int GetRowsPerScreen() const { return m_rowsPerScreen; }
    [[nodiscard]] bool IsPaging() const { return m_paging; }

    // ----- UI library overrides
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override { return nullptr; }

    // ----- Rows
    void OnContactItemCheck(MeetNowContactItem* item) override;
    void OnCandidateItemClick(MeetNowCandidateItem* item) override;

    // ----- Notifications
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

private:
    void ResetPage();
    void RefreshContactList();
    void RefreshCandidateList();
    void SearchContacts();
    void QueryVisibleContacts();
    void UpdateInviteButton();
    void CheckH323SipButton();
    void ShowSearchKeyboard(bool show);
    void OnPresenceChanged();
    void RemoveCandidate(const ContactItem& contact);
    void ScrollContactListToTop();
    void ReportChoice();
    // The directory rows' source: the search results while a search is active, else the directory.
    [[nodiscard]] const std::vector<ContactItem>& ShownContacts() const;
    [[nodiscard]] MeetNowContactItem* ContactRowOf(const std::string& id) const;

    void OnSearchNotify();
    bool OnSearchEvent(DuiLib::TEventUI* event);
    void OnStartNotify();
    void OnCancelNotify();
    void OnClearNotify();
    void OnRoomSystemNotify();
    bool OnContactListEvent(DuiLib::TEventUI* event);
    void OnListUpdatedNotify();

    DuiLib::CPaintManagerUI* m_paintManager{nullptr};
    DuiLib::IDialogBuilderCallback* m_owner{nullptr};
    bool m_inviteMode{false};
    bool m_paging{false};
    int m_pressPosition{0};
    int m_pressY{0};
    bool m_scrollToEnd{false};
    int m_rowsPerScreen{0};

    DuiLib::CRichEditUI* m_searchEdit{nullptr};
    DuiLib::CLabelUI* m_noOneInvited{nullptr};
    DuiLib::CButtonUI* m_start{nullptr};
    DuiLib::CButtonUI* m_searchCancel{nullptr};
    DuiLib::CButtonUI* m_searchClear{nullptr};
    DuiLib::CControlUI* m_bottomBar{nullptr};
    DuiLib::CButtonUI* m_roomSystem{nullptr};
    DuiLib::CControlUI* m_leftLayout{nullptr};
    DuiLib::CListUI* m_contactList{nullptr};
    DuiLib::CListUI* m_candidateList{nullptr};
    DuiLib::CControlUI* m_candidateLayout{nullptr};
};
