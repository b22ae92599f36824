// The booking page walked by touch late in the day: the time line opens on now with the later
// bookings in view, the topic is typed on the on-screen keyboard without hiding Reserve, and the
// keyboard's Enter ends the typing; a booking made on a panel that has not begun yet is not
// spoken of as begun.

#include "PanelAppSupport.h"

#include "support/app/FirstShown.h"
#include <vector>

#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "keyboard/OnScreenKeyboard.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "ui/panel/ReserveMeeting.h"
#include "ui/panel/ReserveMeetingTimeLine.h"

namespace {

namespace K = QBTKeyConstants;
using panel_test::PanelScenario;

// 22:41 in Berlin on the fixture's day (20:41 UTC).
constexpr int64_t kLateEveningMs = 1717188060000;

// A panel late in the evening with two bookings still to come. The tests share the helpers below
// for opening the booking page and for finding and placing controls in its time line.
class BookingPageWalkTest : public panel_test::PanelAppTest {
protected:
    BookingPageWalkTest()
    {
        // Offsets count from the clock set in SetUp: 22:41 plus 19 minutes is 23:00, and plus 64
        // minutes is 23:45. Both bookings therefore lie close to the end of the day, where the
        // time line has little room left to scroll.
        scenarioJson = PanelScenario(R"({"calendarType": 1, "bookings": [
            {"topic": "Late call with Tokyo", "creatorName": "Sam Okafor", "creatorEmail": "sam.okafor@example.invalid",
             "startOffsetMinutes": 19, "durationMinutes": 30, "reservationType": 1},
            {"topic": "Night shift hand-over", "creatorName": "Dana Reyes", "creatorEmail": "dana.reyes@example.invalid",
             "startOffsetMinutes": 64, "durationMinutes": 20}]})");
    }
    // The clock is moved after the base set-up and before a test opens the panel, so the panel is
    // first shown at the late hour.
    void SetUp() override
    {
        panel_test::PanelAppTest::SetUp();
        clock->SetWallTimeMs(kLateEveningMs);
    }
    // Tests here load other string tables; the table 507 is put back so that the choice does not
    // reach later tests.
    void TearDown() override
    {
        (void)LoadResXml(507);
        panel_test::PanelAppTest::TearDown();
    }
    // Opens the panel and taps through to the booking page. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value; callers must test the result, which is
    // null when the container is not found or its parent is not the page.
    ReserveMeeting* OpenBookingPage()
    {
        OpenPanel();
        EXPECT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
        RunPumps(10);
        EXPECT_EQ(CurrentPage(), ReserveMeeting::kPageType);
        DuiLib::CControlUI* root = Find(L"ReserveMeeting_Container");
        return root ? dynamic_cast<ReserveMeeting*>(root->GetParent()) : nullptr;
    }
    // Whether the control lies wholly inside the time line's visible part.
    bool InTimeLineView(DuiLib::CControlUI* control) const
    {
        DuiLib::CControlUI* list = Find(L"ReserveMeeting_Calendar_List");
        if (!list || !control)
            return false;
        const RECT view = list->GetPos();
        const RECT pos = control->GetPos();
        // Only the vertical edges are compared, as the list scrolls up and down. The last
        // condition rejects a control without height, which would otherwise pass while showing
        // nothing.
        return pos.top >= view.top && pos.bottom <= view.bottom && pos.bottom > pos.top;
    }
    // The first control under the time line that the test accepts (layers and rows included).
    template <typename Accept>
    DuiLib::CControlUI* FindInTimeLine(Accept accept) const
    {
        // Walks the tree depth first with its own stack. If the list is missing, the single null
        // entry is skipped and the result is null.
        std::vector<DuiLib::CControlUI*> open{Find(L"ReserveMeeting_Calendar_List")};
        while (!open.empty()) {
            DuiLib::CControlUI* c = open.back();
            open.pop_back();
            if (!c)
                continue;
            if (accept(c))
                return c;
            // Children are pushed last to first, so the first child is taken off next and controls
            // are visited in their order on the page. A container is offered to the test before
            // its children.
            if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(c))
                for (int i = container->GetCount() - 1; i >= 0; --i)
                    open.push_back(container->GetItemAt(i));
        }
        return nullptr;
    }
    // Finds the block drawn for a booking by its exact topic; null when there is none, which
    // InTimeLineView reports as not in view.
    DuiLib::CControlUI* ExistingBlock(const std::string& topic) const
    {
        return FindInTimeLine([&topic](DuiLib::CControlUI* c) {
            auto* block = dynamic_cast<ReserveMeetingExistTimeBlock*>(c);
            return block && block->GetBooking().topic == topic;
        });
    }
};

TEST_F(BookingPageWalkTest, TheTimeLineOpensOnNowWithTheLaterBookingsInView)
{
    ReserveMeeting* page = OpenBookingPage();
    ASSERT_NE(page, nullptr);
    // The rows are searched by type and state, since the row that holds the present time depends
    // on the clock.
    DuiLib::CControlUI* nowRow = FindInTimeLine([](DuiLib::CControlUI* c) {
        auto* row = dynamic_cast<ReserveMeetingTimeLine*>(c);
        return row && row->IsCurrentTimeRow();
    });
    ASSERT_NE(nowRow, nullptr);
    EXPECT_TRUE(InTimeLineView(nowRow)) << "the red line of now is on screen";
    EXPECT_TRUE(InTimeLineView(ExistingBlock("Late call with Tokyo")));
    EXPECT_TRUE(InTimeLineView(ExistingBlock("Night shift hand-over")))
        << "the last booking of the day ends inside the time line, not under its bottom edge";
    // The block for the new booking must be in view together with the existing ones.
    EXPECT_TRUE(InTimeLineView(Find(L"ReserveMeetingNewTimeBlock_Area_Layout")));
    SavePicture("panel_booking_page_late_evening");
}

TEST_F(BookingPageWalkTest, TheKeyboardLeavesReserveInViewAndItsEnterEndsTheTyping)
{
    OpenPanel();
    // Each round starts and ends on the panel, so the same walk can be repeated with the next
    // string table.
    for (const unsigned int table : {507u, 515u}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(LoadResXml(table));
        ASSERT_TRUE(Tap(L"VexaZeradPanel_Reserve_Button"));
        RunPumps(10);
        ASSERT_EQ(CurrentPage(), ReserveMeeting::kPageType);
        // Copied before the keyboard comes up; the buttons must return to this height once it has
        // closed.
        const RECT reserveBefore = Find(L"ReserveMeeting_Reserve_Button")->GetPos();
        ASSERT_TRUE(Tap(L"ReserveMeeting_EditMeetingTopic_Button"));
        // The keyboard's state is followed by polling, so the clock has to pass one whole poll
        // interval; the extra 100 ms make sure that it does.
        AdvanceMs(QBTVirtualKeyboardUtils::kPollMs + 100);
        const int top = Store()->GetIntValue(K::Key_VirtualKeyboard_Top);
        ASSERT_GT(top, 0) << "the keyboard is up";
        DuiLib::CControlUI* reserve = Find(L"ReserveMeeting_Reserve_Button");
        ASSERT_NE(reserve, nullptr);
        // Screen coordinates grow downwards, so a bottom edge no greater than the keyboard's top
        // lies above it.
        EXPECT_LE(reserve->GetPos().bottom, top) << "Reserve stays above the keyboard";
        EXPECT_LE(Find(L"ReserveMeeting_Cancel_Button")->GetPos().bottom, top);
        TypeText(L"Stand-up");
        SavePicture(table == 507 ? "panel_booking_page_keyboard" : "panel_booking_page_keyboard_ru");

        ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kEnter));
        AdvanceMs(QBTVirtualKeyboardUtils::kPollMs + 100);
        // A letter key that can no longer be found stands for the whole keyboard being gone.
        EXPECT_EQ(Find(L"Keyboard_Key_q"), nullptr) << "Enter closed the keyboard";
        EXPECT_EQ(Find(L"ReserveMeeting_Edit_Layout"), nullptr) << "and ended the typing";
        ASSERT_NE(Find(L"ReserveMeeting_MeetingTopic_Label"), nullptr);
        EXPECT_EQ(Find(L"ReserveMeeting_MeetingTopic_Label")->GetText(), L"Stand-up");
        const RECT reserveAfter = Find(L"ReserveMeeting_Reserve_Button")->GetPos();
        EXPECT_EQ(reserveAfter.bottom, reserveBefore.bottom) << "the buttons go back down";
        ASSERT_TRUE(Tap(L"ReserveMeeting_Cancel_Button"));
        RunPumps(10);
        ASSERT_EQ(CurrentPage(), PageType{25});
    }
}

// Booked on a panel, starting in 19 minutes: its end-booking question gives its start time
// without saying that it has started.
TEST_F(BookingPageWalkTest, AnUpcomingPanelBookingIsNotSaidToHaveStarted)
{
    OpenPanel();
    ASSERT_NE(Row(0), nullptr);
    // Fixes which booking the first row holds, as the expected time below belongs to this one.
    ASSERT_EQ(Row(0)->GetMeeting().topic, "Late call with Tokyo");
    for (const unsigned int table : {507u, 510u, 511u, 512u, 514u}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(LoadResXml(table));
        // The row is looked up again in each round and not kept from before the table was changed.
        ASSERT_TRUE(TapControl(Row(0)));
        RunPumps(4);
        ASSERT_EQ(CurrentDialog(), DialogType{45});
        CommonDialog* confirm = DialogFactory::GetInstance()->GetCommonDialog(DialogType{45});
        ASSERT_NE(confirm, nullptr);
        ASSERT_NE(confirm->m_pMessage, nullptr);
        const std::wstring message = confirm->m_pMessage->GetText();
        // The expected label comes from the table just loaded, so the same line checks every
        // language. The time is 22:41 plus the 19 minutes of the booking.
        EXPECT_EQ(message, std::wstring(QBTAppUtils::LoadStringFromRes(str::kStartTime)) + L"23:00");
        // All five words are looked for under every table, which also catches a text left in
        // another language.
        for (const wchar_t* past : {L"Started", L"Begonnen", L"Empezó", L"Commencée", L"Iniciada"})
            EXPECT_EQ(message.find(past), std::wstring::npos) << Bsx::WideToUtf8(message);
        // The dialog has two controls for each answer, and the test takes whichever is shown.
        DuiLib::CControlUI* end = qbt_test::FirstShown({confirm->m_pSecondButton, confirm->m_pVerSecondButton});
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->GetBkColor(), 0xFFE0383Eu) << "ending the booking is a danger action";
        if (table == 507u)
            SavePicture("panel_end_booking_upcoming");
        // Answering with the first button keeps the booking, so the row is still there to be
        // tapped under the next table.
        DuiLib::CControlUI* keep = qbt_test::FirstShown({confirm->m_pFirstButton, confirm->m_pVerFirstButton});
        ASSERT_NE(keep, nullptr);
        ASSERT_TRUE(TapControl(keep));
        RunPumps(4);
        // The question must be closed before the next round, or the tap on the row would meet the
        // old dialog.
        ASSERT_NE(CurrentDialog(), DialogType{45});
    }
}

} // namespace
