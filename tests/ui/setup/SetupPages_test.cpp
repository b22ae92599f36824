// Each set-up page on its own, in the whole program on the simulated room: the rules the pages
// own (the no-rooms page's back by the three flags, Next's request and the results of creating
// and renaming, the typed address check, the location tree's top rows, paths, back steps and
// back text, the calendar lists' sort, search, colouring and search bar, the passcode key pad)
// and the sign-outs behind the lock passcode.

#include "SetupFixture.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/pages/setup/AddCalendarResource.h"
#include "ui/pages/setup/AddNewRoom.h"
#include "ui/pages/setup/EnterCalendarResource.h"
#include "ui/pages/setup/NoVexaZeradFound.h"
#include "ui/pages/setup/SelectLocation.h"
#include "ui/pages/setup/SetPasscode.h"
#include "win/TopLevelWindow.h"

#include <vector>

namespace {

using namespace setup_test;

// The background of the row that stands for the current choice, as alpha, red, green and blue.
// Tests compare a row's colour with it to tell whether the row is marked.
constexpr DWORD kChosen = 0xFF2D9BFF;

// Delivers a notification straight to its observers, as if the room had answered. The tests read
// the tip or the store right after the call without pumping, so they rely on the handlers running
// inside it. For results, a is the code, with 0 for success; for the keyboard it is 1 for shown
// and 0 for hidden.
void Dispatch(QBTNotificationId id, int a = 0, int b = 0)
{
    CNotificationCenter::GetInstance()->DispatchNotification(id, a, b);
}

// The id doubles as the shown text, so titles and paths in the tests read as ids. A node without
// children is selectable even when not asked for; one with children only on request.
// children.empty() has to be read before the vector is moved away.
LocationNode Node(const std::string& id, int code, std::vector<LocationNode> children = {}, bool selectable = false)
{
    LocationNode node;
    node.id = id;
    node.text1 = id;
    node.value = code;
    node.selectable = selectable || children.empty();
    node.children = std::move(children);
    return node;
}

// Gives null both when the page does not exist and when it is of another class, so one check by
// the caller covers both.
template <class Page>
Page* PageOf(PageType type)
{
    return dynamic_cast<Page*>(PageController::GetInstance()->GetPage(type));
}

// The account signed in, no room chosen: the state the set-up pages run in.
class SetupPageTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        RunPumps(10);
        // A non-empty token stands for the signed-in account; the sign-out tests below take an
        // empty one as signed out. Its text does not matter to them.
        Store()->SetStringValue(K::VexaRefreshToken, L"token");
    }
    void ShowPage(PageType type) { PageController::GetInstance()->ShowPage(type, true, Bsx::CStringT()); }
};

// ----- No rooms found ---------------------------------------------------------------------------

TEST_F(SetupPageTest, NoRoomsBackFollowsTheThreeFlags)
{
    // No flag, each flag alone, then all three: one flag is enough to turn the back step into a
    // sign-out that happens at once.
    struct Case {
        bool ipc, paired, joinOnly;
    } const cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ipc << c.paired << c.joinOnly);
        Store()->SetBoolValue(c.ipc, K::Key_IPC_IsSupportIPC);
        Store()->SetBoolValue(c.paired, K::Key_IsPairedWithRoom);
        Store()->SetBoolValue(c.joinOnly, K::Key_IsJoinOnlyMode);
        // The pass before ended signed out, so the token is put back; otherwise the check for an
        // empty token would hold without the click.
        Store()->SetStringValue(K::VexaRefreshToken, L"token");
        // The pairing page goes first because it brings the keyboard up, which the no-rooms page
        // must then take down.
        ShowPage(PageType::PairingCode);
        Settle(); // the pairing page's keyboard is up
        ShowPage(PageType::NoVexaZeradFound);
        Settle();
        ASSERT_EQ(CurrentPage(), PageType::NoVexaZeradFound);
        EXPECT_FALSE(Shown(L"Keyboard_Key_q")); // nothing to type here
        const bool atOnce = c.ipc || c.paired || c.joinOnly;
        EXPECT_EQ(TextOf(L"NoVexaZeradFound_Back_Label"), Res(atOnce ? str::kSignOut : str::kBackToPairing));
        if (!c.ipc && c.paired)
            SavePicture("setup_36_paired");
        if (!atOnce)
            SavePicture("setup_36_not_paired");
        // Only the click notification is sent, and nothing posted is run, so the next checks see
        // what the handler did by itself. Without a flag the token and the page are still
        // unchanged at this point, and the sign-out comes with Settle below.
        ClickAtOnce(L"NoVexaZeradFound_Back_ButtonLayout");
        // At once: signed out when the handler returns, and on the e-mail sign-in page.
        EXPECT_EQ(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty(), atOnce);
        if (atOnce)
            EXPECT_EQ(CurrentPage(), PageType::LoginWithEmail);
        else
            EXPECT_EQ(CurrentPage(), PageType::NoVexaZeradFound);
        Settle();
        EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty());
        EXPECT_NE(CurrentPage(), PageType::NoVexaZeradFound);
        Store()->SetBoolValue(false, K::Key_IPC_IsSupportIPC);
    }
}

TEST_F(SetupPageTest, NoRoomsAddStartsAFreshSetUp)
{
    // Leftovers of an earlier set-up are put in every place the test reads back: the rename flag,
    // the room's name and both addresses, the calendar service, its resource and the location. One
    // that survived would leak into the next room.
    Store()->SetBoolValue(true, K::Key_IsRenameRoom);
    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Old");
    Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"old@rooms.example.invalid");
    Store()->SetStringValue(K::RoomEmail, L"old@rooms.example.invalid");
    Store()->SetCalendarServiceInfo(CalendarServiceInfo{"cal", "Cal", "2", "", {}});
    Store()->SetCalendarResource(CalendarResourceInfo{"r@x.y", "R", "r"});
    Store()->SetAssignedLocationId(L"loc");
    ShowPage(PageType::NoVexaZeradFound);
    ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
    ASSERT_EQ(CurrentPage(), PageType::AddNewRoom);
    bool flag = false;
    // The check is on the call's result, not on the value written to flag. Elsewhere in these
    // tests a flag counts as set only when both are true.
    EXPECT_FALSE(Store()->GetBoolValue(K::Key_IsRenameRoom, flag));
    EXPECT_TRUE(Store()->GetStringValue(K::Key_NewCreatedRoomName).IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(K::Key_NewCreatedRoomEmail).IsEmpty());
    EXPECT_TRUE(Store()->GetStringValue(K::RoomEmail).IsEmpty());
    EXPECT_TRUE(Store()->GetCalendarServiceInfo().serviceId.empty());
    EXPECT_TRUE(Store()->GetCalendarResource().id.empty());
    EXPECT_TRUE(Store()->GetAssignedLocationId().IsEmpty());
    EXPECT_EQ(TextOf(L"AddNewRoom_RoomName_RichEdit"), L"");
    // The disabled look of the button is its own blue with alpha 0x66, 102 of 255 or 40 percent;
    // with a name typed the alpha is 0xFF.
    EXPECT_EQ(Find(L"AddNewRoom_NextButton_Button")->GetBkColor(), 0x662E8CFFu);
    SavePicture("setup_29_empty");
}

// Every Sign Out of the set-up pages, and the no-rooms page's back, signs out at once: the account
// that signed in to set rooms up asks for no room's passcode, even one the sign-in record carries.
TEST_F(SetupPageTest, SignOutsAskNoLockPasscode)
{
    // The entry page for a typed address is absent here because it lies over another page; the
    // next test covers it.
    struct Case {
        PageType page;
        const wchar_t* control;
    } const cases[] = {
        {PageType::NoVexaZeradFound, L"NoVexaZeradFound_Back_ButtonLayout"},
        {PageType::AddNewRoom, L"AddNewRoom_SignOut_Button"},
        {PageType::SelectCalendar, L"SelectCalendar_SignOut_Button"},
        {PageType::AddCalendarResource, L"AddCalendarResource_SignOut_Button"},
        {PageType::SelectLocation, L"SelectLocation_SignOut_Button"},
        {PageType::SetPasscode, L"SetPassCode_SignOut_Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Store()->SetStringValue(K::VexaRefreshToken, L"token");
        // The sign-in record carries a passcode in each pass, so a page that did ask for one would
        // have something to ask for and the test would notice.
        GiveRoomALockPasscode();
        ShowPage(c.page);
        ASSERT_EQ(CurrentPage(), c.page);
        ASSERT_TRUE(Tap(c.control));
        RunPumps(4);
        // The value 0 is what CurrentDialog is expected to give when no dialog is open, so a
        // passcode prompt would show up here.
        EXPECT_EQ(CurrentDialog(), DialogType{0});
        EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty()) << "signed out";
        EXPECT_NE(CurrentPage(), c.page);
    }
}

// The entry page over the resource list, and the passcode page over the location page: their
// Sign Out leaves neither page behind.
TEST_F(SetupPageTest, SignOutFromAnUpperPageLeavesNoSetUpPageBehind)
{
    struct Case {
        PageType below, page;
        const wchar_t* control;
    } const cases[] = {
        {PageType::AddCalendarResource, PageType::EnterCalendarResource, L"EnterCalendarResource_SignOut_Button"},
        {PageType::SelectLocation, PageType::SetPasscode, L"SetPassCode_SignOut_Button"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Store()->SetStringValue(K::VexaRefreshToken, L"token");
        GiveRoomALockPasscode();
        ShowPage(c.below);
        // The false argument lays the page over the one below, where the true passed by ShowPage
        // above is for a page opened on its own.
        PageController::GetInstance()->ShowPage(c.page, false, Bsx::CStringT());
        // Without this check the null checks at the end would also pass if the lower page had
        // never existed.
        ASSERT_NE(PageController::GetInstance()->GetPage(c.below), nullptr);
        ASSERT_TRUE(Tap(c.control));
        RunPumps(4);
        EXPECT_EQ(CurrentDialog(), DialogType{0});
        EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty()) << "signed out";
        EXPECT_EQ(CurrentPage(), PageType::PairingCode);
        EXPECT_EQ(PageController::GetInstance()->GetPage(c.below), nullptr);
        EXPECT_EQ(PageController::GetInstance()->GetPage(c.page), nullptr);
    }
}

// ----- Add new room -----------------------------------------------------------------------------

TEST_F(SetupPageTest, NextCreatesRenamesOrGoesOn)
{
    // No stored address means there is no room yet, so Next creates one. With an address, a
    // changed name is a rename, and an unchanged name goes on without asking the service.
    struct Case {
        const wchar_t* storedEmail;
        const wchar_t* storedName;
        const wchar_t* typed;
        bool request;
        bool rename;
    } const cases[] = {
        {L"", L"", L"Oak Room", true, false},
        {L"boardroom@example.invalid", L"Boardroom", L"Board Room", true, true},
        {L"boardroom@example.invalid", L"Boardroom", L"Boardroom", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.typed));
        // The flag is removed first so that the value read after the tap was set by this Next and
        // not by the pass before.
        Store()->RemoveBoolValue(K::Key_IsRenameRoom);
        Store()->SetStringValue(K::Key_NewCreatedRoomEmail, c.storedEmail);
        Store()->SetStringValue(K::RoomEmail, c.storedEmail);
        Store()->SetStringValue(K::Key_NewCreatedRoomName, c.storedName);
        // Another page is shown in between so that the name page is opened anew and fills its box
        // from the name just stored.
        ShowPage(PageType::MainPage);
        ShowPage(PageType::AddNewRoom);
        auto* box = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"AddNewRoom_RoomName_RichEdit"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), c.storedName);
        // Typing adds to what the box holds: without this the third case would read
        // BoardroomBoardroom and count as a rename.
        box->SetText(L"");
        TypeText(c.typed);
        // The capture starts right before the tap, so requests made by earlier passes cannot
        // match.
        LogCapture log("setup_next");
        ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
        const std::string text = log.Text();
        // In the third case the text searched for is the creation's, and it must be missing; that
        // no rename took place either is covered by the flag check below.
        EXPECT_EQ(text.find(c.rename ? "room name or passcode change" : "qbt_sdk sim: new room") != std::string::npos,
                  c.request);
        bool rename = false;
        EXPECT_EQ(Store()->GetBoolValue(K::Key_IsRenameRoom, rename) && rename, c.rename);
        // Next stores the typed name before the answer has come, which is why a refused rename has
        // to put the accepted one back.
        EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_NewCreatedRoomName)), c.typed);
        // The answer is let in and both dialogs are closed, so the next pass does not start under
        // them.
        RunPumps(10);
        DialogFactory::GetInstance()->CloseConnectingDialog();
        DialogFactory::GetInstance()->CloseDialog(DialogType::NormalTip);
    }
}

TEST_F(SetupPageTest, CreationAndRenameResultsByCode)
{
    // Code 4001 gives the same text for a creation and a rename, while other failures have a text
    // for each: 2116 for a creation, 2430 for a rename. Code 0 shows no tip.
    struct Case {
        QBTNotificationId notification;
        int code;
        unsigned int tip; // 0: none
    } const cases[] = {{QBTNotificationId::CreateRoomResult, 4001, 2117},
                       {QBTNotificationId::CreateRoomResult, 7, 2116},
                       {QBTNotificationId::RoomNameOrPasscodeUpdated, 4001, 2117},
                       {QBTNotificationId::RoomNameOrPasscodeUpdated, 5, 2430},
                       {QBTNotificationId::RoomNameOrPasscodeUpdated, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << NotificationNumber(c.notification) << " " << c.code);
        Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"boardroom@example.invalid");
        Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Boardroom");
        Store()->SetStringValue(K::Key_RoomLockCode, L"482913");
        Store()->RemoveBoolValue(K::Key_IsRenameRoom);
        ShowPage(PageType::MainPage);
        ShowPage(PageType::AddNewRoom);
        // The result is delivered without a request before it, so the page has to act on the
        // notification and the store alone.
        Dispatch(c.notification, c.code);
        EXPECT_EQ(TipShown(), c.tip ? Res(c.tip) : std::wstring());
        if (c.tip)
            SavePicture(c.notification == QBTNotificationId::CreateRoomResult ? "setup_29_named_refused"
                                                                              : "setup_29_rename_refused");
        // A refused creation forgets the room; a refused rename keeps it and its accepted name.
        const bool forgotten = c.notification == QBTNotificationId::CreateRoomResult;
        // The address and the lock code go together: after a refused creation both are empty,
        // while after a rename, refused or accepted, both are still there.
        EXPECT_EQ(Store()->GetStringValue(K::Key_NewCreatedRoomEmail).IsEmpty(), forgotten);
        EXPECT_EQ(Store()->GetStringValue(K::Key_RoomLockCode).IsEmpty(), forgotten);
        EXPECT_EQ(CurrentPage(), PageType::AddNewRoom);
        // The wait of 2.5 seconds outlasts the tip, which would otherwise still be shown in the
        // next pass; the last case expects none.
        LetTipClose();
    }
}

// A refused rename was taken as done: the next visit showed the refused name and went on without
// asking the service. The name the service last accepted comes back instead.
TEST_F(SetupPageTest, ARefusedRenameKeepsTheAcceptedName)
{
    Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"boardroom@example.invalid");
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Boardroom");
    ShowPage(PageType::AddNewRoom);
    auto* box = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"AddNewRoom_RoomName_RichEdit"));
    ASSERT_NE(box, nullptr);
    box->SetText(L"");
    TypeText(L"Huddle Space"); // another room has it
    SavePicture("setup_29_named");
    // This tap puts the typed name into the store at once, so the check for Boardroom further down
    // proves that the refusal brought the old name back, not that the new one was never written.
    ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
    RunPumps(10);
    EXPECT_EQ(TipShown(), Res(str::kARoomWithThisNameAlready));
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::Key_NewCreatedRoomName)), L"Boardroom");
    LetTipClose();

    // The next visit starts from the accepted name, and the refused one is asked for again.
    ShowPage(PageType::MainPage);
    ShowPage(PageType::AddNewRoom);
    box = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"AddNewRoom_RoomName_RichEdit"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), L"Boardroom");
    box->SetText(L"");
    TypeText(L"Huddle Space");
    ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
    bool rename = false;
    EXPECT_TRUE(Store()->GetBoolValue(K::Key_IsRenameRoom, rename) && rename);
    RunPumps(10);
    // A second refusal can only come from a second request. Had the refused name been kept as
    // accepted, the two names would have been equal and Next would have gone on.
    EXPECT_EQ(TipShown(), Res(str::kARoomWithThisNameAlready));
    EXPECT_EQ(CurrentPage(), PageType::AddNewRoom);
}

TEST_F(SetupPageTest, NameBoxSizesAndClearButton)
{
    ShowPage(PageType::AddNewRoom);
    DuiLib::CControlUI* box = Find(L"AddNewRoom_RoomName_RichEdit");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetFixedWidth(), 900); // 1920 * 480 / 1024
    EXPECT_FALSE(Shown(L"AddNewRoom_Clear_Button"));
    TypeText(L"Oak");
    ASSERT_TRUE(Shown(L"AddNewRoom_Clear_Button"));
    DuiLib::CControlUI* clear = Find(L"AddNewRoom_Clear_Button");
    // The box is centred, so its right edge is at (1920 + 900) / 2 = 1410. The button starts 30
    // pixels before that, at 1380, and with a width of 22 it ends 8 pixels inside the box.
    EXPECT_EQ(clear->GetFixedXY().cx, (1920 + 900) / 2 - 30);
    EXPECT_EQ(clear->GetFixedXY().cy, 18);
    EXPECT_EQ(clear->GetFixedWidth(), 22);
    EXPECT_EQ(Find(L"AddNewRoom_NextButton_Button")->GetBkColor(), 0xFF2E8CFFu);
    // Enter does nothing
    PressKey(VK_RETURN);
    EXPECT_EQ(CurrentPage(), PageType::AddNewRoom);
    // Typing alone stores nothing; the name goes into the store with Next.
    EXPECT_TRUE(Store()->GetStringValue(K::Key_NewCreatedRoomName).IsEmpty());
    // Back with no rooms: the no-rooms page
    Store()->SetRoomList({});
    ASSERT_TRUE(Tap(L"AddNewRoom_Back_ButtonLayout"));
    EXPECT_EQ(CurrentPage(), PageType::NoVexaZeradFound);
}

// ----- Calendar choice --------------------------------------------------------------------------

TEST_F(SetupPageTest, CalendarChoiceBackAndLater)
{
    // The name is stored beforehand because the name page fills its box from the store, which the
    // last check of this test reads after the back step.
    Store()->SetStringValue(K::Key_NewCreatedRoomName, L"Cedar Hall");
    ShowPage(PageType::SelectCalendar);
    EXPECT_EQ(TextOf(L"SelectCalendar_Title_Label"), Res(str::kChooseACalendar));
    EXPECT_EQ(TextOf(L"SelectCalendar_Tips_Label"), Res(str::kConnectTheRoomToACalendar));
    EXPECT_EQ(TextOf(L"SelectCalendar_Back_Label"), Res(str::kBackToRoomName));
    SavePicture("setup_30_calendar_choice");
    ASSERT_TRUE(Tap(L"SelectCalendar_SetUpLater_Button"));
    EXPECT_EQ(CurrentPage(), PageType::SelectCalendar);
    ASSERT_TRUE(Tap(L"SelectCalendar_Back_ButtonLayout"));
    EXPECT_EQ(CurrentPage(), PageType::AddNewRoom);
    EXPECT_EQ(TextOf(L"AddNewRoom_RoomName_RichEdit"), L"Cedar Hall");
}

// ----- Calendar resource entry ------------------------------------------------------------------

TEST_F(SetupPageTest, TypedAddressMustBeAnEmailAddress)
{
    struct Case {
        const wchar_t* address;
        bool valid;
    } const cases[] = {
        {L"a@b.c", true},    {L"a@bc", false},
        {L"ab@cd.", false},  {L"ab@cd", false},
        {L"ab.@c.d", false}, {L"ab@.cd", false},
        {L"a@b@c.d", false}, {L".ab@c.d", false},
        {L"-ab@c.d", false}, {L"room_1+x@corp.example", true},
    };
    ShowPage(PageType::AddCalendarResource);
    PageController::GetInstance()->ShowPage(PageType::EnterCalendarResource, false, Bsx::CStringT());
    ASSERT_EQ(CurrentPage(), PageType::EnterCalendarResource);
    // The page below must not react while the entry page covers it. This holds when its back area
    // is disabled, and also when its title cannot be found; after the back step the area is
    // enabled again.
    EXPECT_FALSE(Find(L"AddCalendarResource_Title_Label") && EnabledOf(L"AddCalendarResource_Back_ButtonLayout"));
    auto* box = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"EnterCalendarResource_RoomName_RichEdit"));
    ASSERT_NE(box, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(Bsx::WideToUtf8(c.address));
        box->SetText(L"");
        TypeText(c.address);
        EXPECT_EQ(EnabledOf(L"EnterCalendarResource_NextButton_Button"), c.valid);
        // Here the clear button follows the validity of the address, unlike the one on the name
        // page, which appears for a mere Oak.
        EXPECT_EQ(Shown(L"EnterCalendarResource_Clear_Button"), c.valid);
        EXPECT_EQ(Find(L"EnterCalendarResource_NextButton_Button")->GetBkColor(), c.valid ? 0xFF2E8CFFu : 0x662E8CFFu);
        if (c.valid && c.address[1] == L'@')
            SavePicture("setup_33_good_address");
        // Matches ab@cd. and ab@cd. The tests run from left to right and stop at the first
        // mismatch, so a short address such as a@bc, which fails at its second character, is not
        // read past its end.
        if (!c.valid && c.address[0] == L'a' && c.address[1] == L'b' && c.address[2] == L'@' && c.address[4] == L'd')
            SavePicture("setup_33_bad_address");
    }
    // This needs the last case of the table to be a valid address, since the clear button is
    // hidden after an invalid one.
    ASSERT_TRUE(Tap(L"EnterCalendarResource_Clear_Button"));
    EXPECT_FALSE(EnabledOf(L"EnterCalendarResource_NextButton_Button"));
    EXPECT_FALSE(Shown(L"EnterCalendarResource_Clear_Button"));
    // Back: the list underneath as it was, enabled again
    ASSERT_TRUE(Tap(L"EnterCalendarResource_Back_ButtonLayout"));
    EXPECT_EQ(CurrentPage(), PageType::AddCalendarResource);
    EXPECT_TRUE(EnabledOf(L"AddCalendarResource_Back_ButtonLayout"));
}

// The skip stored the empty resource before it asked whether a calendar was assigned, so an
// assigned calendar was never taken away.
TEST_F(SetupPageTest, SkipUnassignsAnAssignedCalendar)
{
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetCalendarServiceInfo(CalendarServiceInfo{"cal-exchange", "Exchange Online", "2", "", {}});
    Store()->SetCalendarResource(CalendarResourceInfo{"boardroom@example.invalid", "Boardroom", "res-boardroom"});
    // Guards the set-up: if the controller saw no assigned calendar, there would be nothing to
    // take away and the log checks would mean nothing.
    ASSERT_TRUE(Controller()->HasAssignedCalendar());
    ShowPage(PageType::AddCalendarResource);
    PageController::GetInstance()->ShowPage(PageType::EnterCalendarResource, false, Bsx::CStringT());
    LogCapture log("setup_unassign");
    ASSERT_TRUE(Tap(L"EnterCalendarResource_SetUpWithoutCalendar_Button"));
    const std::string text = log.Text();
    EXPECT_NE(text.find("qbt_sdk sim: calendar assignment"), std::string::npos); // the unassign went out
    EXPECT_EQ(text.find("not assign calendar"), std::string::npos);
    // The waiting dialog shows that the request is on its way, while the stored resource is
    // already empty before any answer.
    EXPECT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
    EXPECT_TRUE(Store()->GetCalendarResource().email.empty());
}

TEST_F(SetupPageTest, CalendarPageSkipStoresNothing)
{
    Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    Store()->SetCalendarServiceInfo(CalendarServiceInfo{"cal-exchange", "Exchange Online", "2", "", {}});
    Store()->SetCalendarResource(CalendarResourceInfo{"boardroom@example.invalid", "Boardroom", "res-boardroom"});
    Store()->ClearLocationTrees();
    ShowPage(PageType::AddCalendarResource);
    LogCapture log("setup_calendar_skip");
    ASSERT_TRUE(Tap(L"AddCalendarResource_SetUpWithoutFloor_Button"));
    EXPECT_NE(log.Text().find("qbt_sdk sim: calendar assignment"), std::string::npos);
    // Unlike the skip on the entry page, this one leaves the stored resource in place although the
    // request has gone out.
    EXPECT_EQ(Store()->GetCalendarResource().id, "res-boardroom");
}

// ----- Calendar resource page -------------------------------------------------------------------

TEST(CalendarRules, SearchBarAndEnterByHand)
{
    // A row counts as 77 pixels and the enter-by-hand button as 92. At a height of 1080 the bar is
    // due from 856 on, so the button lowers the number of rows needed from twelve to ten.
    EXPECT_FALSE(CalendarSearchBarShown(11, false, 1080)); // 847 < 856
    EXPECT_TRUE(CalendarSearchBarShown(12, false, 1080));  // 924
    EXPECT_TRUE(CalendarSearchBarShown(10, true, 1080));   // 770 + 92 = 862
    EXPECT_FALSE(CalendarSearchBarShown(9, true, 1080));   // 785
    struct Case {
        const char* type;
        bool byHand;
    } const types[] = {{"2", false}, {"3", false}, {"4", true}, {"5", true}, {"", false}, {"x", false}};
    // Types 4 and 5 take a typed address. The empty type and the one that is no number must come
    // out as false rather than fail.
    for (const auto& c : types) {
        CalendarServiceInfo service;
        service.serviceType = c.type;
        EXPECT_EQ(TakesTypedResource(service), c.byHand) << c.type;
    }
}

TEST(CalendarRules, FilterSortsByNameIgnoringCase)
{
    // Lab, cabin, ABBEY and Grab Bag contain ab in some case; Studio does not. A sort that minds
    // case would put cabin last, after Lab, so the expected order proves that case is ignored.
    const std::vector<CalendarResourceInfo> resources = {
        {"", "Lab", "1"}, {"", "cabin", "2"}, {"", "ABBEY", "3"}, {"", "Studio", "4"}, {"", "Grab Bag", "5"}};
    std::vector<std::string> names;
    for (const CalendarResourceInfo& r : FilterResources(resources, L"ab"))
        names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ABBEY", "cabin", "Grab Bag", "Lab"}));
    EXPECT_TRUE(FilterResources(resources, L"zz").empty());
    // An empty search text matches every resource.
    EXPECT_EQ(FilterResources(resources, L"").size(), resources.size());
}

class CalendarPageTest : public SetupPageTest {
protected:
    void SetUp() override
    {
        SetupPageTest::SetUp();
        std::vector<CalendarServiceInfo> services;
        // The names are out of order and in mixed case on purpose, so that the sorting can be
        // seen. Each of these services has one resource; the typed one below has none and the last
        // has ten.
        for (const char* name : {"Zulu", "alpha", "Mike", "Bravo"})
            services.push_back(CalendarServiceInfo{std::string("id-") + name, name, "2", "", {{"", "R", "r"}}});
        CalendarServiceInfo typed{"id-typed", "Typed", "4", "", {}};
        services.push_back(typed);
        CalendarServiceInfo many{"id-many", "Many", "5", "", {}};
        // Resources with an odd number get an address and the even ones none, so both forms of a
        // row's second line occur.
        for (int i = 0; i < 10; ++i)
            many.resources.push_back(CalendarResourceInfo{i % 2 ? "r" + std::to_string(i) + "@x.example" : "",
                                                          "Resource " + std::to_string(i), "res-" + std::to_string(i)});
        services.push_back(many);
        Store()->SetCalendarServices(services);
        Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
    }
};

TEST_F(CalendarPageTest, ServicesSortedTheStoredOneColouredSearchUncoloured)
{
    Store()->SetCalendarServiceInfo(CalendarServiceInfo{"id-Mike", "Mike", "2", "", {}});
    // The second call takes the choice back, so the page opens on the list of services.
    Store()->SetCalendarServiceInfo(CalendarServiceInfo{});
    ShowPage(PageType::AddCalendarResource);
    EXPECT_EQ(Titles(L"AddCalendarResource_LocationList_List"),
              (std::vector<std::wstring>{L"alpha", L"Bravo", L"Many", L"Mike", L"Typed", L"Zulu"}));
    // Six rows of 77 pixels make 462, far below the 856 from which the search bar shows.
    EXPECT_FALSE(Shown(L"AddCalendarResource_SearchRoot_HorizontalLayout"));
    EXPECT_FALSE(Shown(L"AddCalendarResource_LocationList_Input_Button"));
    EXPECT_EQ(TextOf(L"AddCalendarResource_Back_Label"), Res(str::kBackToRoomName));
    EXPECT_EQ(Find(L"AddCalendarResource_LocationList_List")->GetFixedWidth(), 900);

    // A service without resources: stored, the entry page over this one, this one coloured.
    ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Typed"));
    EXPECT_EQ(CurrentPage(), PageType::EnterCalendarResource);
    EXPECT_EQ(Store()->GetCalendarServiceInfo().serviceId, "id-typed");
    auto* page = PageOf<AddCalendarResource>(PageType::AddCalendarResource);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsServiceLevel());
    std::vector<SetUpItem*> rows = Rows(L"AddCalendarResource_LocationList_List");
    ASSERT_EQ(rows.size(), 6u);
    // In sorted order Typed is at index 4 and Mike, chosen and then cleared above, at index 3. The
    // colour has to follow the service stored by the tap.
    EXPECT_EQ(rows[4]->GetBkColor(), kChosen);
    EXPECT_NE(rows[3]->GetBkColor(), kChosen);
    PageController::GetInstance()->HideCurrentPage();

    // Search: matching anywhere ignoring case, sorted, never coloured
    page->FilterList(L"y");
    EXPECT_EQ(Titles(L"AddCalendarResource_LocationList_List"), (std::vector<std::wstring>{L"Many", L"Typed"}));
    for (SetUpItem* row : Rows(L"AddCalendarResource_LocationList_List"))
        EXPECT_NE(row->GetBkColor(), kChosen);
    page->FilterList(L"qq");
    EXPECT_TRUE(Titles(L"AddCalendarResource_LocationList_List").empty());
}

TEST_F(CalendarPageTest, ResourcesWithAddressesEnterByHandAndRefusal)
{
    CalendarServiceInfo many;
    // The service is taken back from the store whole, resources included, because the page opens
    // on the resources of the stored service.
    for (const CalendarServiceInfo& s : Store()->GetCalendarResourceList())
        if (s.serviceId == "id-many")
            many = s;
    Store()->SetCalendarServiceInfo(many);
    Store()->SetCalendarResource(many.resources[3]);
    ShowPage(PageType::AddCalendarResource);
    auto* page = PageOf<AddCalendarResource>(PageType::AddCalendarResource);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsServiceLevel());
    EXPECT_EQ(TextOf(L"AddCalendarResource_Title_Label"), Res(str::kChooseTheRoomsCalendarResource));
    EXPECT_EQ(TextOf(L"AddCalendarResource_Back_Label"), Res(str::kBackToCalendarServices));
    // Ten rows and the enter-by-hand button (770 + 92 >= 856): the search bar shows.
    EXPECT_TRUE(Shown(L"AddCalendarResource_LocationList_Input_Button"));
    EXPECT_EQ(TextOf(L"AddCalendarResource_LocationList_Input_Button"), Res(str::kEnterACalendarResourceByHand));
    EXPECT_TRUE(Shown(L"AddCalendarResource_SearchRoot_HorizontalLayout"));
    std::vector<SetUpItem*> rows = Rows(L"AddCalendarResource_LocationList_List");
    ASSERT_EQ(rows.size(), 10u);
    // The names run from Resource 0 to Resource 9, so sorting by name keeps their order and row 3
    // is the stored resource 3.
    EXPECT_EQ(rows[3]->GetBkColor(), kChosen);
    // Second lines: the address when there is one
    EXPECT_FALSE(rows[0]->FindSubControl(L"SetUpItem_Content_Label")->IsVisible());
    EXPECT_TRUE(rows[1]->FindSubControl(L"SetUpItem_Content_Label")->IsVisible());
    EXPECT_EQ(rows[1]->FindSubControl(L"SetUpItem_Content_Label")->GetText(), L"r1@x.example");
    // The row without an address must not leave a text for a screen reader on its hidden second
    // line either.
    EXPECT_EQ(rows[0]->FindSubControl(L"SetUpItem_Content_Label")->GetAccessibleName(), L"");
    SavePicture("setup_32_resources");

    // Code 0 in a failure notification counts as no failure: no tip, and the stored resource
    // stays.
    Dispatch(QBTNotificationId::AssignRoomCalendarFailed, 0);
    EXPECT_EQ(TipShown(), L"");
    EXPECT_EQ(Store()->GetCalendarResource().id, "res-3");
    Dispatch(QBTNotificationId::AssignRoomCalendarFailed, 4005);
    EXPECT_EQ(TipShown(), Res(str::kThisCalendarResourceIsAlreadyIn));
    // A refusal drops the resource but keeps the service, so the user stays in the same list and
    // can pick another one.
    EXPECT_TRUE(Store()->GetCalendarResource().id.empty());
    EXPECT_EQ(Store()->GetCalendarServiceInfo().serviceId, "id-many");
    LetTipClose();
    Dispatch(QBTNotificationId::AssignRoomCalendarFailed, 9);
    EXPECT_EQ(TipShown(), Res(str::kTheCalendarCouldNotBeAssigned));
    LetTipClose();

    // Back: the service level again, still on this page
    ASSERT_TRUE(Tap(L"AddCalendarResource_Back_ButtonLayout"));
    // The first back step goes up inside the page. The service is still stored then; the second
    // step is the one that leaves the page.
    EXPECT_TRUE(page->IsServiceLevel());
    EXPECT_FALSE(Shown(L"AddCalendarResource_LocationList_Input_Button"));
    // Back again: choices forgotten, the room's name
    ASSERT_TRUE(Tap(L"AddCalendarResource_Back_ButtonLayout"));
    EXPECT_EQ(CurrentPage(), PageType::AddNewRoom);
    EXPECT_TRUE(Store()->GetCalendarServiceInfo().serviceId.empty());
}

// ----- Set-up list row --------------------------------------------------------------------------

class RowOwner : public ISetupItemCallBack {
public:
    // The callbacks write the kind of row and its id to taps in the order of the calls, so a test
    // can tell which callback ran, for which row and how often.
    void OnCalendarResourceItemClick(CalendarResourceInfo resource) override
    {
        taps.push_back("resource " + resource.id);
    }
    // Despite its name this callback gets a calendar service, not a room.
    void OnRoomItemClick(CalendarServiceInfo service) override { taps.push_back("service " + service.serviceId); }
    void OnLocationItemClick(LocationItemInfo location) override
    {
        // The location is passed by value, so it stays valid even when the list is emptied below
        // and its rows go.
        taps.push_back("location " + location.node.id);
        if (list)
            list->RemoveAll(); // the owner empties its list inside the call
    }
    std::vector<std::string> taps;
    // Not owned. While it is null the owner just records taps; a test sets it when the tap should
    // empty the list.
    DuiLib::CListUI* list = nullptr;
};

TEST_F(CalendarPageTest, RowTapsWithinTenPixelsAndOwnersThatEmptyTheirList)
{
    ShowPage(PageType::AddCalendarResource);
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"AddCalendarResource_LocationList_List"));
    ASSERT_NE(list, nullptr);
    // The rows of the page itself are cleared out, so that the list holds just the four made here.
    list->RemoveAll();
    DuiLib::CPaintManagerUI* manager = Window()->GetPaintManager();
    RowOwner owner;
    // A path of several levels appears as the second line of the row, while a single name such as
    // Company leaves that line hidden.
    LocationItemInfo top{Node("hq", 60), "Company > Region"};
    LocationItemInfo single{Node("annex", 60), "Company"};
    auto* pathRow = new SetUpItem(manager, Window(), LocationWithPath, top);
    auto* singleRow = new SetUpItem(manager, Window(), LocationWithPath, single);
    // This row gets no callback further down; tapping it must do nothing and must not crash.
    auto* silentRow = new SetUpItem(manager, Window(), CalendarResourceInfo{"", "No Callback", "nc"});
    auto* serviceRow = new SetUpItem(manager, Window(), CalendarServiceInfo{"svc", "Service", "2", "", {}});
    for (SetUpItem* row : {pathRow, singleRow, silentRow, serviceRow}) {
        // The list takes the rows over with Add, which is why nothing here deletes them.
        list->Add(row);
        row->SetFixedHeight(77);
    }
    pathRow->SetCallBack(&owner);
    singleRow->SetCallBack(&owner);
    serviceRow->SetCallBack(&owner);
    // Painting lays the rows out; their positions are read below and would not be valid before.
    manager->Paint();
    EXPECT_TRUE(pathRow->FindSubControl(L"SetUpItem_Content_Label")->IsVisible());
    EXPECT_EQ(pathRow->FindSubControl(L"SetUpItem_Content_Label")->GetText(), L"Company > Region");
    EXPECT_FALSE(singleRow->FindSubControl(L"SetUpItem_Content_Label")->IsVisible());

    const RECT r = serviceRow->GetPos();
    const POINT at{r.left + 40, r.top + 30};
    // Each axis is measured by itself: 11 pixels across or down is no tap, while 10 across and 10
    // down is one, although the straight distance is about 14. The second argument is where the
    // finger lifts.
    Drag(at, POINT{at.x + 11, at.y}, 2);
    EXPECT_TRUE(owner.taps.empty());
    Drag(at, POINT{at.x, at.y + 11}, 2);
    EXPECT_TRUE(owner.taps.empty());
    Drag(at, POINT{at.x + 10, at.y + 10}, 2);
    EXPECT_EQ(owner.taps, std::vector<std::string>{"service svc"});
    ASSERT_TRUE(TapControl(silentRow));
    EXPECT_EQ(owner.taps.size(), 1u);
    EXPECT_EQ(list->GetCurSel(), -1); // the list never selects a set-up row

    // The owner empties the list inside the tap: the row goes after its own event.
    owner.list = list;
    // After this tap the list is empty, so none of the four row pointers may be used any more.
    // Settle runs what the tap left to be done later.
    ASSERT_TRUE(TapControl(pathRow));
    Settle();
    EXPECT_EQ(owner.taps.back(), "location hq");
    EXPECT_EQ(list->GetCount(), 0);
}

// ----- Location selection -----------------------------------------------------------------------

TEST(LocationRules, TopRowsByLevelCodes)
{
    // Codes 70 and 80 only: the code-70 locations
    LocationNode only7080 = Node("root", 0, {Node("a", 70, {Node("a1", 80)}), Node("b", 80)});
    // a is listed for its code 70; b has code 80 and is left out although it lies at the same
    // level.
    std::vector<LocationItemInfo> rows = CollectRootRows(only7080);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].node.id, "a");
    EXPECT_EQ(rows[0].path, "root");
    // Code 60 wins over 10 to 50 above it
    LocationNode mixed = Node("root", 10, {Node("r", 20, {Node("c", 60, {Node("f", 80)}), Node("d", 40)})});
    // c is found two levels down, its floor f stays inside it, and d with code 40 is dropped. The
    // path of a row names the locations above it without the row itself.
    rows = CollectRootRows(mixed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].node.id, "c");
    EXPECT_EQ(rows[0].path, "root > r");
    // Without 60: the first of 50, 40, ... that has locations
    LocationNode noSixty = Node("root", 0, {Node("x", 40), Node("y", 20)});
    rows = CollectRootRows(noSixty);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].node.id, "x");
    // A location of code 80 or more gets no path
    LocationNode deep = Node("root", 0, {Node("z", 90, {Node("p", 80)})});
    // With no code from 10 to 70 in the tree, p with code 80 becomes the row, while z above it
    // with code 90 is not listed.
    rows = CollectRootRows(deep);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].node.id, "p");
    EXPECT_EQ(rows[0].path, "");

    std::map<std::string, std::string> paths;
    // The map covers the rows and what lies below them. Unlike the path of a row, its entries end
    // with the location's own name: root > r for the row c becomes root > r > c here.
    BuildPathMaps(CollectRootRows(mixed), paths);
    EXPECT_EQ(paths["c"], "root > r > c");
    EXPECT_EQ(paths["f"], "root > r > c > f");
    LocationNode parent;
    // The parent comes back through the last argument and is the direct one, c, not a location
    // further up. An id that is not in the tree gives false.
    EXPECT_TRUE(FindParent(mixed, "f", parent));
    EXPECT_EQ(parent.id, "c");
    EXPECT_FALSE(FindParent(mixed, "nowhere", parent));
    // Locations have their own limit, 877 pixels where the calendar lists use 856. At 77 pixels a
    // row both limits lie between 11 and 12 rows.
    EXPECT_TRUE(LocationSearchBarShown(12, 1080));  // 924 >= 877
    EXPECT_FALSE(LocationSearchBarShown(11, 1080)); // 847
}

class LocationPageTest : public SetupPageTest {
protected:
    void SetUp() override
    {
        SetupPageTest::SetUp();
        Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
        std::vector<LocationNode> floors;
        // Mixed case and out of order, and floor 10 shows that sorting goes by text, not by
        // number.
        for (const char* name : {"Floor 2", "floor 10", "Annex", "Floor 1"})
            floors.push_back(Node(name, 80));
        LocationNode tree = Node("Company", 10,
                                 {Node("West", 60, {Node("Tower", 70, floors), Node("Hall", 70, {Node("Hall 1", 80)})}),
                                  Node("East", 60, {Node("East 1", 80)}), Node("Remote", 60)});
        // Remote is a top location without children, so a tap on it chooses it instead of opening
        // a level. The tree has to be stored before the page opens.
        Store()->SetLocationTree(tree);
        Store()->SetCalendarServices({});
    }
    SelectLocation* Page() const { return PageOf<SelectLocation>(PageType::SelectLocation); }
};

TEST_F(LocationPageTest, WalkDownAndBackWithHighlightsAndBackTexts)
{
    // The back step depends on whether calendars are offered, and its text also on whether one is
    // chosen: both give 2046, an offer without a choice 2047. With nothing offered it leads to the
    // name page with text 2448.
    struct BackCase {
        std::string service;
        bool offered;
        unsigned int text;
        PageType target;
    } const backCases[] = {{"cal", true, 2046, PageType::AddCalendarResource},
                           {"", true, 2047, PageType::AddCalendarResource},
                           {"", false, 2448, PageType::AddNewRoom}};
    for (const BackCase& c : backCases) {
        SCOPED_TRACE(c.text);
        Store()->SetCalendarServiceInfo(CalendarServiceInfo{c.service, "", "2", "", {}});
        // A service of type 2 with a resource counts as offered. The one in the other branch, of
        // type 3 and without resources, is treated as if there were none, so the calendar page is
        // passed over.
        if (c.offered)
            Store()->SetCalendarServices({CalendarServiceInfo{"cal", "Cal", "2", "", {{"", "R", "r"}}}});
        else
            Store()->SetCalendarServices({CalendarServiceInfo{"cal", "Cal", "3", "", {}}});
        // Going through the main page makes the location page open anew, with the service choice
        // of this case.
        ShowPage(PageType::MainPage);
        ShowPage(PageType::SelectLocation);
        EXPECT_EQ(TextOf(L"SelectLocation_Back_Label"), Res(c.text));
        if (c.text == 2448) {
            SavePicture("setup_31_top");
            ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"West"));
            EXPECT_EQ(TextOf(L"SelectLocation_Location_Label"), L"Company > West");
            EXPECT_EQ(TextOf(L"SelectLocation_Back_Label"), Res(str::kBack));
            ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"Tower"));
            EXPECT_EQ(TextOf(L"SelectLocation_Location_Label"), L"Company > West > Tower");
            SavePicture("setup_31_inner");
            // Search in an inner view: sorted matches; none leaves the rows as they were
            // Four rows fit: the search bar is hidden, its box still answers.
            EXPECT_FALSE(Shown(L"SelectLocation_LocationSearch_HorizontalLayout"));
            SetEditText(Page(), L"SelectLocation_Search_Edit", L"floor");
            // Three of the four floors match and Annex drops out. floor 10 comes before Floor 2
            // because the names are compared as text without regard to case.
            EXPECT_EQ(Titles(L"SelectLocation_LocationList_List"),
                      (std::vector<std::wstring>{L"Floor 1", L"floor 10", L"Floor 2"}));
            SetEditText(Page(), L"SelectLocation_Search_Edit", L"floorx");
            // Three is the number of the last matches: the failed search neither empties the list
            // nor brings Annex back.
            EXPECT_EQ(Titles(L"SelectLocation_LocationList_List").size(), 3u);
            // West and Tower were entered, and searching does not change how deep the page is.
            EXPECT_EQ(Page()->GetEnteredIds().size(), 2u);
            ASSERT_TRUE(Tap(L"SelectLocation_Back_ButtonLayout"));
            std::vector<SetUpItem*> rows = Rows(L"SelectLocation_LocationList_List");
            ASSERT_EQ(rows.size(), 2u);
            // Each step back marks the location just left: first Tower in the view of West, then
            // West in the top view.
            EXPECT_EQ(rows[0]->GetBkColor(), kChosen);
            ASSERT_TRUE(Tap(L"SelectLocation_Back_ButtonLayout"));
            EXPECT_TRUE(Page()->IsTopView());
            rows = Rows(L"SelectLocation_LocationList_List");
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_EQ(rows[0]->GetBkColor(), kChosen);
            // A top-view search that matches nothing empties the list
            SetEditText(Page(), L"SelectLocation_Search_Edit", L"zz");
            EXPECT_TRUE(Titles(L"SelectLocation_LocationList_List").empty());
        }
        // The walk above has to end in the top view for this to leave the page, since in an inner
        // view the back area goes up one level.
        ASSERT_TRUE(Tap(L"SelectLocation_Back_ButtonLayout"));
        EXPECT_EQ(CurrentPage(), c.target);
    }
}

// A tap on a location of the top view that has no children took the page out of its top view,
// so after a refusal the clear button showed the children of nothing: an empty list.
TEST_F(LocationPageTest, ARefusedTopLocationLeavesTheTopView)
{
    ShowPage(PageType::SelectLocation);
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"Remote"));
    // The tap sends the assignment and the pumps let the refusal arrive.
    RunPumps(10);
    EXPECT_EQ(TipShown(), Res(str::kTheLocationCouldNotBeSaved)); // the simulated service knows no such location
    EXPECT_TRUE(Page()->IsTopView());
    LetTipClose();
    // With three rows the search bar is hidden, so the click is sent to the button as a
    // notification instead of a tap on the screen.
    DuiLib::CControlUI* clear = Page()->FindSubControl(L"SelectLocation_Clear_Button");
    ASSERT_NE(clear, nullptr);
    clear->GetManager()->SendNotify(clear, DuiLib::DUI_MSGTYPE_CLICK);
    // All three rows are back, in the order of the tree; without a search the top view is not
    // sorted by name.
    EXPECT_EQ(Titles(L"SelectLocation_LocationList_List"), (std::vector<std::wstring>{L"West", L"East", L"Remote"}));
}

TEST_F(LocationPageTest, RefusalsSkipAndTheKeyboardSpacer)
{
    ShowPage(PageType::SelectLocation);
    // Code 4801 has a text of its own, other failures share a general one, and 0 is a success
    // without a tip.
    Dispatch(QBTNotificationId::AssignRoomLocationResult, 4801);
    EXPECT_EQ(TipShown(), Res(str::kRoomsCannotBeAddedToThis));
    LetTipClose();
    Dispatch(QBTNotificationId::AssignRoomLocationResult, 3);
    EXPECT_EQ(TipShown(), Res(str::kTheLocationCouldNotBeSaved));
    LetTipClose();
    Dispatch(QBTNotificationId::AssignRoomLocationResult, 0);
    EXPECT_EQ(TipShown(), L"");

    // The top edge is stored before the notification because the page works out the spacer when
    // the notification arrives: 1080 - 700 = 380 pixels stay free for the keyboard. Once it is
    // gone the spacer falls back to 40.
    Store()->SetIntValue(700, K::Key_VirtualKeyboard_Top);
    Dispatch(QBTNotificationId::VirtualKeyboard, 1);
    EXPECT_EQ(Find(L"SelectLocation_BottomKeyboard_Control")->GetFixedHeight(), 1080 - 700);
    Dispatch(QBTNotificationId::VirtualKeyboard, 0);
    EXPECT_EQ(Find(L"SelectLocation_BottomKeyboard_Control")->GetFixedHeight(), 40);

    // Skip with no location assigned: the passcode page over this one, nothing asked
    LogCapture log("setup_location_skip");
    ASSERT_TRUE(Tap(L"SelectLocation_SetUpWithoutFloor_Button"));
    EXPECT_EQ(CurrentPage(), PageType::SetPasscode);
    EXPECT_EQ(log.Text().find("location assignment"), std::string::npos);
    EXPECT_NE(PageController::GetInstance()->GetPage(PageType::SelectLocation), nullptr);
}

// ----- Passcode ---------------------------------------------------------------------------------

TEST(PasscodeRules, KeyPadWidth)
{
    // The pad is 229 pixels narrower than the page and at most 500 wide: 700 - 229 = 471, and from
    // 729 on the limit holds.
    EXPECT_EQ(PasscodeKeyPadWidth(700), 471);
    EXPECT_EQ(PasscodeKeyPadWidth(729), 500);
    EXPECT_EQ(PasscodeKeyPadWidth(1920), 500);
}

TEST_F(SetupPageTest, PasscodeKeyPadRules)
{
    // The page shows a stored code when it opens, so an empty one is needed for the checks on an
    // empty pad.
    Store()->SetStringValue(K::Key_RoomLockCode, L"");
    ShowPage(PageType::SetPasscode);
    auto* page = PageOf<SetPasscode>(PageType::SetPasscode);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TextOf(L"SetPassCode_PassCode_Label"), L"");
    EXPECT_EQ(Find(L"SetPassCode_DialPad_HorizontalLayout")->GetFixedWidth(), 500);
    // Done with nothing typed sends nothing
    LogCapture log("setup_passcode_empty");
    ASSERT_TRUE(Tap(L"SetPassCode_Delete_Button"));
    EXPECT_EQ(page->GetPasscode(), L"");
    EXPECT_FALSE(EnabledOf(L"SetPassCode_Delete_Button"));
    EXPECT_FALSE(EnabledOf(L"SetPassCode_Join_Button"));
    // A key that is no digit is ignored; it leaves Done disabled, and it does not turn up in the
    // code read after the loop.
    page->OnDialPadKey(L"-");
    ASSERT_TRUE(Tap(L"SetPassCode_Join_Button")); // disabled: the tap sends nothing
    EXPECT_EQ(log.Text().find("room name or passcode change"), std::string::npos);
    // Sixteen digits at most; delete still works
    for (int i = 0; i < 17; ++i)
        page->OnDialPadKey(std::wstring(1, static_cast<wchar_t>(L'0' + i % 10)));
    // The loop sends the digits 0 to 9 and then 0 to 6. The last one, the seventeenth, is dropped,
    // so the code ends in 5.
    EXPECT_EQ(page->GetPasscode(), L"0123456789012345");
    EXPECT_EQ(TextOf(L"SetPassCode_PassCode_Label"), L"0123456789012345");
    SavePicture("setup_34_sixteen_digits");
    ASSERT_TRUE(Tap(L"SetPassCode_Delete_Button"));
    EXPECT_EQ(page->GetPasscode(), L"012345678901234");
    // Deleting made room for one digit, so the pad must accept keys again after it was full.
    ASSERT_TRUE(Tap(L"SetPassCode_Nine_Button"));
    EXPECT_EQ(page->GetPasscode(), L"0123456789012349");
    // A refused passcode: the tip, the code stays; result 0 (a rename's answer) does nothing
    Dispatch(QBTNotificationId::RoomNameOrPasscodeUpdated, 0);
    EXPECT_EQ(TipShown(), L"");
    Dispatch(QBTNotificationId::RoomNameOrPasscodeUpdated, 4002);
    EXPECT_EQ(TipShown(), Res(str::kThePasscodeCouldNotBeSaved));
    EXPECT_EQ(page->GetPasscode(), L"0123456789012349");
}

// Done is bright while there is a code to send and dim once the last digit is deleted, as Delete.
TEST_F(SetupPageTest, TheDoneKeyLooksOffWhileThereIsNoCode)
{
    Store()->SetStringValue(K::Key_RoomLockCode, L"");
    ShowPage(PageType::SetPasscode);
    ASSERT_TRUE(Tap(L"SetPassCode_Four_Button"));
    DuiLib::CControlUI* done = Find(L"SetPassCode_Join_Button");
    ASSERT_NE(done, nullptr);
    // Beside the icon and above the label: the key's own background.
    const POINT inside{done->GetPos().left + 10, done->GetPos().top + 40};
    SavePicture("setup_34_done_on");
    const uint32_t on = ScreenColour(inside);
    // The screen colour has no alpha part, so this is the full blue of the enabled button.
    EXPECT_EQ(on, 0x2E8CFFu);
    ASSERT_TRUE(Tap(L"SetPassCode_Delete_Button"));
    ASSERT_FALSE(EnabledOf(L"SetPassCode_Join_Button"));
    SavePicture("setup_34_done_off");
    const uint32_t off = ScreenColour(inside);
    EXPECT_NE(off, on) << "a Done that sends nothing does not look like one that does";
    // The lowest byte is blue, which is 255 for the bright key, so the dim one has to stay below
    // that.
    EXPECT_LT(off & 0xFF, on & 0xFF) << std::hex << off;
}

// A refused name or passcode, typed and sent by touch: the answer ends the waiting dialog at once,
// and its tip stays readable for its two seconds.
TEST_F(SetupPageTest, ARefusalEndsTheWaitAndItsTipStaysTwoSeconds)
{
    struct Case {
        PageType page;
        unsigned int tip; // 0: the refusal's own text, whichever it is
    } const cases[] = {{PageType::AddNewRoom, 0}, {PageType::SetPasscode, 2482}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The empty address of the new room makes Next create a room rather than rename one, and
        // the empty code lets the passcode page start with no digits.
        Store()->SetStringValue(K::RoomEmail, L"boardroom@example.invalid");
        Store()->SetStringValue(K::Key_NewCreatedRoomEmail, L"");
        Store()->SetStringValue(K::Key_RoomLockCode, L"");
        ShowPage(c.page);
        if (c.page == PageType::AddNewRoom) {
            // The box is tapped first so that it has the focus and the keys of the on-screen
            // keyboard go to it.
            ASSERT_TRUE(Tap(L"AddNewRoom_RoomName_RichEdit"));
            KeyboardType(L"Main Hall"); // a taken name
            ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
        } else {
            for (int i = 0; i < 6; ++i)
                ASSERT_TRUE(Tap(L"SetPassCode_Zero_Button")); // a refused passcode
            ASSERT_TRUE(Tap(L"SetPassCode_Join_Button"));
        }
        // The wait must be seen open first; otherwise the later check that it has ended would also
        // pass if it had never begun.
        ASSERT_TRUE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
        // The room answers within a pump or two.
        for (int i = 0; i < 40 && TipShown().empty(); ++i)
            AdvanceMs(25);
        const std::wstring tip = TipShown();
        if (c.tip) {
            EXPECT_EQ(tip, Res(c.tip));
        }
        ASSERT_FALSE(tip.empty());
        EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting))
            << "the answer ended the wait";
        // The tip may already be 25 ms old, so this reaches 1925 ms at most, still inside its two
        // seconds. The 200 ms added below make at least 2100 ms, when it must be gone.
        AdvanceMs(1900);
        EXPECT_EQ(TipShown(), tip) << "still readable";
        if (c.page == PageType::SetPasscode)
            SavePicture("setup_34_passcode_refused");
        AdvanceMs(200);
        EXPECT_EQ(TipShown(), L"");
        EXPECT_EQ(CurrentPage(), c.page);
        // Closes a waiting dialog that might still be open, so the next case does not start with
        // one.
        DialogFactory::GetInstance()->CloseConnectingDialog();
    }
}

} // namespace
