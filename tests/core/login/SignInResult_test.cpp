/*
 * Feeds sign-in results and room lists straight into the application's event sink and checks what
 * follows from them. Most result codes sit in one table, which a single test walks through,
 * building the controller and its stores anew for each row. A row seeds the store, delivers its
 * results, lets the work settle and then compares pages, dialogs, notifications, service calls,
 * working mode and token with what it expects. The effects are read from the recorders the fixture
 * shares with the handlers (ui, notifications, service) and from the store, so the recorders have
 * to be cleared after the seeding and before the delivery. The later tests cover the failure
 * texts, a record without a room address and the page that a room list leads to.
 */
#include "core/login/LoginTestEnv.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"

#include <algorithm>
#include <functional>

namespace K = QBTKeyConstants;

namespace {

// State put in place before the result arrives; the defaults describe a first run. The table fills
// it by position, so {0, true} means joinOnly and {0, false, false, true} means noNetworkShown. A
// new field belongs at the end, or those rows change their meaning.
struct Preset {
    // 0 means that no working mode has been chosen yet.
    int workMode{0};
    bool joinOnly{false};
    bool hostedByRoomApp{false};
    bool noNetworkShown{false};
};

// Rows are filled by position, and some neighbouring fields are plain lists or have similar types,
// so moving a field can leave a row that compiles but checks something else.
struct SignInCase {
    const char* name;
    // All of a row's results go to the same sink, which is what lets {100, 100} show the retry
    // first and the failure second.
    std::vector<int32_t> results; // delivered in order
    // Delivered with result 0 only; a failing result comes without a record.
    LoginInfo record;
    Preset preset;
    // Expected.
    std::vector<PageType> pages;
    // Pages shown in the most-top layer, which are recorded apart from the ordinary pages above.
    std::vector<PageType> mostTop;
    std::vector<DialogType> dialogs;
    std::vector<unsigned int> posts; // of 4 and 5
    int workMode;
    std::vector<std::string> calls; // of the calls below, in order
    // True also means that the record's timer period must have been taken over; false means that
    // the seeded token must still be in the store.
    bool tokenSaved;
};

// Builds the record of a successful sign-in. The rows vary the two switches and the address, as
// these decide the mode and the way of connecting. The token differs from the seeded "old-token",
// so a saved one can be told from a kept one.
LoginInfo Record(bool panelOnly, bool controllerOnly, const char* roomAppAddress = "10.0.0.7")
{
    LoginInfo info;
    info.roomAddress = "boardroom@example.invalid";
    info.roomAppAddress = roomAppAddress;
    info.roomKey = "room-key";
    info.refreshToken = "new-token";
    info.roomName = "Boardroom";
    info.panelOnly = panelOnly;
    info.controllerOnly = controllerOnly;
    // Given in seconds: 1200 is read back from the controller as 1200000 ms.
    info.stateTimerPeriod = 1200;
    return info;
}

// Calls outside this list are dropped before the comparison, so a row need not name them. Adding a
// name here makes it count in every row.
const std::vector<std::string> kWatched = {"LoginWithRefreshToken", "StartConnectToRoom", "PrepareReconnect",
                                           "PassLoginToken", "NotifyLoginFinished"};

// With result 0 the switches decide: controllerOnly gives mode 1 and StartConnectToRoom, panelOnly
// gives mode 2 and PrepareReconnect, and both together give mode 1 but still PrepareReconnect.
// With neither, the mode stays 0 and the selection page opens, unless the room application hosts
// the program, which gives mode 1 at once. Join-only goes before the switches: its record has
// controllerOnly set, yet the mode stays 0 and the token is passed on.
std::vector<SignInCase> Cases()
{
    // Fills the record column of the failing rows; it is not delivered, because the loop passes
    // nullptr for any result other than 0.
    const LoginInfo none{};
    return {
        {"first run chooses the working mode",
         {0},
         Record(false, false),
         {},
         {PageType::SelectWorkMode},
         {},
         {},
         {4},
         0,
         {"NotifyLoginFinished"},
         true},
        {"controller connects to the room",
         {0},
         Record(false, true),
         {1},
         {},
         {},
         {},
         {4},
         1,
         {"StartConnectToRoom", "NotifyLoginFinished"},
         true},
        {"panel connects through the push server",
         {0},
         Record(true, false),
         {},
         {},
         {},
         {},
         {4},
         2,
         {"PrepareReconnect", "NotifyLoginFinished"},
         true},
        {"both switches: controller mode, push connection",
         {0},
         Record(true, true),
         {},
         {},
         {},
         {},
         {4},
         1,
         {"PrepareReconnect", "NotifyLoginFinished"},
         true},
        {"join-only hands the sign-in over",
         {0},
         Record(false, true),
         {0, true},
         {},
         {},
         {},
         {4},
         0,
         {"PassLoginToken", "NotifyLoginFinished"},
         true},
        {"hosted by the room application",
         {0},
         Record(false, false, ""),
         {0, false, true},
         {},
         {},
         {},
         {4},
         1,
         {"StartConnectToRoom", "NotifyLoginFinished"},
         true},
        {"100 retries once, then fails",
         {100, 100},
         none,
         {},
         {},
         {},
         {DialogType::SignInFailed},
         {},
         0,
         {"LoginWithRefreshToken"},
         false},
        {"1001 wrong address", {1001}, none, {}, {PageType::LoginWithEmail}, {}, {}, {4}, 0, {}, false},
        {"1002 wrong password", {1002}, none, {}, {PageType::LoginWithEmail}, {}, {}, {4}, 0, {}, false},
        {"1006 token refused", {1006}, none, {}, {PageType::LoginWithEmail}, {}, {}, {4}, 0, {}, false},
        {"5003 time-out", {5003}, none, {}, {}, {PageType::NoNetwork}, {}, {}, 0, {}, false},
        {"5003 with the no-network page up", {5003}, none, {0, false, false, true}, {}, {}, {}, {}, 0, {}, false},
        {"100006000 network error", {100006000}, none, {}, {}, {PageType::NoNetwork}, {}, {}, 0, {}, false},
        {"10107000 network error", {10107000}, none, {}, {}, {PageType::NoNetwork}, {}, {}, 0, {}, false},
        {"4010 ignored", {4010}, none, {}, {}, {}, {}, {}, 0, {}, false},
        {"1012 ignored", {1012}, none, {}, {}, {}, {}, {}, 0, {}, false},
        {"2 own text", {2}, none, {}, {}, {}, {DialogType::SignInFailed}, {}, 0, {}, false},
        {"100068000 own text", {100068000}, none, {}, {}, {}, {DialogType::SignInFailed}, {}, 0, {}, false},
        {"any other code", {777}, none, {}, {}, {}, {DialogType::SignInFailed}, {}, 0, {}, false},
    };
}

class SignInResultTest : public LoginTestEnv {};

// The failing codes fall into groups: 1001, 1002 and 1006 lead back to the e-mail page and post 4,
// the network codes put the no-network page on top unless it is already there, 4010 and 1012
// change nothing, and the rest end in the failure dialog.
TEST_F(SignInResultTest, EachResultCode)
{
    // The vector returned by Cases() lives until the loop ends, so c and the pointer to c.record
    // stay valid through Settle.
    for (const SignInCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Fresh state for each case.
        QBTController::GetInstance()->Uninit();
        // The controller is shut down before the stores go and started after they are gone, so it
        // begins each row on empty ones.
        QBTAppData::DestroyInstance();
        QBTLocalDataUtils::DestroyInstance();
        QBTController::GetInstance()->Init();
        // Taken again because the controller has just been initialised anew; the store pointer
        // below is fetched inside the loop for the same reason.
        sink = QBTController::GetInstance()->GetEventSink();
        QBTAppData* store = Store();
        store->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
        store->SetStringValue(K::VexaRefreshToken, L"old-token");
        store->SetStringValue(K::Key_IPC_QBAddress, L"10.0.0.9");
        // For a row with mode 0 the return value does not count. For the others a refused mode
        // stops the whole test, since the row would start from the wrong state.
        ASSERT_TRUE(store->SetWorkMode(c.preset.workMode) || c.preset.workMode == 0);
        if (c.preset.joinOnly)
            SetFlag(K::Key_IsJoinOnlyMode, true);
        if (c.preset.hostedByRoomApp)
            SetFlag(K::Key_IPC_IsSupportIPC, true);
        // The second argument says which most-top page is already up. It is not recorded as shown,
        // so the 5003 row that presets it expects an empty mostTop.
        ui = UiRecord(PageType::None, c.preset.noNetworkShown ? PageType::NoNetwork : PageType::None);
        // Cleared after Init and the seeding, so whatever those posted or called is not counted as
        // an effect of the result.
        notifications.seen.clear();
        service.Clear();

        // A sink of its own: the one automatic retry of 100 is per sink (per run).
        QBTAppEvent fresh;
        for (int32_t result : c.results)
            fresh.myWebLoginFinish(result, result == 0 ? &c.record : nullptr);
        // The recorders are read after this, so effects that come later than the call itself are
        // included.
        Settle();

        // Pages shown by the handler itself (a connection start may show its own later).
        std::vector<PageType> pages = ui.PageTypes();
        pages.erase(std::remove(pages.begin(), pages.end(), PageType::ConnectZeradFailed), pages.end());
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(ui.mostTop, c.mostTop);
        EXPECT_EQ(ui.DialogTypes(), c.dialogs);
        std::vector<unsigned int> posts;
        // Other ids are ignored. No row expects 5, but it is collected so that a wrongly posted
        // one fails the comparison.
        for (unsigned int id : notifications.Ids())
            if (id == 4 || id == 5)
                posts.push_back(id);
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(store->GetWorkMode(), c.workMode);
        std::vector<std::string> calls;
        // Keeps the order and the repeats: for {100, 100} a second LoginWithRefreshToken would
        // show up here and break the row.
        for (const std::string& name : service.CallNames())
            if (std::find(kWatched.begin(), kWatched.end(), name) != kWatched.end())
                calls.push_back(name);
        EXPECT_EQ(calls, c.calls);
        if (c.tokenSaved) {
            // The token has to be in the running store and in its saved form, which the next line
            // restores.
            EXPECT_EQ(store->GetStringValue(K::VexaRefreshToken), L"new-token");
            EXPECT_EQ(store->RestoreToken(K::kRefreshTokenDBKey), L"new-token");
            EXPECT_EQ(QBTController::GetStateTimerPeriodMs(), 1200000);
        } else {
            EXPECT_EQ(store->GetStringValue(K::VexaRefreshToken), L"old-token");
        }
        if (!c.dialogs.empty()) {
            EXPECT_GT(ui.closeConnecting, 0) << "the connecting dialog stays up behind the failure";
        }
    }
}

// Most codes put their number into a common sentence, while 2 and 100068000 have a text of their
// own without it.
TEST_F(SignInResultTest, FailureTextsCarryTheirCode)
{
    const struct {
        int32_t result;
        std::wstring text;
    } cases[] = {
        {777, L"Sign-in failed (error code 777)."},
        {100, L"Sign-in failed (error code 100)."},
        {2, std::wstring(LoadStringFromRes(str::kSignInFailedPleaseCheckThe))},
        {100068000, std::wstring(LoadStringFromRes(str::kThisRoomCannotSignInPlease))},
    };
    for (const auto& c : cases) {
        ui = UiRecord{};
        QBTAppEvent fresh;
        // For the row with 100 this call retries and the next one fails. For the other rows it
        // makes sure the dialog comes from their own code.
        fresh.myWebLoginFinish(100, nullptr); // uses up the one automatic retry
        fresh.myWebLoginFinish(c.result, nullptr);
        // There is no Settle here, so the dialog must be up when the call returns. The assertion
        // also protects back() from an empty list.
        ASSERT_FALSE(ui.dialogs.empty());
        EXPECT_EQ(ui.dialogs.back().type, DialogType::SignInFailed);
        EXPECT_EQ(ui.dialogs.back().text, c.text) << c.result;
    }
}

// A successful record without a room address must not overwrite the known room, neither in memory
// nor in the local database, so both are seeded and both are read.
TEST_F(SignInResultTest, EmptyRoomAddressKeepsTheStoredRoom)
{
    Store()->SetStringValue(K::RoomEmail, L"earlier@example.invalid");
    (void)Store()->SetValueToLocalDB(K::RoomEmail, L"earlier@example.invalid");
    LoginInfo info = Record(false, true);
    info.roomAddress.clear();
    sink->myWebLoginFinish(0, &info);
    EXPECT_EQ(Store()->GetStringValue(K::RoomEmail), L"earlier@example.invalid");
    EXPECT_EQ(Store()->GetValueFromLocalDB(K::RoomEmail), L"earlier@example.invalid");
}

TEST_F(SignInResultTest, RoomListChoosesTheNextPage)
{
    const std::vector<RoomListEntry> rooms = {{"Level 3", "boardroom@example.invalid", "Boardroom"}};
    // An empty list leads to the page saying that no room was found, a filled one to the room
    // selection. Both post 5, and both bring a token, of which the later one remains.
    sink->myReceiveRoomList({}, L"token-a", 0);
    sink->myReceiveRoomList(rooms, L"token-b", 0);
    Settle();
    EXPECT_EQ(ui.PageTypes(), (std::vector<PageType>{PageType::NoVexaZeradFound, PageType::SelectRoom}));
    EXPECT_EQ(notifications.Ids(), (std::vector<unsigned int>{5, 5}));
    EXPECT_EQ(Store()->RestoreToken(K::kRefreshTokenDBKey), L"token-b");
    EXPECT_TRUE(Flag(K::Key_CanCreateRoom));

    // A room just created in the wizard: sign in again for it, no page change.
    ui = UiRecord{};
    // This key alone makes the difference: the same list as before now leads to a sign-in for the
    // new address, which the list does not even contain.
    Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"new@example.invalid");
    sink->myReceiveRoomList(rooms, L"token-c", 0);
    EXPECT_TRUE(ui.pages.empty());
    EXPECT_EQ(Store()->GetStringValue(K::RoomEmail), L"new@example.invalid");
    // The address is also written to the settings file, not just to the running store.
    EXPECT_EQ(Store()->GetValueFromLocalConfig(K::RoomEmail, K::kSettingsFileName), L"new@example.invalid");
    // The count covers the whole test, so it also shows that the two earlier lists started no
    // sign-in.
    ASSERT_EQ(service.CountOf("LoginWithRefreshToken"), 1u);
    EXPECT_EQ(ui.waiting.size(), 1u);
}

} // namespace
