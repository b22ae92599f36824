/*
 * Checks how the manager of incoming room invitations and SIP calls lists, counts down, accepts
 * and declines them. The manager reaches the rest of the program through a set of callbacks; the
 * recorder supplies these, writes each request down as text and answers questions from fields a
 * test can set. A test feeds in invitations or calls, moves a manual clock where time matters, and
 * compares the texts, so the order of the manager's actions is checked along with the actions.
 * Number 34 is posted when a list that is still filled has changed, while an emptied list hides
 * the top page instead.
 */
#include "ServicesTestEnv.h"

#include "core/QBTKeyConstants.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"

#include <string>
#include <vector>

namespace {

// What the manager asked of the controller, the pages and the dialogs, in order.
struct Recorder {
    // Tests clear this after their setup, so that a comparison covers just the step under test.
    std::vector<std::string> calls;
    bool inMeeting{false};
    bool busyInCall{false};
    int callState{0};
    int workMode{1};
    PageType mostTop{PageType::None};
    PageType currentPage{PageType::MainPage};

    ReceiveRoomAndSIPMgr::Actions Actions()
    {
        // The callbacks keep a pointer to this recorder, so it must stay where it is and outlive
        // the manager that holds them.
        ReceiveRoomAndSIPMgr::Actions a;
        a.acceptRoomInvitation = [this](const RoomInvitationInfo& i) { calls.push_back("accept room " + i.callerJID); };
        a.declineRoomInvitation = [this](const RoomInvitationInfo& i) {
            calls.push_back("decline room " + i.callerJID);
        };
        a.acceptSipCall = [this](const SipCallInfo& c) { calls.push_back("accept sip " + c.callId); };
        a.declineSipCall = [this](const SipCallInfo& c) { calls.push_back("decline sip " + c.callId); };
        // The questions read the fields at the time of the call. A test can therefore change the
        // room's state after SetActions, and the manager sees it at once.
        a.isInMeeting = [this] { return inMeeting; };
        a.isBusyInCall = [this] { return busyInCall; };
        a.callState = [this] { return callState; };
        a.workMode = [this] { return workMode; };
        a.mostTopPageType = [this] { return mostTop; };
        // Remembers the page as well as recording it. The manager then finds it on top when the
        // next invitation comes, which is why a second one gives a post and not another show.
        a.showMostTopPage = [this](PageType type) {
            mostTop = type;
            calls.push_back("show top " + std::to_string(TypeNumber(type)));
        };
        a.hideMostTopPage = [this] {
            mostTop = PageType::None;
            calls.push_back("hide top");
        };
        // The second argument is written into the text as "hide" or "over", so a test can tell the
        // two ways of showing a page apart.
        a.showPage = [this](PageType type, bool hide) {
            currentPage = type;
            calls.push_back("show page " + std::to_string(TypeNumber(type)) + (hide ? " hide" : " over"));
        };
        a.isCurrentPage = [this](PageType type) { return currentPage == type; };
        a.closeAllDialogs = [this] { calls.push_back("close dialogs"); };
        // The text of the dialog is dropped; the tests check that it appears and when, not what it
        // says.
        a.showConnectingDialog = [this](const Bsx::CStringT&) { calls.push_back("connecting"); };
        a.postInvitationChanged = [this] { calls.push_back("post 34"); };
        a.updateSipPhoneCall = [this](const SipCallInfo& c) { calls.push_back("sip phone " + c.callId); };
        a.setSipShownOverSharing = [this] { calls.push_back("over sharing"); };
        a.hideMeetingAlert = [this] { calls.push_back("hide alert"); };
        a.loadString = TestText;
        return a;
    }
};

// The defaults give a caller with a name and 30 seconds left, so a test names the time or the
// caller's name just where it matters.
RoomInvitationInfo Invitation(std::string jid, int64_t meeting, int remaining = 30, std::string name = "Huddle")
{
    RoomInvitationInfo i;
    i.callerJID = std::move(jid);
    i.callerName = std::move(name);
    i.meetingNumber = meeting;
    i.remainingTime = remaining;
    return i;
}

// Marked as incoming, since the manager does not list a call without that flag.
SipCallInfo Call(std::string id, std::string peer, std::string callerId = "")
{
    SipCallInfo c;
    c.callId = std::move(id);
    c.peerNumber = std::move(peer);
    c.callerId = std::move(callerId);
    c.isIncoming = true;
    return c;
}

// Gives each test a new manager wired to a recorder of its own, so no entry or callback carries
// over from the test before.
class InvitationsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // An instance left over from elsewhere would keep its entries, so it is dropped before a
        // new one is fetched.
        ReceiveRoomAndSIPMgr::DestroyInstance();
        mgr = ReceiveRoomAndSIPMgr::GetInstance();
        mgr->SetActions(rec.Actions());
    }
    void TearDown() override
    {
        // The manager goes first, while the recorder its callbacks point to still exists and
        // before the base fixture is taken down.
        ReceiveRoomAndSIPMgr::DestroyInstance();
        ServicesTest::TearDown();
    }
    Recorder rec;
    ReceiveRoomAndSIPMgr* mgr{nullptr};
};

TEST_F(InvitationsTest, ListsInArrivalOrderOnceAndRaisesThePage)
{
    mgr->myIncomingCallNotification(Invitation("a@x", 1));
    mgr->myIncomingCallNotification(Invitation("b@x", 2));
    mgr->myIncomingCallNotification(Invitation("a@x", 1)); // the same invitation again
    // Three notifications, two records: the first invitation raises the page, the second posts the
    // change, and the repeated one does nothing.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"show top 16", "post 34"}));
    EXPECT_EQ(mgr->GetFirstInvitation().invitation.callerJID, "a@x");
    std::vector<RoomInvitationItem> rest;
    // The list leaves out the first invitation, which is asked for separately, so with two entries
    // one remains.
    mgr->GetInvitationList(rest);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].invitation.callerJID, "b@x");
    EXPECT_EQ(rest[0].statusText, L"[2259]");
    EXPECT_EQ(rest[0].declineImage, L"Assets/hangUpCall.png");
    EXPECT_TRUE(mgr->IsReceivingRoomInvitation());
}

// Three inputs that must be ignored: an invitation without a caller id, a call without a call id
// and a call that is not incoming. A raised page would have nothing to show.
TEST_F(InvitationsTest, AnInvitationThatIsNotListedRaisesNoLayer)
{
    mgr->myIncomingCallNotification(Invitation("", 1));
    mgr->OnSipIncomingCall(Call("", "+1555"));
    SipCallInfo notIncoming = Call("c1", "+1555");
    notIncoming.isIncoming = false;
    mgr->OnSipIncomingCall(notIncoming);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(mgr->IsReceivingRoomInvitation());
}

// A tick comes every 4000 ms and takes 4 off the remaining time of each invitation; one that
// reaches 0 or less is declined.
TEST_F(InvitationsTest, CountdownOnTheManualClockDeclinesAtExpiry)
{
    mgr->StartCheckTimer();
    mgr->myIncomingCallNotification(Invitation("a@x", 1, 30));
    mgr->myIncomingCallNotification(Invitation("b@x", 2, 8));
    mgr->myIncomingCallNotification(Invitation("c@x", 3, 8));
    rec.calls.clear();
    clock.AdvanceMs(3999);
    EXPECT_TRUE(rec.calls.empty());
    clock.AdvanceMs(1); // 8 -> 4
    EXPECT_TRUE(rec.calls.empty());
    clock.AdvanceMs(4000); // 4 -> 0: b and c go in the same tick, a (30 -> 22) stays
    // Both end in the same tick, so the manager must remove entries while it goes through them
    // without skipping one. Each is followed by a post because a@x is still listed.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"decline room b@x", "post 34", "decline room c@x", "post 34"}));
    ASSERT_EQ(mgr->Entries().size(), 1u);
    EXPECT_EQ(mgr->Entries()[0].invitation.remainingTime, 22);
    rec.calls.clear();
    // Seven ticks have passed by the end of this step: 30 - 7 * 4 = 2, which is still above 0, so
    // nothing is sent.
    clock.AdvanceMs(4000 * 5); // 18, 14, 10, 6, 2
    EXPECT_TRUE(rec.calls.empty());
    clock.AdvanceMs(4000); // 2 -> -2: the eighth tick
    // The last entry is gone, so the page is hidden and no change is posted.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"decline room a@x", "hide top"}));
    EXPECT_FALSE(mgr->IsReceivingRoomInvitation());
    // SIP calls are not counted down.
    mgr->OnSipIncomingCall(Call("c1", "+1555"));
    // Eighty seconds would have ended an invitation of 30; the call must still be listed.
    clock.AdvanceMs(4000 * 20);
    EXPECT_EQ(mgr->Entries().size(), 1u);
}

TEST_F(InvitationsTest, AcceptingSweepsTheRestAndAcceptsWhatWasTapped)
{
    mgr->myIncomingCallNotification(Invitation("a@x", 1));
    mgr->myIncomingCallNotification(Invitation("b@x", 2, 30, ""));
    mgr->OnSipIncomingCall(Call("c1", "+1555"));
    rec.calls.clear();
    // The caller without a name is still the one the user tapped: it is accepted.
    mgr->AcceptRoomInvitation(Invitation("b@x", 2, 30, ""));
    // The chosen invitation is accepted before the others are declined, the others go in the order
    // they arrived, and the top page is hidden last.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"close dialogs", "accept room b@x", "decline room a@x",
                                                   "decline sip c1", "show page 3 hide", "hide top"}));
    EXPECT_FALSE(mgr->IsReceivingRoomInvitation());
}

TEST_F(InvitationsTest, AcceptingACallDeclinesEveryInvitationAndShowsTheCallPage)
{
    rec.callState = 0;
    mgr->myIncomingCallNotification(Invitation("a@x", 1));
    mgr->OnSipIncomingCall(Call("c1", "+1555", "Reception"));
    mgr->OnSipIncomingCall(Call("c2", "+1666"));
    // Copied before the call is accepted, because accepting empties the list.
    const RoomInvitationItem first = mgr->Entries()[1];
    EXPECT_EQ(first.nameLine, L"+1555");
    EXPECT_EQ(first.secondLine, L"Reception");
    EXPECT_TRUE(first.hasSecondLine);
    EXPECT_EQ(first.acceptIconWidth, 80);
    rec.calls.clear();
    // The call passed in lacks the caller id of the listed one. It must still be taken for the
    // same call, or c1 would be declined along with the rest.
    mgr->AcceptSIPCall(Call("c1", "+1555"));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"accept sip c1", "sip phone c1", "decline room a@x",
                                                   "decline sip c2", "hide top", "hide alert", "show page 21 over"}));
    bool calling = false;
    EXPECT_TRUE(QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::Key_IsInSipPhoneCalling, calling));
    EXPECT_TRUE(calling);
}

// The button text and width depend on whether the room is in a meeting, busy or in a certain call
// state, and rooms and calls do not react alike: being busy changes the room's button and leaves
// the call's at 80.
TEST_F(InvitationsTest, AcceptButtonsFollowTheRoomsState)
{
    struct Case {
        bool inMeeting;
        bool busy;
        int state;
        const wchar_t* roomText;
        int roomWidth;
        const wchar_t* sipText;
        int sipWidth;
    } cases[] = {
        {false, false, 0, L"[2001]", 80, L"[2001]", 80},
        {true, false, 0, L"[2278]", 100, L"[2764]", 100},
        {false, false, 6, L"[2278]", 100, L"[2217]", 100},
        {false, true, 0, L"[2144]", 100, L"[2001]", 80},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so that index 0 is the invitation and index 1 the call. The
        // state is set before they arrive, because the texts are worked out on arrival.
        ReceiveRoomAndSIPMgr::DestroyInstance();
        mgr = ReceiveRoomAndSIPMgr::GetInstance();
        mgr->SetActions(rec.Actions());
        rec.inMeeting = c.inMeeting;
        rec.busyInCall = c.busy;
        rec.callState = c.state;
        mgr->myIncomingCallNotification(Invitation("a@x", 1));
        mgr->OnSipIncomingCall(Call("c1", "+1555"));
        EXPECT_EQ(mgr->Entries()[0].acceptText, c.roomText);
        EXPECT_EQ(mgr->Entries()[0].acceptIconWidth, c.roomWidth);
        EXPECT_EQ(mgr->Entries()[1].acceptText, c.sipText);
        EXPECT_EQ(mgr->Entries()[1].acceptIconWidth, c.sipWidth);
    }
    // A refresh recomputes every entry and tells the page; an empty list posts nothing.
    rec.inMeeting = false;
    rec.busyInCall = false;
    rec.callState = 0;
    rec.calls.clear();
    // The entries still carry the texts of the last case, where the room was busy. They change
    // with this call, and one post covers both entries.
    mgr->RefreshAcceptButtons();
    EXPECT_EQ(mgr->Entries()[0].acceptText, L"[2001]");
    EXPECT_EQ(rec.calls, std::vector<std::string>{"post 34"});
    ReceiveRoomAndSIPMgr::DestroyInstance();
    mgr = ReceiveRoomAndSIPMgr::GetInstance();
    mgr->SetActions(rec.Actions());
    rec.calls.clear();
    mgr->RefreshAcceptButtons();
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(InvitationsTest, DeclinesAndCancellations)
{
    mgr->myIncomingCallNotification(Invitation("a@x", 1));
    mgr->myIncomingCallNotification(Invitation("b@x", 2));
    rec.calls.clear();
    // The flag false means declined: the answer is sent and the page is told, since b@x is still
    // listed.
    mgr->OnRoomInvitationItemAction(Invitation("a@x", 1), false);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"decline room a@x", "post 34"}));
    rec.calls.clear();
    mgr->DeclineRoomInvitation(true, Invitation("zz@x", 9)); // not listed: nothing is sent
    EXPECT_EQ(rec.calls, std::vector<std::string>{"post 34"});
    rec.calls.clear();
    mgr->OnRoomInvitationCancelled(Invitation("b@x", 2), false); // ended without an answer
    // The caller took the invitation back, so no decline is sent; the list is empty and the page
    // goes.
    EXPECT_EQ(rec.calls, std::vector<std::string>{"hide top"});

    // Joined elsewhere: the connecting dialog, also for an invitation that is not listed.
    mgr->myIncomingCallNotification(Invitation("a@x", 1));
    mgr->OnSipIncomingCall(Call("c1", "+1555"));
    rec.calls.clear();
    mgr->OnRoomInvitationCancelled(Invitation("q@x", 5), true);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"hide top", "connecting"}));
    // An invitation that was not listed must not cost the listed ones their place.
    EXPECT_EQ(mgr->Entries().size(), 2u);
    // The call before this hid the top page in the recorder, so the page is put back by hand for
    // the next step.
    rec.mostTop = PageType{16};
    rec.calls.clear();
    mgr->OnRoomInvitationCancelled(Invitation("a@x", 1), true);
    // The invitation joined elsewhere is removed without a decline, while the waiting call is
    // declined, which leaves the list empty.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"hide top", "connecting", "decline sip c1"}));
    EXPECT_TRUE(mgr->Entries().empty());

    // A call declined on the page is answered also when it is no longer listed.
    rec.calls.clear();
    mgr->DeclineSIPCallInSIPCallPage(Call("gone", "+1777"));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"decline sip gone"});
}

TEST_F(InvitationsTest, SipCallEndsAndRepeats)
{
    mgr->OnSipIncomingCall(Call("c1", "+1555"));
    bool onPage = false;
    // The result of the lookup is what is checked, here and after the call ends; the value in
    // onPage is not read.
    EXPECT_TRUE(QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::Key_IsInRecieveSipCallPage, onPage));
    rec.calls.clear();
    // Unlike a repeated room invitation, which does nothing, a repeated call posts the change
    // again, but it does not add a second entry.
    mgr->OnSipIncomingCall(Call("c1", "+1555")); // already listed: the page is told again
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"post 34"}));
    EXPECT_EQ(mgr->Entries().size(), 1u);
    rec.calls.clear();
    mgr->mySIPCallTerminatedNotification(Call("c1", "+1555"));
    EXPECT_FALSE(QBTAppData::GetInstance()->GetBoolValue(QBTKeyConstants::Key_IsInRecieveSipCallPage, onPage));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"hide top"});
    // With the flag false nothing may be accepted, so the one record from above stays alone. The
    // other overload, called with 1, accepts the call.
    mgr->AutoAcceptSipCall(Call("c2", "+1"), false);
    EXPECT_EQ(rec.calls.size(), 1u);
    mgr->AutoAcceptSipCall(1, Call("c2", "+1"));
    EXPECT_EQ(rec.calls[1], "accept sip c2");
}

} // namespace
