// The meeting information dragged by a finger on the real SDL back-end under an X server of our own
// (Xvfb): the whole program on the shipped scenario (its meetings carry eight dial-in numbers for
// the room's country) and the test clock, the meeting joined, its information opened by a real
// click, and then a finger, as SDL reports a touch screen's, drags the dialog's body up and down.
// Skipped, with the reason, when no X server can be started.

#include <fstream>
#include <sstream>
#include <string>

#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "ui/framework/MainWindow.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"
// Last: it brings X's headers.
#include "support/app/RoomAppOnXvfb.h"

namespace {

class MeetingInformationFingerOnXvfb : public RoomAppOnXvfbTest {
protected:
    MeetingInformationFingerOnXvfb()
    {
        std::ifstream in(QBT_TEST_SOURCE_DIR "/../resources/sim/default.json");
        std::stringstream text;
        text << in.rdbuf();
        scenarioJson = WithoutScheduledCallers(text.str());
    }
    void SetUp() override
    {
        StartOnX("a finger's drag is the same in every language");
        if (IsSkipped() || HasFatalFailure())
            return;
        // The shipped room would ask for its working mode first: this one is a controller.
        Store()->SetWorkMode(1);
        ASSERT_TRUE(SignInWithTestAccount(60));
        ASSERT_EQ(CurrentPage(), PageType::MainPage);
    }
    // SDL's id of the main window.
    [[nodiscard]] uint32_t MainWindowId() const
    {
        const HWND main = Window()->GetHWND();
        for (uint32_t id = 1; id < 64; ++id)
            if (win::VideoSystem::Get().WindowFor(id) == main)
                return id;
        return 0;
    }
    // One finger event as SDL reports a touch screen's, at a point of the main window.
    void Finger(uint32_t type, POINT at)
    {
        const SIZE size = Window()->GetTopLevelWindow()->GetClientSize();
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 7;
        event.tfinger.fingerId = 1;
        event.tfinger.x = static_cast<float>(at.x) / static_cast<float>(size.cx - 1);
        event.tfinger.y = static_cast<float>(at.y) / static_cast<float>(size.cy - 1);
        event.tfinger.windowID = MainWindowId();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        PumpUntil([] { return false; }, 30);
    }
    void FingerDrag(POINT from, POINT to)
    {
        Finger(SDL_FINGERDOWN, from);
        for (int i = 1; i <= 10; ++i)
            Finger(SDL_FINGERMOTION, POINT{from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
        Finger(SDL_FINGERUP, to);
    }
};

TEST_F(MeetingInformationFingerOnXvfb, AFingerDragsTheBodyUpAndDown)
{
    Controller()->JoinMeeting(L"87770003333");
    ASSERT_TRUE(PumpUntil([this] {
        RunPumps(5);
        return CurrentPage() == PageType::InMeeting;
    }));
    ASSERT_NE(MainWindowId(), 0u);
    ASSERT_TRUE(ClickOn(L"InMeeting_MeetingInfo_Button"));
    ASSERT_TRUE(PumpUntil([this] { return Find(L"MeetingInformation_Body_Layout") != nullptr; }));
    auto* body = dynamic_cast<DuiLib::CContainerUI*>(Find(L"MeetingInformation_Body_Layout"));
    DuiLib::CControlUI* pin = Find(L"MeetingInfo_JoinByPhone_ParticipantId_Title_Label");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(pin, nullptr);
    PaintAll();
    ASSERT_GT(body->GetScrollRange().cy, 0) << "the body is taller than the card";
    const RECT area = body->GetPos();
    const POINT low{area.left + 40, area.bottom - 30};
    const POINT high{area.left + 40, area.top + 30};
    FingerDrag(low, high);
    PaintAll();
    EXPECT_GT(body->GetScrollPos().cy, 0) << "the body followed the finger";
    EXPECT_LE(pin->GetPos().bottom, body->GetPos().bottom) << "the participant ID is in view";
    FingerDrag(high, low);
    PaintAll();
    EXPECT_EQ(body->GetScrollPos().cy, 0) << "and back to the top";
}

} // namespace
