/*
 * Calls the event sink's connection callbacks directly, as the room link and the push channel
 * would, and checks what each leaves behind. A callback's results show in four places: the pages
 * and dialogs in `ui`, the calls recorded by `service`, the values in the store, and the call
 * state. These carry over from step to step within a test, so the order of calls matters and many
 * counts are running totals. Tests that need a fresh count clear `service` or replace `ui` between
 * phases.
 */
#include "core/login/LoginTestEnv.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "services/meetings/MeetingAlertMgr.h"

#include <memory>

namespace K = QBTKeyConstants;

namespace {

class ConnectionTest : public LoginTestEnv {
protected:
    // A sink of its own: the counters and flags of the controller's sink outlive each test.
    void SetUp() override
    {
        // The base goes first, so that the assignment to `sink` below has the last word.
        LoginTestEnv::SetUp();
        own = std::make_unique<QBTAppEvent>();
        // A fixed seed makes the sink's random choices the same in each run.
        own->SeedRandom(3);
        sink = own.get();
    }
    void TearDown() override
    {
        // Destroyed while the base environment still stands; `sink` only borrows this object.
        own.reset();
        LoginTestEnv::TearDown();
    }

    std::unique_ptr<QBTAppEvent> own;
    void SetPanelOnly(bool on)
    {
        // Read, change one field, write back: the rest of the login info stays as the test set it.
        LoginInfo info = Store()->GetLoginInfo();
        info.panelOnly = on;
        Store()->SetLoginInfo(info);
    }
};

TEST_F(ConnectionTest, EverySixteenthFailureInARowReconnects)
{
    // A panel-only room reconnects through the push server, which shows as PrepareReconnect.
    SetPanelOnly(true);
    // The second round shows that the count starts over after a reconnect. In each round the first
    // failure shows the page and the next 14 refresh it; the sixteenth does neither, so the
    // refreshes go 14, then 28.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 15; ++i) {
            ui.currentPage = i == 1 ? PageType::None : PageType::ConnectZeradFailed;
            sink->myConnect(2);
        }
        EXPECT_EQ(ui.PageTypes().size(), 1u + size_t(round)) << "shown once, then refreshed";
        EXPECT_EQ(ui.reshown.size(), 14u * size_t(round + 1));
        // The service is not cleared between rounds, so this expects 0, then 1: the fifteen
        // failures of the current round added none.
        EXPECT_EQ(service.CountOf("PrepareReconnect"), size_t(round));
        sink->myConnect(2); // the sixteenth
        EXPECT_EQ(service.CountOf("PrepareReconnect"), size_t(round) + 1);
        EXPECT_EQ(CallState(), QBTCallState::kReconnecting);
    }
    EXPECT_EQ(ui.reshown.size(), 28u);
    EXPECT_GE(ui.closeConnecting, 30) << "a failed link ends the connecting wait";

    // A success in between starts the count again.
    SetPanelOnly(false);
    Store()->SetRoomAppAddress("10.0.0.7");
    Store()->SetRoomKey("key");
    ui = UiRecord{};
    // Ten failures, a success, then fifteen more. Had the success not reset the count, the sixth
    // of the later ones would be the sixteenth in a row.
    for (int i = 0; i < 10; ++i)
        sink->myConnect(2);
    sink->myConnect(0);
    EXPECT_EQ(service.CountOf("SendDeviceInfo"), 1u);
    EXPECT_EQ(service.CountOf("ConnectToQB"), 1u);
    EXPECT_TRUE(MeetingAlertMgr::GetInstance()->IsStarted());
    // A new record also drops `currentPage`, so it is set again for the failures to count as
    // refreshes.
    ui = UiRecord{};
    ui.currentPage = PageType::ConnectZeradFailed;
    for (int i = 0; i < 15; ++i)
        sink->myConnect(2);
    EXPECT_EQ(ui.reshown.size(), 15u) << "fifteen failures after a success only refresh the page";
}

TEST_F(ConnectionTest, ClosedBeforeVerificationShowsTheDialogOrSignsInAgain)
{
    sink->onCloseWithReason(1);
    EXPECT_EQ(ui.DialogTypes(), std::vector<DialogType>{DialogType::ConnectionClosed});
    EXPECT_EQ(CallState(), QBTCallState::kReconnecting);

    // Hosted by a room application: a new refresh-token sign-in, else a new connection attempt.
    ui = UiRecord{};
    // With an address but no stored email and token, the close leads to a connection attempt.
    SetFlag(K::Key_IPC_IsSupportIPC, true);
    Store()->SetStringValue(K::Key_IPC_QBAddress, L"10.0.0.9");
    sink->onCloseWithReason(1);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(service.CountOf("StartConnectToRoom"), 1u);
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    sink->onCloseWithReason(1);
    EXPECT_EQ(service.CountOf("LoginWithRefreshToken"), 1u);
    // Still 1 from the close before: the sign-in replaces the connection attempt and does not add
    // to it.
    EXPECT_EQ(service.CountOf("StartConnectToRoom"), 1u);
}

TEST_F(ConnectionTest, SignedOutRoomOrOtherDeviceIsNotReconnected)
{
    // Another device took the room: the close that follows is ignored once.
    sink->onPushNotificationClosed(3507);
    EXPECT_EQ(ui.DialogTypes(), std::vector<DialogType>{DialogType::SignedInElsewhere});
    EXPECT_EQ(Store()->GetIntValue(K::Key_KickedOutBy), 2);
    EXPECT_EQ(Store()->GetIntValue(K::Key_OtherDeviceLoginReason), 3507);
    EXPECT_TRUE(sink->IsOtherDeviceConnected());
    // A verified connection would normally reconnect on a close, so the missing PrepareReconnect
    // below comes from the other-device mark, which this close uses up.
    SetFlag(K::Key_ConnectionVerified, true);
    service.Clear();
    sink->onCloseWithReason(5);
    EXPECT_FALSE(sink->IsOtherDeviceConnected());
    EXPECT_EQ(CallState(), QBTCallState::kReconnecting);
    // `ui` was not reset, so this is the dialog from the push close; the second close added none.
    EXPECT_EQ(ui.DialogTypes(), std::vector<DialogType>{DialogType::SignedInElsewhere});
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 0u);
    // The next close is handled again: verified, so a reconnect, at once (no timer) and by the
    // room's stored sign-in.
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    service.Clear();
    ui = UiRecord{};
    sink->onCloseWithReason(5);
    EXPECT_EQ(sink->GetReconnectTimerId(), 0u);
    EXPECT_EQ(service.CountOf("LoginWithRefreshToken"), 1u);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 0u);
    EXPECT_EQ(service.CountOf("StartConnectToRoom"), 0u);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(CallState(), QBTCallState::kReconnecting);
}

TEST_F(ConnectionTest, PushCloseCodes)
{
    // `kickedOutBy` is the value expected in the store, with -1 for a key that is not set. Code
    // 3505 appears twice because the verified flag decides: 101 with it, -1 without.
    struct Case {
        int32_t code;
        bool verified;
        int kickedOutBy;
    } cases[] = {
        {3501, true, 101}, {3505, true, 101}, {3506, true, 101}, {3505, false, -1},
        {3508, true, -1},  {4000, true, -1},  {0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts from the same store value and call state, so nothing from the previous
        // case can satisfy its checks. Starting at kPushChannelUp also makes it visible that code
        // 0 leaves the state alone.
        Store()->RemoveIntValue(K::Key_KickedOutBy);
        SetFlag(K::Key_ConnectionVerified, c.verified);
        QBTStateMachine::GetInstance()->SetState(QBTCallState::kPushChannelUp);
        sink->onPushNotificationClosed(c.code);
        EXPECT_EQ(Store()->GetIntValue(K::Key_KickedOutBy), c.kickedOutBy);
        if (c.code == 0)
            EXPECT_EQ(CallState(), QBTCallState::kPushChannelUp);
        else if (c.kickedOutBy == -1)
            EXPECT_EQ(CallState(), QBTCallState::kPushChannelLost);
        else
            EXPECT_EQ(CallState(), QBTCallState::kSignedOut) << "no token to sign in again with";
    }
    // With a sign-in to repeat, a kicked-out close waits for it.
    Store()->SetIntValue(1, K::Key_LoginType);
    // The last case left the verified flag on, so what differs from the 3501 case above is the
    // stored sign-in: kReconnecting now, kSignedOut then.
    Store()->SetStringValue(K::VexaRefreshToken, L"tok");
    sink->onPushNotificationClosed(3501);
    EXPECT_EQ(CallState(), QBTCallState::kReconnecting);
}

TEST_F(ConnectionTest, TokenRenewalsGiveUpOnTheFourthClose)
{
    SetPanelOnly(true);
    SetFlag(K::Key_ConnectionVerified, true);
    // Each of the first three closes asks for a new token and leaves a retry timer armed. The
    // fourth asks for none, sets the count back to 0 and stores 102 as the reason.
    for (int i = 0; i < 3; ++i) {
        sink->onPushNotificationClosed(3509);
        EXPECT_NE(sink->GetPushRetryTimerId(), 0u);
    }
    EXPECT_EQ(service.CountOf("RenewPushToken"), 3u);
    EXPECT_EQ(Store()->GetIntValue(K::Key_KickedOutBy), -1);
    sink->onPushNotificationClosed(3509);
    EXPECT_EQ(service.CountOf("RenewPushToken"), 3u);
    EXPECT_EQ(sink->GetPushRetryCount(), 0);
    EXPECT_EQ(Store()->GetIntValue(K::Key_KickedOutBy), 102);

    // The retry timer tries the push server again after a minute.
    service.Clear();
    // The closes all came at the same clock time, so a single request here means that arming the
    // timer again replaced the earlier one.
    clock.AdvanceMs(60000);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 1u);
}

TEST_F(ConnectionTest, PushConnectedOnAPanel)
{
    sink->onPushNotificationConnected(0);
    EXPECT_TRUE(ui.pages.empty()) << "not a panel: the log line only";
    SetPanelOnly(true);
    sink->onPushNotificationConnected(0);
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::VexaZeradPanel});
    EXPECT_EQ(CallState(), QBTCallState::kPushChannelUp);
    // Counted from the start of the test: the two calls together sent the device info once.
    EXPECT_EQ(service.CountOf("SendDeviceInfo"), 1u);

    ui = UiRecord{};
    sink->onPushNotificationConnected(3);
    // The test moves `currentPage` itself, so the same failure code first shows the page and then
    // only refreshes it.
    ui.currentPage = PageType::ConnectZeradFailed;
    sink->onPushNotificationConnected(3);
    EXPECT_EQ(ui.PageTypes(), std::vector<PageType>{PageType::ConnectZeradFailed});
    EXPECT_EQ(ui.reshown, std::vector<PageType>{PageType::ConnectZeradFailed});
}

TEST_F(ConnectionTest, VerifiedPanelClosesReconnectOnce)
{
    ASSERT_TRUE(Store()->SetWorkMode(2));
    SetPanelOnly(true);
    SetFlag(K::Key_ConnectionVerified, true);
    sink->onCloseWithReason(1);
    clock.AdvanceMs(500);
    sink->onCloseWithReason(1); // re-arms
    // Only calls from 500 ms to 3000 ms after the first close are counted; two closes must give
    // one reconnect in that window.
    service.Clear();
    clock.AdvanceMs(2500);
    EXPECT_EQ(service.CountOf("PrepareReconnect"), 1u);
}

} // namespace
