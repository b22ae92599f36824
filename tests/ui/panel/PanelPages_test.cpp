/*
 * Drives the whole program on a simulated room and checks what the panel, its booking page and the
 * working-mode page show in unusual situations: an empty day, long texts, no calendar, other
 * languages, refused requests and a service that gives no answer. Each fixture builds its scenario
 * in its constructor, and the tests then sign in, open the panel, tap or drag, and let the
 * simulated clock and message pumps run until the answer is due. Expected texts come mostly from
 * the string table in use, so the checks hold in whichever language the run uses. In the page
 * checks, PageType 24 is the working-mode page, 25 the panel and 26 the booking page.
 */
#include "PanelAppSupport.h"

#include <cstdlib>
#include <filesystem>

#include "core/DialogType.h"
#include "core/QBTAppUtils.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/panel/QBVBackgroundImage.h"
#include "ui/panel/ReserveMeeting.h"

namespace {

using panel_test::PanelAppTest;
using panel_test::PanelScenario;

// With no tip on screen the result is an empty string, so a comparison with the expected tip fails
// as an ordinary check instead of dereferencing null.
std::wstring TipText(const RoomAppTest& test, DuiLib::CControlUI* message)
{
    (void)test;
    return message ? message->GetText() : std::wstring();
}

// ----- A day without bookings --------------------------------------------------------------------

class PanelEmptyDayTest : public PanelAppTest {
protected:
    // GoogleTest runs the constructor before SetUp, so the scenario is in place by the time the
    // program is started on it. A calendar is connected here but holds no bookings, which is a
    // different case from calendarType 0 further down.
    PanelEmptyDayTest() { scenarioJson = PanelScenario(R"({"calendarType": 1, "bookings": []})"); }
};

// Follows one empty day from morning to late evening: first the placeholder row, then the range
// the booking page offers, then the page's idle return, and last the notice that replaces the
// page. The steps share one clock, so moving one of them changes the time at which the later ones
// run.
TEST_F(PanelEmptyDayTest, OnePlaceholderRowAndTheWholeDayToBook)
{
    OpenPanel();
    ASSERT_NE(List(), nullptr);
    // An empty day still gives one row, so code that walks the list has to ask IsPlaceholder
    // before it treats a row as a booking.
    ASSERT_EQ(List()->GetCount(), 1);
    ASSERT_NE(Row(0), nullptr);
    EXPECT_TRUE(Row(0)->IsPlaceholder());
    ASSERT_TRUE(TapControl(Row(0)));
    RunPumps(4);
    // DialogType{0} is what CurrentDialog gives while no dialog is open. Tapping the row of a real
    // booking made on a panel opens the end-booking confirmation instead.
    EXPECT_EQ(CurrentDialog(), DialogType{0}) << "the placeholder row is no booking to end";
    EXPECT_FALSE(Panel()->IsRoomInUse());
    SavePicture("panel_room_panel_empty");

    ASSERT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType{26});
    // The named container is a child of the page object, so the page is reached through its
    // parent. The cast gives null if that parent is some other kind of page.
    auto* page = dynamic_cast<ReserveMeeting*>(Find(L"ReserveMeeting_Container")->GetParent());
    ASSERT_NE(page, nullptr);
    // 09:58: half an hour from now, its end rounded up to five minutes.
    EXPECT_EQ(page->GetCommittedRange(), (MinuteRange{598, 630}));
    EXPECT_GT(page->GetScrollY(), 0) << "the current time is shown, two rows below the top";
    SavePicture("panel_booking_page_empty_day");

    // Left alone for five minutes, the page goes back to the panel.
    AdvanceMs(301 * 1000);
    // 301 seconds is one second past the five-minute limit, so the check does not depend on what
    // happens exactly at the limit.
    EXPECT_EQ(CurrentPage(), PageType{25});

    // 23:40, with nothing booked: the room is free, but less than a booking's 15 minutes is left
    // of the day. Reserve says so, not that the room is booked.
    clock->SetWallTimeMs(1717191600000); // 2024-05-31 23:40 in Berlin
    // Gives the panel a second of running time after the clock was set forward, so that it can
    // take in the new time before its state is read.
    AdvanceMs(1000);
    EXPECT_FALSE(Panel()->IsRoomInUse());
    ASSERT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
    RunPumps(4);
    EXPECT_EQ(CurrentPage(), PageType{25});
    ASSERT_EQ(CurrentDialog(), DialogType::PanelNotice);
    CommonDialog* notice = DialogFactory::GetInstance()->GetCommonDialog(DialogType::PanelNotice);
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->m_pTitle, nullptr);
    EXPECT_EQ(notice->m_pTitle->GetText(), QBTAppUtils::LoadStringFromRes(str::kNoFreeTimeOfAtLeast));
    // The literal wording is compared only when the run uses the English table. It catches a 15
    // that was not filled in correctly, which the comparison above would miss because both of its
    // sides come from the same table entry.
    if (qbt_test::RunUiTable() == qbt_test::kEnglishTable) {
        EXPECT_EQ(notice->m_pTitle->GetText(), L"No free time of at least 15 minutes is left today.");
    }
    SavePicture("panel_room_panel_late_evening_notice");
}

// ----- Long texts, and the room in use ---------------------------------------------------------

class PanelLongTextsTest : public PanelAppTest {
protected:
    // Offsets count from the fixture's 09:58, so the first booking runs from 09:28 to 10:58 and is
    // in progress, and the second starts at 11:00. The whole-day booking is written last on
    // purpose: the test expects it in row 0, so the row order does not simply follow the order of
    // this text. The last argument replaces the room name with one too long for the larger fonts.
    PanelLongTextsTest()
    {
        scenarioJson = PanelScenario(
            R"({"calendarType": 1, "bookings": [
              {"topic": "Quarterly business review with the regional leadership team and the external auditors", "creatorName": "Dana Reyes", "creatorEmail": "dana.reyes@example.invalid", "startOffsetMinutes": -30, "durationMinutes": 90, "checkedIn": true},
              {"topic": "Onboarding: introduction to the meeting rooms, the calendars and the scheduling panels", "creatorName": "Sam Okafor", "creatorEmail": "sam.okafor@example.invalid", "startOffsetMinutes": 62, "durationMinutes": 30},
              {"topic": "All day", "wholeDay": true, "creatorName": "Facilities", "creatorEmail": "facilities@example.invalid"}
            ]})",
            "Executive Boardroom and Innovation Laboratory, East Wing, Level 3");
    }
};

// Besides the fit of the texts, this covers two effects of a whole-day booking: it counts as in
// progress, and it blocks Reserve for the entire day, although the timed bookings alone would
// leave gaps.
TEST_F(PanelLongTextsTest, LongNamesFitAndTheRoomShowsInUse)
{
    OpenPanel();
    EXPECT_TRUE(Panel()->IsRoomInUse());
    auto* name = dynamic_cast<DuiLib::CLabelUI*>(Find(L"VexaZeradPanel_RoomName_Label"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetFont(), 35) << "a name too wide for every larger font";
    auto* status = dynamic_cast<DuiLib::CLabelUI*>(Find(L"VexaZeradPanel_RoomStatus_Label"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetText(), QBTAppUtils::LoadStringFromRes(str::kInUse));
    // The status is shown twice, as a text and as the background colour of the layout around it,
    // and both have to change together.
    EXPECT_EQ(Find(L"VexaZeradPanel_RoomStatus_Layout")->GetBkColor(), VexaZeradPanel::kInUseColor);
    // The whole-day booking, first of the day as a calendar sends it, is drawn in progress with its
    // own time text.
    ASSERT_NE(Row(0), nullptr);
    EXPECT_EQ(Row(0)->GetMeeting().topic, "All day");
    EXPECT_EQ(Row(0)->GetBookingState(), BookingInProgress);
    SavePicture("panel_room_panel_long_texts");

    ASSERT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
    RunPumps(10);
    // The whole-day booking leaves no free time: the panel's notice instead of the booking page.
    EXPECT_EQ(CurrentPage(), PageType{25});
    EXPECT_EQ(CurrentDialog(), DialogType{46});
}

// ----- No calendar -------------------------------------------------------------------------------

class PanelNoCalendarTest : public PanelAppTest {
protected:
    // calendarType 0 stands for a room without a calendar, so the empty bookings array must not
    // lead to the placeholder row of an empty day.
    PanelNoCalendarTest() { scenarioJson = PanelScenario(R"({"calendarType": 0, "bookings": []})"); }
};

// The list and the reserve button must be absent altogether, not just empty or disabled. List()
// and Row() give null on this panel, so the test looks the controls up by name.
TEST_F(PanelNoCalendarTest, ErrorInsteadOfTheListAndNoReserveButton)
{
    OpenPanel();
    EXPECT_EQ(Find(L"VexaZeradPanel_Meeting_List"), nullptr);
    ASSERT_NE(Find(L"VexaZeradPanel_ErrorTips_Label"), nullptr);
    EXPECT_EQ(Find(L"VexaZeradPanel_ErrorTips_Label")->GetText(),
              QBTAppUtils::LoadStringFromRes(str::kThisRoomHasNoCalendarConnect));
    EXPECT_EQ(Find(L"VexaZeradPanel_Reserve_Button"), nullptr);
    SavePicture("panel_room_panel_no_calendar");
}

// ----- The rows' check-in texts in the UI language ---------------------------------------------

class PanelCheckInWordsTest : public PanelAppTest {
protected:
    // One row for each text: "Design review" starts at 10:00 and its check-in window opens 600
    // seconds earlier, at 09:50, so at 09:58 its button is offered. "Budget planning" is already
    // checked in and shows the label instead.
    PanelCheckInWordsTest()
    {
        scenarioJson = PanelScenario(R"({"calendarType": 1, "checkIn": true, "checkInBeforeSeconds": 600,
            "checkInAfterSeconds": 600, "bookings": [
              {"topic": "Design review", "creatorName": "Sam Okafor", "creatorEmail": "sam.okafor@example.invalid",
               "startOffsetMinutes": 2, "durationMinutes": 30},
              {"topic": "Budget planning", "creatorName": "Dana Reyes", "creatorEmail": "dana.reyes@example.invalid",
               "startOffsetMinutes": 120, "durationMinutes": 60, "checkedIn": true}]})");
    }
    void TearDown() override
    {
        // Back to the table the program runs in (a sweep over the languages sets another one).
        LoadResXml(507);
        // Table 507 is loaded first, so a known table is set even when the variable is missing or
        // empty. A value in the variable then replaces it. Without this step the last table of the
        // loop would stay loaded for the tests that follow in the same process.
        if (const char* table = std::getenv("QBT_TEST_UI_TABLE"); table && *table)
            LoadResXml(static_cast<unsigned int>(std::strtoul(table, nullptr, 10)));
        PanelAppTest::TearDown();
    }
};

// The panel is opened once, in the first table, and only its list is rebuilt for the second. Rows
// take their texts when they are built, so loading another table is not enough to change rows
// already on screen.
TEST_F(PanelCheckInWordsTest, TheCheckInButtonAndTheCheckedInLabelSpeakTheTablesLanguage)
{
    for (const unsigned int table : {510u, 515u}) {
        ASSERT_TRUE(LoadResXml(table)) << table;
        if (table == 510u)
            OpenPanel();
        else
            Panel()->RefreshMeetingList(); // the rows are built anew in the new table
        RunPumps(10);
        ASSERT_NE(Row(0), nullptr);
        ASSERT_NE(Row(1), nullptr);
        ASSERT_EQ(Row(0)->GetBookingState(), BookingCheckInOpen) << table;
        ASSERT_EQ(Row(1)->GetBookingState(), BookingCheckedIn) << table;
        // Searched within the row and not with Find, because every row names its controls alike
        // and the two texts belong to different rows.
        DuiLib::CControlUI* button = Row(0)->FindSubControl(L"QBPanelMeetingListItem_CheckIn_Button");
        DuiLib::CControlUI* label = Row(1)->FindSubControl(L"QBPanelMeetingListItem_CheckeIn_Label");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(button->IsVisible());
        EXPECT_TRUE(label->IsVisible());
        EXPECT_EQ(button->GetText(), QBTAppUtils::LoadStringFromRes(str::kCheckIn2996)) << table;
        EXPECT_EQ(label->GetText(), QBTAppUtils::LoadStringFromRes(str::kCheckedIn2997)) << table;
        // Guards against a table that still holds the English words: the comparisons with the
        // loaded strings would pass in that case, since both sides would be the same untranslated
        // text.
        EXPECT_NE(button->GetText(), L"Check in") << table;
        EXPECT_NE(label->GetText(), L"Checked in") << table;
    }
}

// ----- Refusals: check-in, booking, the working mode --------------------------------------------

class PanelRefusalsTest : public PanelAppTest {
protected:
    // The service answers here, but refuses both check-in and booking through the two result
    // codes. The background address belongs to the picture test alone; the other tests of this
    // fixture run with it too.
    PanelRefusalsTest()
    {
        scenarioJson = PanelScenario(R"({"calendarType": 1, "checkInResult": 1, "reserveResult": 3,
            "backgroundUrl": "https://pictures.example.invalid/panel.png", "backgroundColor": 3050327,
            "bookings": [{"topic": "Design review", "creatorName": "Sam Okafor",
                          "creatorEmail": "sam.okafor@example.invalid", "startOffsetMinutes": 2,
                          "durationMinutes": 30}]})");
    }
    void SetUp() override
    {
        // The base SetUp comes first, and the runner is set before any test opens the panel, since
        // the panel is what asks for the picture.
        PanelAppTest::SetUp();
        // Decoded at once, so the picture is there before the test looks.
        QBVBackgroundImage::GetInstance()->SetWorkerRunner([](std::function<void()> work) { work(); });
    }
    void TearDown() override
    {
        // Drops the instance that holds the runner set above, so that a later test does not go on
        // decoding pictures on the calling thread.
        QBVBackgroundImage::DestroyInstance();
        PanelAppTest::TearDown();
    }
};

// The row must go back to the state before the tap: the button is offered again, nothing is
// pending and no checked-in label appears. A row that trusted the tap alone would show a check-in
// the calendar does not have.
TEST_F(PanelRefusalsTest, ARefusedCheckInIsNotShownAsDone)
{
    OpenPanel();
    ASSERT_NE(Row(0), nullptr);
    ASSERT_EQ(Row(0)->GetBookingState(), BookingCheckInOpen);
    ASSERT_TRUE(Tap(L"QBPanelMeetingListItem_CheckIn_Button"));
    RunPumps(10);
    EXPECT_EQ(Row(0)->GetBookingState(), BookingCheckInOpen);
    EXPECT_FALSE(Row(0)->IsCheckInPending());
    EXPECT_NE(Find(L"QBPanelMeetingListItem_CheckIn_Button"), nullptr);
    EXPECT_EQ(Find(L"QBPanelMeetingListItem_CheckeIn_Label"), nullptr);
}

TEST_F(PanelRefusalsTest, TheBackgroundPictureIsDownloadedCachedAndDarkened)
{
    OpenPanel();
    DuiLib::CControlUI* root = Find(L"VexaZeradPanel_Container");
    ASSERT_NE(root, nullptr);
    // The name is derived twice by the same function: from the address for the downloaded file,
    // and then from that file's full path for the picture the panel shows as its background.
    // Changing either input changes the name expected here.
    const Bsx::CStringT cached = QBVBackgroundImage::GetInstance()->GetCacheFolder() + L"/" +
                                 QBVBackgroundImage::MakeCacheFileName("https://pictures.example.invalid/panel.png");
    EXPECT_TRUE(IsValidImageFile(cached));
    EXPECT_EQ(root->GetBkImage(), QBVBackgroundImage::MakeCacheFileName(Bsx::WideToUtf8(cached)));
    SavePicture("panel_room_panel_background");
}

TEST_F(PanelRefusalsTest, ARefusedBookingStaysOnThePageWithItsTip)
{
    OpenPanel();
    ASSERT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType{26});
    ASSERT_TRUE(Tap(L"ReserveMeeting_Reserve_Button"));
    RunPumps(8); // the answer, within the tip's three seconds
    EXPECT_EQ(CurrentPage(), PageType{26});
    EXPECT_EQ(TipText(*this, Find(L"NormalTipsPage_Tips_Label")),
              QBTAppUtils::LoadStringFromRes(str::kTheRoomCouldNotBeReserved));
    SavePicture("panel_booking_page_refused");
}

// The store is blocked only after sign-in, because signing in and choosing the room store values
// of their own before the mode page appears.
TEST_F(PanelRefusalsTest, AWorkingModeThatCannotBeStoredIsReported)
{
    SignInToRoom();
    ASSERT_EQ(CurrentPage(), PageType{24});
    // The encrypted store cannot be written: a folder stands where its file would be.
    const std::filesystem::path store(Bsx::WideToUtf8(Store()->GetLocalDataFilePath(L"controller.db")));
    // The file has to go first, since no folder can be created at a path where a file still
    // stands.
    std::filesystem::remove(store);
    std::filesystem::create_directories(store);
    ASSERT_TRUE(Tap(L"SelectWorkMode_HPanel_Button"));
    RunPumps(4);
    // The mode chosen holds in memory for the rest of the run; the screen says that the settings
    // folder takes no writes, with the folder.
    EXPECT_EQ(Store()->GetWorkMode(), 2);
    const std::wstring tip = TipText(*this, Find(L"NormalTipsPage_Tips_Label"));
    // Looks for the folder alone and not for the whole sentence, because the wording around it
    // depends on the language.
    EXPECT_NE(tip.find(store.parent_path().wstring()), std::wstring::npos) << Bsx::WideToUtf8(tip);
    SavePicture("panel_select_work_mode_not_saved");
    // And the device goes on in it: the room connects as a panel, the page is no dead end.
    RunPumps(80);
    EXPECT_EQ(CurrentPage(), PageType{25}) << "the work mode page stays with nowhere to go";
    EXPECT_EQ(Store()->GetWorkMode(), 2);
}

} // namespace

namespace {

// ----- A service that does not answer, or refuses a release -----------------------------------

class PanelSilentServiceTest : public PanelAppTest {
protected:
    // A reserveResult of -1 leaves the booking request without an answer, while a releaseResult of
    // 1 answers the release with a refusal. The one booking starts at 10:03 and nobody checks in
    // to it.
    PanelSilentServiceTest()
    {
        scenarioJson = PanelScenario(R"({"calendarType": 1, "reserveResult": -1, "releaseResult": 1,
            "bookings": [{"topic": "Nobody comes", "creatorName": "Lee Tanaka",
                          "creatorEmail": "lee.tanaka@example.invalid", "startOffsetMinutes": 5,
                          "durationMinutes": 30}]})");
    }
};

// Checks the wait from both sides: still waiting shortly after the tap, and over one second past
// kBookingWaitSeconds. The page stays open with the same tip as for a refused booking, so the user
// can try again.
TEST_F(PanelSilentServiceTest, TheBookingWaitEndsWithItsTip)
{
    OpenPanel();
    ASSERT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType{26});
    auto* page = dynamic_cast<ReserveMeeting*>(Find(L"ReserveMeeting_Container")->GetParent());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Tap(L"ReserveMeeting_Reserve_Button"));
    RunPumps(4);
    EXPECT_TRUE(page->IsWaitingForResult());
    AdvanceMs((ReserveMeeting::kBookingWaitSeconds + 1) * 1000);
    EXPECT_FALSE(page->IsWaitingForResult());
    EXPECT_EQ(CurrentPage(), PageType{26});
    EXPECT_EQ(TipText(*this, Find(L"NormalTipsPage_Tips_Label")),
              QBTAppUtils::LoadStringFromRes(str::kTheRoomCouldNotBeReserved));
}

// The creator's notice must depend on the release having succeeded, not on its having been
// requested. The counts of requests and of completed releases are therefore checked separately.
TEST_F(PanelSilentServiceTest, NoNoticeForAReleaseTheServiceRefused)
{
    OpenPanel();
    // Ten minutes after its start, plus a little: the release is asked for once and refused.
    AdvanceMs((5 * 60 + 600 + 5) * 1000);
    // The advance is 300 + 600 + 5 = 905 seconds: five minutes to the start, the ten-minute
    // window, and five seconds of margin.
    RunPumps(10);
    EXPECT_EQ(Room().PanelReleaseRequestCount(), 1) << "the release was asked for";
    EXPECT_EQ(Room().PanelReleaseCount(), 0) << "and refused";
    EXPECT_NE(CalendarBooking("Nobody comes"), nullptr) << "the booking is still listed";
    EXPECT_TRUE(Room().PanelMails().empty());
    // The booking is still listed and still overdue during these two minutes, so a panel that did
    // not remember its request would ask again here.
    AdvanceMs(2 * 60 * 1000);
    RunPumps(10);
    EXPECT_EQ(Room().PanelReleaseRequestCount(), 1) << "asked once, not again";
    EXPECT_NE(CalendarBooking("Nobody comes"), nullptr);
    EXPECT_TRUE(Room().PanelMails().empty()) << "no notice of a release that did not happen";
}

// A pull must be longer than 40 pixels to count: 40 leaves everything as it was and 41 starts a
// refresh. The refresh then lasts until the new list arrives.
TEST_F(PanelSilentServiceTest, APullOnTheListAsksForTheCalendar)
{
    OpenPanel();
    ASSERT_NE(Row(0), nullptr);
    const int64_t before = Panel()->GetLastCalendarRefresh();
    // Moves the clock on so that a refresh started now gets a later time than the one remembered;
    // the strict comparison below needs that difference.
    AdvanceMs(5000);
    const RECT rc = Row(0)->GetPos();
    const POINT from{(rc.left + rc.right) / 2, rc.top + 10};
    Drag(from, {from.x, from.y + 40}, 4); // exactly 40 px: nothing
    EXPECT_FALSE(Panel()->IsPullRefreshing());
    EXPECT_EQ(Panel()->GetLastCalendarRefresh(), before);
    Drag(from, {from.x, from.y + 41}, 4);
    EXPECT_TRUE(Panel()->IsPullRefreshing());
    EXPECT_GT(Panel()->GetLastCalendarRefresh(), before);
    RunPumps(10); // the new list ends the refresh
    EXPECT_FALSE(Panel()->IsPullRefreshing());
}

} // namespace
