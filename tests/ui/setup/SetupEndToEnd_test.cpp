// The room set-up as a person walks it, on the simulated room, by touches and the on-screen
// keyboard: an account without rooms signs in and lands on the no-rooms page; a room is added
// (a taken name first), renamed from its name page, given a calendar resource (a refused one
// first) and a location (a refused one first, after walking the tree down and back), then its
// passcode; the blank page follows and the new room signs in on its main page.

#include "SetupFixture.h"

#include <fstream>
#include <jsoncpp/json/json.h>
#include <string>
#include <vector>

#include "core/QBTController.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/pages/setup/AddCalendarResource.h"
#include "ui/pages/setup/SelectLocation.h"

namespace {

using namespace setup_test;

class SetupRoadTest : public SetupTest {};

TEST_F(SetupRoadTest, AnAccountWithoutRoomsSetsUpARoomAndSignsItIn)
{
    // ----- No rooms yet: page 36, its back area signs out back to pairing
    ASSERT_NO_FATAL_FAILURE(SignInWithoutRooms());
    ASSERT_EQ(CurrentPage(), PageType::NoVexaZeradFound);
    EXPECT_EQ(TextOf(L"NoVexaZeradFound_Back_Label"), Res(str::kBackToPairing));
    EXPECT_EQ(TextOf(L"AddNewRoom_NextButton_Button"), Res(str::kAddNewRoom));
    ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
    ASSERT_EQ(CurrentPage(), PageType::AddNewRoom);

    // ----- A taken name is refused with its own tip; the typed name stays
    ASSERT_TRUE(Shown(L"Keyboard_Key_q"));
    EXPECT_FALSE(EnabledOf(L"AddNewRoom_NextButton_Button"));
    KeyboardType(L"Main Hall");
    EXPECT_EQ(TextOf(L"AddNewRoom_RoomName_RichEdit"), L"Main Hall");
    EXPECT_TRUE(EnabledOf(L"AddNewRoom_NextButton_Button"));
    ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
    RunPumps(10);
    EXPECT_EQ(CurrentPage(), PageType::AddNewRoom);
    EXPECT_EQ(TipShown(), Res(str::kARoomWithThisNameAlready));
    EXPECT_TRUE(Store()->GetStringValue(K::Key_NewCreatedRoomEmail).IsEmpty());
    SavePicture("setup_e2e_01_name_taken");
    LetTipClose();

    // ----- A free name creates the room; the calendar step follows
    ASSERT_TRUE(Tap(L"AddNewRoom_Clear_Button"));
    EXPECT_EQ(TextOf(L"AddNewRoom_RoomName_RichEdit"), L"");
    EXPECT_FALSE(EnabledOf(L"AddNewRoom_NextButton_Button"));
    ASSERT_TRUE(Tap(L"AddNewRoom_RoomName_RichEdit"));
    KeyboardType(L"Cedar Room");
    ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
    RunPumps(20);
    const std::wstring roomEmail = Store()->GetStringValue(K::Key_NewCreatedRoomEmail);
    EXPECT_EQ(roomEmail, L"cedarroom@rooms.example.invalid");
    ASSERT_EQ(CurrentPage(), PageType::AddCalendarResource);

    // ----- Back to the name, renamed: the calendar step again
    ASSERT_TRUE(Tap(L"AddCalendarResource_Back_ButtonLayout"));
    ASSERT_EQ(CurrentPage(), PageType::AddNewRoom);
    EXPECT_EQ(TextOf(L"AddNewRoom_RoomName_RichEdit"), L"Cedar Room");
    ASSERT_TRUE(Tap(L"AddNewRoom_Clear_Button"));
    ASSERT_TRUE(Tap(L"AddNewRoom_RoomName_RichEdit"));
    KeyboardType(L"Cedar Hall");
    ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::AddCalendarResource);
    const std::vector<RoomListEntry> rooms = Store()->GetRoomList();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].roomName, "Cedar Hall");

    // ----- The calendar services, searched; a service, then a refused resource and another
    EXPECT_TRUE(Shown(L"AddCalendarResource_SearchRoot_HorizontalLayout"));
    EXPECT_EQ(Titles(L"AddCalendarResource_LocationList_List").size(), 12u);
    SavePicture("setup_e2e_02_calendar_services");
    ASSERT_TRUE(Tap(L"AddCalendarResource_Search_Edit"));
    KeyboardType(L"ex");
    EXPECT_EQ(Titles(L"AddCalendarResource_LocationList_List"), std::vector<std::wstring>{L"Exchange Online"});
    ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Exchange Online"));
    EXPECT_EQ(TextOf(L"AddCalendarResource_Title_Label"), Res(str::kChooseTheRoomsCalendarResource));
    EXPECT_EQ(TextOf(L"AddCalendarResource_Search_Edit"), L"");
    EXPECT_EQ(Titles(L"AddCalendarResource_LocationList_List").size(), 13u);
    ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Atrium"));
    RunPumps(10);
    EXPECT_EQ(CurrentPage(), PageType::AddCalendarResource);
    EXPECT_EQ(TipShown(), Res(str::kThisCalendarResourceIsAlreadyIn));
    EXPECT_TRUE(Store()->GetCalendarResource().id.empty());
    EXPECT_EQ(Store()->GetCalendarServiceInfo().serviceId, "cal-exchange");
    SavePicture("setup_e2e_03_resource_refused");
    LetTipClose();
    ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Focus Room"));
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::SelectLocation);
    EXPECT_EQ(Store()->GetCalendarResource().id, "res-focus");

    // ----- The location tree: two levels down and back
    EXPECT_EQ(Titles(L"SelectLocation_LocationList_List"),
              (std::vector<std::wstring>{L"West Campus", L"East Campus", L"Remote Office"}));
    EXPECT_EQ(TextOf(L"SelectLocation_Back_Label"), Res(str::kBackToCalendars));
    // The campuses open their buildings; the remote office is chosen as it is.
    std::vector<bool> marks;
    for (SetUpItem* row : Rows(L"SelectLocation_LocationList_List"))
        marks.push_back(HasMark(row));
    EXPECT_EQ(marks, (std::vector<bool>{true, true, false}));
    SavePicture("setup_e2e_04_locations_marked");
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"West Campus"));
    EXPECT_EQ(TextOf(L"SelectLocation_Location_Label"), L"Corvane > West Campus");
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"Building 1"));
    EXPECT_EQ(TextOf(L"SelectLocation_Location_Label"), L"Corvane > West Campus > Building 1");
    // Thirteen floors (the roof cannot be given a room): the search bar shows
    EXPECT_EQ(Titles(L"SelectLocation_LocationList_List").size(), 13u);
    for (SetUpItem* row : Rows(L"SelectLocation_LocationList_List"))
        EXPECT_FALSE(HasMark(row)) << "a floor is chosen, not opened: " << Bsx::WideToUtf8(TitleOf(row));
    SavePicture("setup_e2e_04_floors_unmarked");
    EXPECT_TRUE(Shown(L"SelectLocation_LocationSearch_HorizontalLayout"));
    ASSERT_TRUE(Tap(L"SelectLocation_Back_ButtonLayout"));
    std::vector<SetUpItem*> rows = Rows(L"SelectLocation_LocationList_List");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetBkColor(), 0xFF2D9BFF);
    ASSERT_TRUE(Tap(L"SelectLocation_Back_ButtonLayout"));
    rows = Rows(L"SelectLocation_LocationList_List");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->GetBkColor(), 0xFF2D9BFF);
    EXPECT_NE(rows[1]->GetBkColor(), 0xFF2D9BFF);

    // ----- Down again, a search, the refused location, then another
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"West Campus"));
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"Building 1"));
    ASSERT_TRUE(Tap(L"SelectLocation_Search_Edit"));
    KeyboardType(L"lob");
    EXPECT_EQ(Titles(L"SelectLocation_LocationList_List"), std::vector<std::wstring>{L"Lobby"});
    // The bar with the box being typed in stays while its results fit on the screen.
    EXPECT_TRUE(Shown(L"SelectLocation_LocationSearch_HorizontalLayout"));
    EXPECT_TRUE(Shown(L"Keyboard_Key_q"));
    SavePicture("setup_e2e_04_location_search");
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"Lobby"));
    RunPumps(10);
    EXPECT_EQ(CurrentPage(), PageType::SelectLocation);
    EXPECT_EQ(TipShown(), Res(str::kRoomsCannotBeAddedToThis));
    LetTipClose();
    ASSERT_TRUE(TapRow(L"SelectLocation_LocationList_List", L"Floor 2"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType::SetPasscode);

    // ----- The passcode: the room's own shown, replaced digit by digit (and written to no log)
    LogCapture log("setup_passcode");
    EXPECT_EQ(TextOf(L"SetPassCode_PassCode_Label"), L"482913");
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Tap(L"SetPassCode_Delete_Button"));
    EXPECT_EQ(TextOf(L"SetPassCode_PassCode_Label"), L"");
    EXPECT_FALSE(EnabledOf(L"SetPassCode_Join_Button"));
    for (const wchar_t* key : {L"Two", L"Four", L"Six", L"Eight", L"One", L"Three", L"Five"})
        ASSERT_TRUE(Tap(std::wstring(L"SetPassCode_") + key + L"_Button"));
    ASSERT_TRUE(Tap(L"SetPassCode_Delete_Button"));
    EXPECT_EQ(TextOf(L"SetPassCode_PassCode_Label"), L"246813");
    SavePicture("setup_e2e_05_passcode");
    ASSERT_TRUE(Tap(L"SetPassCode_Join_Button"));
    RunPumps(5);

    // ----- The blank page while the new room signs in, then its main page
    const std::string logged = log.Text();
    EXPECT_NE(logged.find("UpdateRoomNamerOrLockCode"), std::string::npos);
    EXPECT_EQ(logged.find("246813"), std::string::npos);
    EXPECT_EQ(logged.find("482913"), std::string::npos);
    EXPECT_EQ(CurrentPage(), PageType::BlankPage);
    ASSERT_EQ(CurrentDialog(), DialogType::NewRoomSignIn);
    // The dialog is not left on an empty screen: the set-up's done mark stands above it.
    SavePicture("setup_e2e_05_new_room_ready");
    EXPECT_NE(ScreenColour(POINT{960, 250}), ScreenColour(POINT{960, 60})) << "the done mark is in view";
    // Texts too long for two buttons side by side (Spanish, for one) stack them.
    ASSERT_TRUE(
        Tap(Find(L"CommonDialog_SecondButton") ? L"CommonDialog_SecondButton" : L"CommonDialog_Ver_SecondButton"));
    RunPumps(80);
    EXPECT_EQ(std::wstring(Store()->GetStringValue(K::RoomEmail)), roomEmail);
    EXPECT_EQ(CurrentPage(), PageType::MainPage);
    EXPECT_EQ(SetupPagesLeft(), std::vector<PageType>{});
    SavePicture("setup_e2e_06_new_room_main_page");
}

// The room account signs its room (which has a lock passcode, as the demo's) out with that
// passcode; the account without rooms that signs in next signs out from its set-up pages and from
// the no-rooms page with no passcode asked.
class SetupAfterALockedRoomTest : public SetupRoadTest {
protected:
    SetupAfterALockedRoomTest()
    {
        std::string json = WithoutScheduledCallers(BaselineScenarioText());
        json.replace(json.find('{'), 1, "{\n  \"deviceSettings\": {\"lockPasscode\": \"482913\"},");
        scenarioJson = json;
    }
};

TEST_F(SetupAfterALockedRoomTest, ARoomSignedOutBeforeAsksNoPasscodeOfTheNextAccount)
{
    RunPumps(20);
    ASSERT_NO_FATAL_FAILURE(SignInWithARoom());
    ASSERT_EQ(CurrentPage(), PageType::MainPage);
    ASSERT_FALSE(Store()->GetLoginInfo().roomLockPasscode.empty()) << "the room has a lock passcode";
    ASSERT_TRUE(Tap(L"MainPage_Settings_Button"));
    Settle();
    ASSERT_TRUE(Tap(L"SettingsRoomInfo_SignOut_Button"));
    Settle();
    ASSERT_EQ(CurrentDialog(), DialogType::ConfirmPasscode);
    ASSERT_TRUE(EnterPasscodeInDialog(DialogType::ConfirmPasscode, L"482913"));
    RunPumps(20);
    ASSERT_EQ(CurrentPage(), PageType::PairingCode);
    EXPECT_TRUE(Store()->GetLoginInfo().roomLockPasscode.empty()) << "the sign-out forgets the passcode";

    const struct {
        const wchar_t* signOut;
        bool addRoomFirst;
    } ways[] = {{L"NoVexaZeradFound_Back_ButtonLayout", false}, {L"AddNewRoom_SignOut_Button", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(Bsx::WideToUtf8(way.signOut));
        ASSERT_NO_FATAL_FAILURE(SignInWithoutRooms());
        ASSERT_EQ(CurrentPage(), PageType::NoVexaZeradFound);
        if (way.addRoomFirst) {
            ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
            ASSERT_EQ(CurrentPage(), PageType::AddNewRoom);
        }
        ASSERT_TRUE(Tap(way.signOut));
        RunPumps(20);
        EXPECT_EQ(CurrentDialog(), DialogType{0}) << "no passcode is asked";
        EXPECT_EQ(CurrentPage(), PageType::PairingCode);
        EXPECT_TRUE(Store()->GetStringValue(K::VexaRefreshToken).IsEmpty()) << "signed out";
    }
    SavePicture("setup_sign_out_after_a_room_signed_out");
}

// Each way out of an abandoned set-up, by touch: Back from the name page to the no-rooms page and
// its sign-out; Sign Out on the name page, on the calendar choice page, on the calendar resource
// page, on the location page reached by the entry page's Skip (the resource list was beneath), and
// on the passcode page shown over the resource page (no locations to choose) and over the name
// page (neither calendars nor locations). Afterwards an account with rooms signs in and its main
// page is on top, with no set-up page left anywhere. (The finished set-up is the road above.)
enum class WizardExit {
    BackFromTheName,
    SignOutOnTheName,
    SignOutOnTheCalendarChoice,
    SignOutOnTheResources,
    SignOutOnTheLocationAfterSkip,
    SignOutOnThePasscodeOverTheResources,
    SignOutOnThePasscodeOverTheName,
};

// The default scenario with the set-up account's calendars or locations emptied.
std::string SetupScenarioWithout(bool calendars, bool locations)
{
    std::ifstream in(QBT_TEST_SOURCE_DIR "/support/scenarios/baseline.json");
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) << errors;
    if (calendars)
        root["setup"]["calendars"] = Json::Value(Json::arrayValue);
    if (locations)
        root["setup"]["locations"] = Json::Value(Json::objectValue);
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

class SetupExitTest : public SetupRoadTest, public ::testing::WithParamInterface<WizardExit> {
protected:
    SetupExitTest()
    {
        if (GetParam() == WizardExit::SignOutOnThePasscodeOverTheResources)
            scenarioJson = SetupScenarioWithout(false, true);
        else if (GetParam() == WizardExit::SignOutOnThePasscodeOverTheName)
            scenarioJson = SetupScenarioWithout(true, true);
    }
    // On the name page: a new room's name typed and sent.
    void NameTheRoom()
    {
        KeyboardType(L"Birch Room");
        ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
        RunPumps(20);
    }
    // Walks to the page the exit leaves by and taps its way out.
    void WalkOut(WizardExit exit)
    {
        switch (exit) {
        case WizardExit::BackFromTheName:
            ASSERT_TRUE(Tap(L"AddNewRoom_Back_ButtonLayout"));
            ASSERT_EQ(CurrentPage(), PageType::NoVexaZeradFound);
            EXPECT_EQ(SetupPagesLeft(), std::vector<PageType>{PageType::NoVexaZeradFound});
            ASSERT_TRUE(Tap(L"NoVexaZeradFound_Back_ButtonLayout"));
            return;
        case WizardExit::SignOutOnTheName:
            ASSERT_TRUE(Tap(L"AddNewRoom_SignOut_Button"));
            return;
        case WizardExit::SignOutOnTheCalendarChoice:
            // No step of the set-up shows the calendar choice: it is asked for by its type.
            PageController::GetInstance()->ShowPage(PageType::SelectCalendar, true, Bsx::CStringT());
            Settle();
            ASSERT_EQ(CurrentPage(), PageType::SelectCalendar);
            ASSERT_TRUE(Tap(L"SelectCalendar_SignOut_Button"));
            return;
        case WizardExit::SignOutOnTheResources:
            ASSERT_NO_FATAL_FAILURE(NameTheRoom());
            ASSERT_EQ(CurrentPage(), PageType::AddCalendarResource);
            ASSERT_TRUE(Tap(L"AddCalendarResource_SignOut_Button"));
            return;
        case WizardExit::SignOutOnTheLocationAfterSkip:
            ASSERT_NO_FATAL_FAILURE(NameTheRoom());
            ASSERT_EQ(CurrentPage(), PageType::AddCalendarResource);
            // A service without resources opens the entry page over the list; its Skip moves on.
            ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Google Calendar"));
            ASSERT_EQ(CurrentPage(), PageType::EnterCalendarResource);
            ASSERT_TRUE(Tap(L"EnterCalendarResource_SetUpWithoutCalendar_Button"));
            RunPumps(20);
            ASSERT_EQ(CurrentPage(), PageType::SelectLocation);
            EXPECT_EQ(SetupPagesLeft(), std::vector<PageType>{PageType::SelectLocation})
                << "nothing beneath the location page";
            ASSERT_TRUE(Tap(L"SelectLocation_SignOut_Button"));
            return;
        case WizardExit::SignOutOnThePasscodeOverTheResources:
            ASSERT_NO_FATAL_FAILURE(NameTheRoom());
            ASSERT_EQ(CurrentPage(), PageType::AddCalendarResource);
            ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Exchange Online"));
            ASSERT_TRUE(TapRow(L"AddCalendarResource_LocationList_List", L"Focus Room"));
            RunPumps(20);
            ASSERT_EQ(CurrentPage(), PageType::SetPasscode);
            EXPECT_NE(PageController::GetInstance()->GetPage(PageType::AddCalendarResource), nullptr)
                << "the resource page beneath";
            ASSERT_TRUE(Tap(L"SetPassCode_SignOut_Button"));
            return;
        case WizardExit::SignOutOnThePasscodeOverTheName:
            ASSERT_NO_FATAL_FAILURE(NameTheRoom());
            ASSERT_EQ(CurrentPage(), PageType::SetPasscode);
            EXPECT_NE(PageController::GetInstance()->GetPage(PageType::AddNewRoom), nullptr) << "the name page beneath";
            ASSERT_TRUE(Tap(L"SetPassCode_SignOut_Button"));
            return;
        }
    }
    void WalkOutAndSignInWithARoom(WizardExit exit)
    {
        ASSERT_NO_FATAL_FAILURE(SignInWithoutRooms());
        ASSERT_EQ(CurrentPage(), PageType::NoVexaZeradFound);
        ASSERT_TRUE(Tap(L"AddNewRoom_NextButton_Button"));
        ASSERT_EQ(CurrentPage(), PageType::AddNewRoom);
        ASSERT_NO_FATAL_FAILURE(WalkOut(exit));
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PageType::PairingCode);
        EXPECT_EQ(SetupPagesLeft(), std::vector<PageType>{});
        ASSERT_NO_FATAL_FAILURE(SignInWithARoom());
        EXPECT_EQ(CurrentPage(), PageType::MainPage);
        EXPECT_EQ(SetupPagesLeft(), std::vector<PageType>{});
        AdvanceMs(5 * 60 * 1000);
        RunPumps(20);
        EXPECT_EQ(CurrentPage(), PageType::MainPage) << "still on top five minutes later";
        EXPECT_TRUE(Shown(L"MainPage_Presentation_Button")) << "the main page's own controls are what shows";
        if (exit == WizardExit::BackFromTheName || exit == WizardExit::SignOutOnTheLocationAfterSkip)
            SavePicture(exit == WizardExit::SignOutOnTheLocationAfterSkip ? "setup_exit_sign_out_main_page"
                                                                          : "setup_exit_back_main_page");
    }
};

TEST_P(SetupExitTest, EveryWayOutOfTheWizardLeavesNoSetUpPage)
{
    WalkOutAndSignInWithARoom(GetParam());
}

std::string WizardExitName(const ::testing::TestParamInfo<WizardExit>& info)
{
    static const char* const names[] = {"BackFromTheName",
                                        "SignOutOnTheName",
                                        "SignOutOnTheCalendarChoice",
                                        "SignOutOnTheResources",
                                        "SignOutOnTheLocationAfterSkip",
                                        "SignOutOnThePasscodeOverTheResources",
                                        "SignOutOnThePasscodeOverTheName"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Exits, SetupExitTest,
                         ::testing::Values(WizardExit::BackFromTheName, WizardExit::SignOutOnTheName,
                                           WizardExit::SignOutOnTheCalendarChoice, WizardExit::SignOutOnTheResources,
                                           WizardExit::SignOutOnTheLocationAfterSkip,
                                           WizardExit::SignOutOnThePasscodeOverTheResources,
                                           WizardExit::SignOutOnThePasscodeOverTheName),
                         WizardExitName);

} // namespace
