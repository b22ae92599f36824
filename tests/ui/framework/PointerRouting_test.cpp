/*
 * Sends pointer messages to a main window and checks which control hears of them. Controls that
 * carry the routing flag get events for each finger separately, and the window tracks the control
 * each finger went down on; a plain button works through the mouse events made from the primary
 * finger. Two logging controls share one list, so the order of entries is the order of delivery
 * across both. The tests cover moving and lifting over another control, losing the pointer and
 * destroying a tracked control.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "duilib/UIlib.h"
#include "ui/framework/MainWindow.h"
#include "win/MessageLoop.h"
#include "win/Window.h"

namespace {

// A copy of the event fields the tests compare, because the event itself is only lent to DoEvent.
struct Delivery {
    std::string control;
    int type;
    POINT pt;
    // Taken from the event's wKeyState, which carries the pointer id for routed events.
    UINT pointerId;
    bool canceled;
};

class RoutedControl : public DuiLib::CControlUI {
public:
    RoutedControl(std::string name, std::vector<Delivery>* log) : m_label(std::move(name)), m_log(log) {}
    // This flag is what asks the window for events per finger; a control without it is handled as
    // the plain button below is.
    [[nodiscard]] UINT GetControlFlags() const override { return MainWindow::kPointerRoutingFlag; }
    // Logs presses, releases and moves only, and passes nothing on to the base class, so the list
    // holds no other event types.
    void DoEvent(DuiLib::TEventUI& event) override
    {
        if (event.Type == DuiLib::UIEVENT_BUTTONDOWN || event.Type == DuiLib::UIEVENT_BUTTONUP ||
            event.Type == DuiLib::UIEVENT_MOUSEMOVE)
            m_log->push_back({m_label, event.Type, event.ptMouse, event.wKeyState, event.bCanceled});
    }

private:
    std::string m_label;
    std::vector<Delivery>* m_log;
};

class PointerRoutingTest : public FrameworkFixture {
protected:
    MainWindow* window = nullptr;
    RoutedControl* left = nullptr;
    RoutedControl* right = nullptr;
    std::vector<Delivery> log;

    void SetUp() override
    {
        FrameworkFixture::SetUp();
        window = CreateMainWindow();
        auto* row = new DuiLib::CHorizontalLayoutUI();
        left = new RoutedControl("left", &log);
        right = new RoutedControl("right", &log);
        row->Add(left);
        row->Add(right);
        window->GetNormalPageContainer()->Add(row);
        window->GetPaintManager()->Paint(); // lays the row out: left half and right half
    }
    // Calls the handler directly with no flags in the high word, so these fingers do not count as
    // primary.
    void Send(UINT msg, UINT id, int x, int y)
    {
        window->HandleMessage(msg, MAKEWPARAM(static_cast<int>(id), 0), MAKELPARAM(x, y));
    }
};

TEST_F(PointerRoutingTest, EachFingerStaysWithTheControlItWentDownOn)
{
    Send(WM_POINTERDOWN, 1, 100, 100);    // finger 1 on the left
    Send(WM_POINTERDOWN, 2, 1500, 100);   // finger 2 on the right
    Send(WM_POINTERUPDATE, 1, 1600, 120); // finger 1 moves over the right control
    EXPECT_EQ(window->GetTrackedControl(1), left);
    EXPECT_EQ(window->GetTrackedControl(2), right);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].control, "left");
    EXPECT_EQ(log[2].type, DuiLib::UIEVENT_MOUSEMOVE);
    EXPECT_EQ(log[2].pointerId, 1u);

    log.clear();
    Send(WM_POINTERUP, 1, 1600, 120); // released over the right control
    // A release over another control is delivered twice: first to the control under the finger,
    // then to the one that was pressed, which would otherwise never see its press end.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].control, "right");
    EXPECT_EQ(log[0].type, DuiLib::UIEVENT_BUTTONUP);
    EXPECT_EQ(log[1].control, "left");
    EXPECT_EQ(log[1].type, DuiLib::UIEVENT_BUTTONUP);
    EXPECT_EQ(window->GetTrackedControl(1), nullptr);
    EXPECT_EQ(window->GetTrackedControl(2), right);

    log.clear();
    Send(MainWindow::kMsgPointerLeave, 1, 1600, 120); // the up was delivered: nothing more
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerRoutingTest, CaptureLossReleasesEveryFingerInIdOrder)
{
    // Losing the activation to another window ends the fingers' presses as losing the capture does.
    for (UINT loss : {MainWindow::kMsgPointerCaptureChanged, WM_CANCELMODE}) {
        SCOPED_TRACE(loss);
        // Pointer 7 goes down before pointer 3, so an order by time of press would fail the checks
        // below.
        Send(WM_POINTERDOWN, 7, 1500, 100);
        Send(WM_POINTERDOWN, 3, 100, 100);
        log.clear();
        window->HandleMessage(loss, 0, 0);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].control, "left");  // pointer 3
        EXPECT_EQ(log[1].control, "right"); // pointer 7
        for (const Delivery& d : log) {
            EXPECT_EQ(d.type, DuiLib::UIEVENT_BUTTONUP);
            // These releases are made by the window, not by a finger, so they carry neither a
            // position nor a pointer id.
            EXPECT_EQ(d.pt.x, 0);
            EXPECT_EQ(d.pointerId, 0u);
            EXPECT_TRUE(d.canceled); // no control acts on it as on a release
        }
        EXPECT_EQ(window->GetTrackedControl(3), nullptr);
        EXPECT_EQ(window->GetTrackedControl(7), nullptr);
    }
}

// A plain button takes the primary finger as the mouse (the window's default processing); the
// window's losses reach its paint manager too.
TEST_F(PointerRoutingTest, APlainButtonPressedByTheFingerLosesItsPressAndClick)
{
    auto* button = new DuiLib::CButtonUI();
    button->SetName(L"plain");
    button->SetFixedWidth(200);
    static_cast<DuiLib::CContainerUI*>(left->GetParent())->Add(button);
    // The new button has no position until the row is laid out again, and its centre is needed for
    // the taps.
    window->GetPaintManager()->Paint();
    const RECT rc = button->GetPos();
    const int x = (rc.left + rc.right) / 2;
    const int y = (rc.top + rc.bottom) / 2;
    struct Recorder : DuiLib::INotifyUI {
        int clicks = 0;
        void Notify(DuiLib::TNotifyUI& msg) override { clicks += msg.sType == DuiLib::DUI_MSGTYPE_CLICK ? 1 : 0; }
    } recorder;
    // The recorder lives on the stack, so it has to be removed from the paint manager before the
    // test ends.
    window->GetPaintManager()->AddNotifier(&recorder);
    // Primary and in contact, unlike the fingers of Send(), so that default processing turns the
    // pointer into the mouse.
    const WPARAM primary = MAKEWPARAM(1, POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_INCONTACT);
    const struct {
        const char* name;
        UINT msg;
        WPARAM wParam;
    } losses[] = {
        {"another window took the activation", WM_CANCELMODE, 0},
        {"the window lost the pointer", MainWindow::kMsgPointerCaptureChanged, MAKEWPARAM(1, 0)},
        {"the primary pointer left without its up here", MainWindow::kMsgPointerLeave,
         MAKEWPARAM(1, POINTER_MESSAGE_FLAG_PRIMARY)},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.name);
        // Goes through the window procedure and not straight to HandleMessage, so that default
        // processing takes part.
        win::SendMessage(window->GetHWND(), WM_POINTERDOWN, primary, MAKELPARAM(x, y));
        ASSERT_TRUE(button->GetButtonState() & DuiLib::UISTATE_PUSHED);
        win::SendMessage(window->GetHWND(), loss.msg, loss.wParam, MAKELPARAM(x, y));
        EXPECT_FALSE(button->GetButtonState() & DuiLib::UISTATE_PUSHED);
        // The finger's release still arrives after the loss. It must not count as a click, and
        // pending messages are run first so that a queued click would be seen.
        win::SendMessage(window->GetHWND(), WM_POINTERUP, MAKEWPARAM(1, POINTER_MESSAGE_FLAG_PRIMARY),
                         MAKELPARAM(x, y));
        win::MessageLoop::Current()->RunPending();
        EXPECT_EQ(recorder.clicks, 0);
    }
    // The same tap without a loss gives one click, which shows that the zeros above come from the
    // losses and not from a tap that misses the button.
    win::SendMessage(window->GetHWND(), WM_POINTERDOWN, primary, MAKELPARAM(x, y));
    win::SendMessage(window->GetHWND(), WM_POINTERUP, MAKEWPARAM(1, POINTER_MESSAGE_FLAG_PRIMARY), MAKELPARAM(x, y));
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(recorder.clicks, 1);
    window->GetPaintManager()->RemoveNotifier(&recorder);
}

TEST_F(PointerRoutingTest, DestroyedControlIsForgotten)
{
    Send(WM_POINTERDOWN, 1, 100, 100);
    auto* row = static_cast<DuiLib::CContainerUI*>(left->GetParent());
    // Removing the control also destroys it, so left must not be used from here on.
    row->Remove(left);
    win::MessageLoop::Current()->RunPending();
    EXPECT_EQ(window->GetTrackedControl(1), nullptr);
    log.clear();
    Send(MainWindow::kMsgPointerLeave, 1, 100, 100);
    Send(WM_POINTERUP, 1, 1500, 100);
    // The leave reaches nobody. The release goes only to the control under it: one entry, where a
    // finger still tracked on another control would give two.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].control, "right");
}

} // namespace
