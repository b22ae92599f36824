#include "PanelAppSupport.h"
#include "support/app/FirstShown.h"

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/TimeFormatUtils.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "strings/StringIds.h"
#include "support/TestResources.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/panel/QBVReserveMeeting.h"
#include "ui/panel/ReserveMeeting.h"
#include "ui/panel/VexaZeradPanel.h"

namespace {

using panel_test::PanelScenario;

constexpr const char* kDay = R"({
  "calendarType": 1,
  "checkIn": true,
  "checkInBeforeSeconds": 600,
  "checkInAfterSeconds": 600,
  "bookings": [
    {"topic": "Design review", "creatorName": "Sam Okafor", "creatorEmail": "sam.okafor@example.invalid",
     "startOffsetMinutes": 2, "durationMinutes": 30},
    {"topic": "Nobody comes", "creatorName": "Lee {room} Tanaka", "creatorEmail": "lee.tanaka@example.invalid",
     "startOffsetMinutes": 40, "durationMinutes": 20},
    {"topic": "Budget planning", "creatorName": "Dana Reyes", "creatorEmail": "dana.reyes@example.invalid",
     "startOffsetMinutes": 120, "durationMinutes": 60, "checkedIn": true,
     "reservationType": 1},
    {"topic": "Quarterly offsite", "creatorName": "Ari Lind", "creatorEmail": "ari.lind@example.invalid",
     "startOffsetMinutes": 300, "durationMinutes": 90, "private": true}
  ]
})";

class PanelEndToEndTest : public panel_test::PanelAppTest {
protected:
    PanelEndToEndTest() { scenarioJson = PanelScenario(kDay); }
    static DuiLib::CControlUI* PageOfType(PageType type) { return PageController::GetInstance()->GetPage(type); }
    [[nodiscard]] std::wstring TextOf(const std::wstring& name) const
    {
        DuiLib::CControlUI* control = Find(name);
        return control ? control->GetText() : L"<not shown>";
    }
    // The minute of the day in Berlin (two hours ahead of UTC on the test's day) of a UTC time.
    static int LocalMinuteOfDay(const std::string& isoTime)
    {
        int64_t seconds = 0;
        if (!TimeFormatUtils::ParseISO8601Time(Bsx::Utf8ToWide(isoTime), seconds))
            return -1;
        return static_cast<int>(((seconds + 2 * 3600) % 86400) / 60);
    }
};

TEST_F(PanelEndToEndTest, ChooseThePanelCheckInEndEarlyBookAndReleaseOnTheClock)
{
    SignInToRoom();
    ASSERT_EQ(CurrentPage(), PageType{24}) << "the working mode is asked for first";
    SavePicture("panel_select_work_mode");

    EXPECT_EQ(CurrentDialog(), DialogType{0});
    ASSERT_TRUE(Tap(L"SelectWorkMode_HPanel_Button"));
    RunPumps(80);
    EXPECT_EQ(Store()->GetWorkMode(), 2);
    ASSERT_EQ(CurrentPage(), PageType{25});
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(ShownTopics(),
              (std::vector<std::string>{"Design review", "Nobody comes", "Budget planning", "Quarterly offsite"}));
    SavePicture("panel_room_panel_full");

    // Check in: the row waits for the service, then shows what the calendar says.
    ASSERT_TRUE(Tap(L"QBPanelMeetingListItem_CheckIn_Button"));
    RunPumps(20);
    ASSERT_NE(CalendarBooking("Design review"), nullptr);
    EXPECT_EQ(CalendarBooking("Design review")->checkInStatus, "1");
    auto* firstRow = dynamic_cast<QBPanelMeetingListItem*>(List()->GetItemAt(0));
    ASSERT_NE(firstRow, nullptr);
    EXPECT_TRUE(firstRow->GetBookingState() == BookingCheckedIn || firstRow->GetBookingState() == BookingInProgress);
    SavePicture("panel_room_panel_checked_in");

    // End "Budget planning" (booked on a panel) early: its row asks for the end-booking
    // confirmation.
    auto* budgetRow = dynamic_cast<QBPanelMeetingListItem*>(List()->GetItemAt(2));
    ASSERT_NE(budgetRow, nullptr);
    ASSERT_TRUE(TapControl(budgetRow));
    RunPumps(4);
    EXPECT_EQ(CurrentDialog(), DialogType{45});
    EXPECT_EQ(Store()->GetSelectedMeeting().topic, "Budget planning");
    // Its confirmation ends the booking; the panel waits for the calendar's answer.
    CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogType{45});
    ASSERT_NE(confirm, nullptr);
    // Texts too long for two buttons side by side (French, for one) stack them; the confirmation
    // is the second button either way.
    DuiLib::CControlUI* endBooking = qbt_test::FirstShown({confirm->m_pSecondButton, confirm->m_pVerSecondButton});
    ASSERT_NE(endBooking, nullptr);
    ASSERT_TRUE(TapControl(endBooking));
    bool asked = false;
    EXPECT_TRUE(Store()->GetBoolValue(QBTKeyConstants::Key_DidTapToDeleteCalendar, asked) && asked);
    EXPECT_EQ(ShownTopics().size(), 4u) << "the row stays until the calendar answers";
    RunPumps(20);
    EXPECT_NE(CurrentDialog(), DialogType{45});
    EXPECT_EQ(CalendarBooking("Budget planning"), nullptr);
    EXPECT_EQ(ShownTopics(), (std::vector<std::string>{"Design review", "Nobody comes", "Quarterly offsite"}));
    bool waiting = true;
    Store()->GetBoolValue(QBTKeyConstants::Key_DidTapToDeleteCalendar, waiting);
    EXPECT_FALSE(waiting);

    // Book the free hour after "Nobody comes" on the time line.
    ASSERT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
    RunPumps(10);
    ASSERT_EQ(CurrentPage(), PageType{26});
    SavePicture("panel_booking_page");
    auto* booking = dynamic_cast<ReserveMeeting*>(PageOfType(PageType{26}));
    ASSERT_NE(booking, nullptr);
    const MinuteRange offered = booking->GetCommittedRange();
    ASSERT_TRUE(offered.IsValid());
    const std::wstring offeredText = TextOf(L"ReserveMeeting_ReserveTime_Label");
    DuiLib::CControlUI* block = Find(L"ReserveMeetingNewTimeBlock_Area_Layout");
    ASSERT_NE(block, nullptr);
    const RECT rc = block->GetPos();
    const POINT from{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    Drag(from, {from.x, from.y + 160}, 10); // two hours later
    RunPumps(4);
    SavePicture("panel_booking_page_dragged");
    // The block (from now to the next half hour) moved two hours, onto a whole half-hour slot,
    // and the page says so.
    const MinuteRange dragged = booking->GetCommittedRange();
    EXPECT_EQ(dragged.end, offered.end + 120);
    EXPECT_EQ(dragged.end - dragged.start, 30);
    EXPECT_EQ(dragged.start % 30, 0);
    EXPECT_NE(TextOf(L"ReserveMeeting_ReserveTime_Label"), offeredText);
    ASSERT_TRUE(Tap(L"ReserveMeeting_Reserve_Button"));
    RunPumps(30);
    EXPECT_EQ(CurrentPage(), PageType{25});
    EXPECT_EQ(ShownTopics().size(), 4u);
    // The calendar holds the dragged range (Berlin is two hours ahead of UTC in May).
    const MeetingItem* booked = CalendarBooking(Bsx::WideToUtf8(qbt_test::TableText(str::kRoomBooking)));
    ASSERT_NE(booked, nullptr);
    EXPECT_EQ(LocalMinuteOfDay(booked->startTime), dragged.start) << booked->startTime;
    EXPECT_EQ(LocalMinuteOfDay(booked->endTime), dragged.end) << booked->endTime;

    // Nobody checks in to "Nobody comes": released ten minutes after its start, not before.
    ASSERT_NE(CalendarBooking("Nobody comes"), nullptr);
    int64_t startSeconds = 0;
    ASSERT_TRUE(
        TimeFormatUtils::ParseISO8601Time(Bsx::Utf8ToWide(CalendarBooking("Nobody comes")->startTime), startSeconds));
    const int64_t dueMs = (startSeconds + 10 * 60) * 1000;
    const size_t mailsBefore = Room().PanelMails().size();
    ASSERT_LT(clock->WallTimeMs(), dueMs - 30 * 1000);
    AdvanceMs(static_cast<uint64_t>(dueMs - 30 * 1000 - clock->WallTimeMs()));
    RunPumps(1);
    EXPECT_NE(CalendarBooking("Nobody comes"), nullptr) << "half a minute early";
    EXPECT_EQ(Room().PanelMails().size(), mailsBefore);
    AdvanceMs(60 * 1000);
    RunPumps(10);
    EXPECT_EQ(CalendarBooking("Nobody comes"), nullptr);
    ASSERT_EQ(Room().PanelMails().size(), mailsBefore + 1);
    const auto& mail = Room().PanelMails().back();
    EXPECT_EQ(mail.recipient, "lee.tanaka@example.invalid");
    EXPECT_NE(mail.subject.find("Nobody comes"), std::string::npos);
    // The creator's name is written as it is: its "{room}" is not a placeholder.
    EXPECT_NE(mail.body.find("Lee {room} Tanaka"), std::string::npos);
    // The release time in the notice's own words, whatever the language: "10" and what follows
    // the time in the table's text.
    const std::string notice = Bsx::WideToUtf8(qbt_test::TableText(str::kPHelloCreatorPPNobody));
    const size_t timeAt = notice.find("{release_time}");
    ASSERT_NE(timeAt, std::string::npos);
    const size_t afterTime = timeAt + std::string("{release_time}").size();
    const std::string wordsAfter = notice.substr(afterTime, notice.find_first_of("{<", afterTime) - afterTime);
    EXPECT_NE(mail.body.find("10" + wordsAfter), std::string::npos) << mail.body;
    // Once only, however long the clock runs on.
    AdvanceMs(5 * 60 * 1000);
    EXPECT_EQ(Room().PanelMails().size(), mailsBefore + 1);
    SavePicture("panel_room_panel_after_release");
}

// A tick the loop runs late can land a second into the new minute: the clock still turns over
// then, not a minute later.
TEST_F(PanelEndToEndTest, TheClockTurnsOverWhenATickMissesTheMinutesFirstSecond)
{
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const int64_t nextMinute = clock->WallTimeMs() / 60000 * 60 + 60;
    const TimeFormatUtils* time = TimeFormatUtils::GetInstance();
    EXPECT_EQ(TextOf(L"VexaZeradPanel_Time_Label"), time->FormatTimeOfDay(nextMinute - 60));
    clock->SetWallTimeMs(nextMinute * 1000 + 1200);
    AdvanceMs(1000);
    EXPECT_EQ(TextOf(L"VexaZeradPanel_Time_Label"), time->FormatTimeOfDay(nextMinute));
}

// The service renames the room while the device is a panel: the panel shows the new name and keeps
// its reserve button, and after a restart the room still has the new name.
class PanelRenameTest : public panel_test::PanelAppTest {
protected:
    PanelRenameTest()
    {
        std::string json = PanelScenario(kDay);
        json.replace(json.find('{'), 1,
                     "{\n  \"settingsHome\": {\"renamedRoom\": {\"name\": \"Boardroom East\", \"afterSeconds\": 30}},");
        scenarioJson = json;
        keepRoomState = true;
    }
    [[nodiscard]] bool ReserveShown() const
    {
        DuiLib::CControlUI* reserve = Find(L"VexaZeradPanel_Reserve_Button");
        return reserve && reserve->IsVisible();
    }
    [[nodiscard]] std::wstring RoomNameShown() const
    {
        DuiLib::CControlUI* label = Find(L"VexaZeradPanel_RoomName_Label");
        return label ? label->GetText() : L"<not shown>";
    }
};

TEST_F(PanelRenameTest, ARenameChangesTheNameAndKeepsReserveAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    EXPECT_EQ(RoomNameShown(), L"Boardroom");
    ASSERT_TRUE(ReserveShown());
    AdvanceMs(40 * 1000);
    RunPumps(20);
    EXPECT_EQ(RoomNameShown(), L"Boardroom East");
    EXPECT_TRUE(ReserveShown()) << "the device is still a panel";
    AdvanceMs(60 * 1000);
    RunPumps(20);
    EXPECT_TRUE(ReserveShown());
    SavePicture("panel_after_rename");

    RestartProgram();
    RunPumps(120);
    ASSERT_EQ(CurrentPage(), PageType{25}) << "the panel again after the restart";
    EXPECT_EQ(RoomNameShown(), L"Boardroom East");
    EXPECT_TRUE(ReserveShown());
}

} // namespace
