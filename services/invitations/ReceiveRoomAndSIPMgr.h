#pragma once

// Everything that is ringing the room: invitations of other rooms to join a meeting and incoming
// SIP calls, as one list in arrival order. The manager builds a display entry per invitation or
// call with the accept button the room's state calls for, raises the incoming-invitation page
// on the most-top layer (or tells it to redraw with notification InvitationListChanged), counts each room
// invitation down every 4000 ms and declines it when its time is up, and carries out the user's
// accept and decline. Accepting one entry answers every other one with no. UI thread only.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "core/PageDialogTypes.h"
#include "qbt_sdk/QBTRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

// One entry of the invitation list.
struct RoomInvitationItem {
    Bsx::CStringT firstText;
    Bsx::CStringT nameLine;   // caller name, or the SIP peer number
    Bsx::CStringT secondLine; // SIP: the caller id when it differs from the peer number
    bool hasSecondLine{false};
    Bsx::CStringT statusText;
    Bsx::CStringT acceptImage;
    Bsx::CStringT smallAcceptImage;
    Bsx::CStringT acceptText;
    Bsx::CStringT furtherText;
    Bsx::CStringT declineImage;
    int32_t acceptIconWidth{0};
    int32_t kind{0}; // 0 room invitation, 1 SIP call
    RoomInvitationInfo invitation;
    SipCallInfo call;
};

// What the invitation page calls back with for a row's accept or decline.
class IReceiveRoomInvitationSink {
public:
    virtual ~IReceiveRoomInvitationSink() = default;
    virtual void OnSipCallItemAction(const SipCallInfo& call, bool accept) = 0;
    virtual void OnRoomInvitationItemAction(const RoomInvitationInfo& invitation, bool accept) = 0;
};

class ReceiveRoomAndSIPMgr : public Bsx::CTimerProc, public IReceiveRoomInvitationSink {
public:
    static constexpr int32_t kKindRoom = 0;
    static constexpr int32_t kKindSip = 1;

    // What the manager asks of the controller, the page controller and the dialogs. The defaults
    // go to the SDK through the controller's service, to PageController and DialogFactory and read
    // the store; tests install their own.
    struct Actions {
        std::function<void(const RoomInvitationInfo&)> acceptRoomInvitation;  // service operation 72
        std::function<void(const RoomInvitationInfo&)> declineRoomInvitation; // service operation 74
        std::function<void(const SipCallInfo&)> acceptSipCall;                // service operation 71
        std::function<void(const SipCallInfo&)> declineSipCall;               // service operation 73
        std::function<bool()> isInMeeting;
        std::function<bool()> isBusyInCall;
        std::function<int()> callState;
        std::function<int()> workMode;
        std::function<PageType()> mostTopPageType;
        std::function<void(PageType type)> showMostTopPage;
        std::function<void()> hideMostTopPage;
        std::function<void(PageType type, bool hideCurrent)> showPage;
        std::function<bool(PageType type)> isCurrentPage;
        std::function<void()> closeAllDialogs;
        std::function<void(const Bsx::CStringT& text)> showConnectingDialog;
        std::function<void()> postInvitationChanged; // notification InvitationListChanged
        std::function<void(const SipCallInfo&)> updateSipPhoneCall;
        std::function<void()> setSipShownOverSharing;
        std::function<void()> hideMeetingAlert;
        std::function<Bsx::CStringT(unsigned int id)> loadString;
    };
    static Actions DefaultActions();

    static ReceiveRoomAndSIPMgr* GetInstance();
    static void DestroyInstance();

    void SetActions(Actions actions) { m_actions = std::move(actions); }

    void StartCheckTimer();
    void OnTimer(uintptr_t id) override;

    // ----- SDK events
    void myIncomingCallNotification(const RoomInvitationInfo& info);
    void OnSipIncomingCall(SipCallInfo call);
    void AutoAcceptSipCall(SipCallInfo call, bool autoAnswer);
    void AutoAcceptSipCall(int value, SipCallInfo call) { AutoAcceptSipCall(std::move(call), value != 0); }
    void OnCallStatusChanged(SipCallInfo call, int status);
    void mySIPCallTerminatedNotification(SipCallInfo call);
    void OnRoomInvitationCancelled(const RoomInvitationInfo& info, bool joined);
    void RefreshAcceptButtons();

    // ----- The invitation page
    [[nodiscard]] RoomInvitationItem GetFirstInvitation() const;
    void GetInvitationList(std::vector<RoomInvitationItem>& list);
    [[nodiscard]] bool IsReceivingRoomInvitation() const;
    void AcceptRoomInvitation(RoomInvitationInfo info);
    void DeclineRoomInvitation(bool answer, RoomInvitationInfo info);
    void AcceptSIPCall(SipCallInfo call);
    void DeclineSIPCallInSIPCallPage(SipCallInfo call);

    void OnSipCallItemAction(const SipCallInfo& call, bool accept) override;
    void OnRoomInvitationItemAction(const RoomInvitationInfo& invitation, bool accept) override;

    [[nodiscard]] const std::vector<RoomInvitationItem>& Entries() const { return m_invitations; }
    [[nodiscard]] std::vector<RoomInvitationInfo> GetRoomInvitations() const;

    // Empties the list (the signed-in-elsewhere dialog clears it with the connection).
    void ClearRoomInvitation();

    [[nodiscard]] static bool IsSameInvitation(const RoomInvitationInfo& a, const RoomInvitationInfo& b);
    [[nodiscard]] static bool IsSameCall(const SipCallInfo& a, const SipCallInfo& b);

private:
    ReceiveRoomAndSIPMgr();

    void CacheRoomInvitationItem(const RoomInvitationInfo& info);
    void AddSipIncomingCallItem(const SipCallInfo& call);
    void CheckIfInvitationExpired();
    void NotifyInvitationChanged();
    // Posts 34 while entries remain, else takes the most-top layer down when it is ours.
    void AfterRemoval();
    // Answers every entry with no except the one that is kept, then empties the list.
    void DeclineAllExcept(const RoomInvitationInfo* keptInvitation, const SipCallInfo* keptCall);
    void GetRoomInvitationAcceptButton(RoomInvitationItem& item) const;
    void GetSipCallAcceptButton(RoomInvitationItem& item) const;
    [[nodiscard]] bool MostTopIsOurs() const;
    [[nodiscard]] Bsx::CStringT Text(unsigned int id) const;

    Actions m_actions;
    std::vector<RoomInvitationItem> m_invitations;
    int32_t m_countdownStep{4};
    int32_t m_wideAcceptWidth{100};
    int32_t m_plainAcceptWidth{80};
    uintptr_t m_timerId{0};
    int32_t m_timerPeriodMs{4000};
};
