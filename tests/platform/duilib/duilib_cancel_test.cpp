// Presses that never get their release: the window tells the paint manager that a pointer left
// it, that it lost a pointer's capture, or that it lost the activation (cancel mode). The press
// ends in every control it began in, without the click, glide or value its release would give.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DuiTestSupport.h"

using namespace DuiLib;
using duitest::Page;

namespace {

// ROWS is a placeholder that LayoutWithRows replaces. The second slider differs from the first in
// sendmove alone, which decides whether it reports changes while it is dragged.
const char* kLayout = R"(<Window size="400,300">
  <VerticalLayout name="root">
    <HorizontalLayout height="60">
      <Button name="button" width="120" hotbkcolor="#FF00FF00" pushedbkcolor="#FFFF0000"/>
      <ButtonLayout name="tile" width="120"/>
      <Text name="link" link="true" text="Privacy policy" width="150"/>
    </HorizontalLayout>
    <Slider name="slider" height="30" width="210" min="0" max="100" value="10" thumbsize="10,10"/>
    <Slider name="moving" height="30" width="210" min="0" max="100" value="10" sendmove="true" thumbsize="10,10"/>
    <List name="list" touchmode="true" scrollenabled="true" height="150">ROWS</List>
  </VerticalLayout>
</Window>)";

std::string LayoutWithRows()
{
    std::string rows;
    // Twenty rows of 50 make 1000 of content in a list 150 high, so a drag has plenty of room to
    // scroll.
    for (int i = 0; i < 20; ++i)
        rows += "<ListContainerElement name=\"row" + std::to_string(i) + "\" height=\"50\"/>";
    std::string layout = kLayout;
    // The 4 is the length of the placeholder and has to change along with it.
    layout.replace(layout.find("ROWS"), 4, rows);
    return layout;
}

// Sends messages for which Page has no method of its own, such as a lost capture or cancel mode.
void Send(Page& page, UINT msg, WPARAM wParam, LPARAM lParam = 0)
{
    LRESULT r = 0;
    page.manager->MessageHandler(msg, wParam, lParam, r);
}

// How a press is taken away from its pointer (pointer id 1, or the mouse).
enum class Loss {
    CaptureChanged,
    PointerLeave,
    PrimaryPointerLeaveOfTheMouse, // a window that took the finger only as the mouse
    CancelMode,
    CancelModeOfTheMouse,
};

// Pairs a loss with the sentence that names it in the trace of a failed check.
struct LossCase {
    const char* name;
    Loss loss;
};

constexpr LossCase kLosses[] = {
    {"the window lost the pointer's capture", Loss::CaptureChanged},
    {"the pointer left while it held the press", Loss::PointerLeave},
    {"the primary pointer, promoted to the mouse, left", Loss::PrimaryPointerLeaveOfTheMouse},
    {"another window took the activation", Loss::CancelMode},
    {"another window took the activation from a mouse press", Loss::CancelModeOfTheMouse},
};

// Decides which input the helpers below use, so that press, move and release of one case come from
// the same device.
bool ByMouse(Loss loss)
{
    return loss == Loss::PrimaryPointerLeaveOfTheMouse || loss == Loss::CancelModeOfTheMouse;
}

void Press(Page& page, Loss loss, POINT at)
{
    if (ByMouse(loss)) {
        // A real mouse reaches a control before it presses it, so the hover comes first.
        page.MouseMove(at);
        page.MouseDown(at);
    } else {
        page.Down(at, 1);
    }
}

void Move(Page& page, Loss loss, POINT at)
{
    if (ByMouse(loss)) {
        LRESULT r = 0;
        // Sent directly because Page::MouseMove reports no held button, and a drag needs
        // MK_LBUTTON set.
        page.manager->MessageHandler(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y), r);
    } else {
        page.Move(at, 1);
    }
}

void Release(Page& page, Loss loss, POINT at)
{
    if (ByMouse(loss))
        page.MouseUp(at);
    else
        page.Up(at, 1);
}

void TakeAway(Page& page, Loss loss, POINT at)
{
    switch (loss) {
    case Loss::CaptureChanged:
        // The id has to be the 1 that Press used; with another id the loss would belong to a
        // different pointer.
        Send(page, WM_POINTERCAPTURECHANGED, MAKEWPARAM(1, 0));
        break;
    case Loss::PointerLeave:
        Send(page, WM_POINTERLEAVE, MAKEWPARAM(1, 0), MAKELPARAM(at.x, at.y));
        break;
    case Loss::PrimaryPointerLeaveOfTheMouse:
        // No press was made with id 7. The primary flag is what ties this pointer to the mouse
        // press.
        Send(page, WM_POINTERLEAVE, MAKEWPARAM(7, POINTER_MESSAGE_FLAG_PRIMARY), MAKELPARAM(at.x, at.y));
        break;
    case Loss::CancelMode:
    case Loss::CancelModeOfTheMouse:
        // Cancel mode names no pointer, so the same message serves for touch and mouse.
        Send(page, WM_CANCELMODE, 0);
        break;
    }
}

// Counts releases as a raw handler on the control sees them, and how many of those were marked as
// cancelled. Returning true leaves the event to the control.
struct RawEvents {
    int ups = 0;
    int canceledUps = 0;
    bool OnEvent(TEventUI* e)
    {
        if (e->Type == UIEVENT_BUTTONUP) {
            ++ups;
            canceledUps += e->bCanceled ? 1 : 0;
        }
        return true;
    }
};

// Counts the ends of list drags, to show that a lost press still closes the drag exactly once.
struct ListMoves {
    int ends = 0;
    bool OnEvent(TEventUI* e)
    {
        ends += e->Type == UIEVENT_LISTMOVE_END ? 1 : 0;
        return true;
    }
};

TEST(DuiCancelTest, APressedButtonTileOrLinkLosesItsPressAndSendsNoClick)
{
    struct Target {
        const wchar_t* name;
        const wchar_t* notify;
    };
    const Target targets[] = {{L"button", L"click"}, {L"tile", L"click"}, {L"link", L"link"}};
    for (const LossCase& c : kLosses) {
        for (const Target& t : targets) {
            // The names are plain ASCII, so copying them one wide character at a time into a
            // narrow string loses nothing.
            SCOPED_TRACE(std::string(c.name) + " / " + std::string(t.name, t.name + wcslen(t.name)));
            Page page(LayoutWithRows());
            RawEvents raw;
            CControlUI* control = page.Find(t.name);
            control->OnEvent += MakeDelegate(&raw, &RawEvents::OnEvent);
            const POINT at = page.CenterOf(t.name);
            Press(page, c.loss, at);
            // Targets that are not a CButtonUI fail the cast, and the check of the state is
            // skipped for them.
            if (auto* button = dynamic_cast<CButtonUI*>(control)) {
                ASSERT_TRUE(button->GetButtonState() & UISTATE_PUSHED);
            }
            TakeAway(page, c.loss, at);
            // The page's raw handler sees the press end (so a repeat it started stops)...
            EXPECT_EQ(raw.ups, 1);
            EXPECT_EQ(raw.canceledUps, 1);
            if (auto* button = dynamic_cast<CButtonUI*>(control)) {
                EXPECT_EQ(button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED | UISTATE_HOT), 0u);
            }
            // ...and the release that comes later finds nothing pressed.
            Release(page, c.loss, at);
            // Notifications may be waiting on the clock. Without this run a count of zero would
            // prove nothing.
            page.RunPending();
            EXPECT_EQ(page.notes.Count(t.notify, t.name), 0);
            EXPECT_EQ(raw.ups, 1);
            // The next tap works as always.
            page.Tap(at);
            page.RunPending();
            // Exactly one notification, so the lost press has neither blocked the control nor left
            // a click behind to be sent late.
            EXPECT_EQ(page.notes.Count(t.notify, t.name), 1);
        }
    }
}

TEST(DuiCancelTest, AListDragStopsWithoutGlidingAndItsRowIsNotClicked)
{
    for (const LossCase& c : kLosses) {
        SCOPED_TRACE(c.name);
        Page page(LayoutWithRows(), 400, 300);
        page.manager->UpdateLayout();
        auto* list = page.FindAs<CListUI>(L"list");
        ASSERT_NE(list, nullptr);
        ListMoves moves;
        list->OnEvent += MakeDelegate(&moves, &ListMoves::OnEvent);
        const RECT rc = list->GetPos();
        const int x = (rc.left + rc.right) / 2;
        Press(page, c.loss, POINT{x, rc.bottom - 10});
        // Time passes between the moves so that the drag has a speed. Without one there would be
        // no glide for the loss to prevent.
        page.clock.AdvanceMs(10);
        Move(page, c.loss, POINT{x, rc.bottom - 40});
        page.clock.AdvanceMs(10);
        Move(page, c.loss, POINT{x, rc.bottom - 90});
        const int dragged = list->GetScrollPos().cy;
        // The list must really have scrolled, or the checks for a position that stays put would
        // pass for nothing.
        ASSERT_GT(dragged, 0);
        TakeAway(page, c.loss, POINT{x, rc.bottom - 90});
        EXPECT_EQ(moves.ends, 1);
        EXPECT_FALSE(list->IsGliding());
        // Half a second gives a glide time to show itself; the position has to be the one at which
        // the drag was lost.
        page.clock.AdvanceMs(500);
        EXPECT_EQ(list->GetScrollPos().cy, dragged);
        Release(page, c.loss, POINT{x, rc.bottom - 90});
        page.RunPending();
        EXPECT_EQ(page.notes.Count(L"itemclick"), 0);
    }
}

TEST(DuiCancelTest, ASliderDragGoesBackToItsValueAtThePress)
{
    struct SliderCase {
        const wchar_t* name;
        // How many value notifications the loss itself should cause.
        int notifiesAfterCancel; // a slider that reports moves reports the return too
    };
    const SliderCase sliders[] = {{L"slider", 0}, {L"moving", 1}};
    for (const LossCase& c : kLosses) {
        for (const SliderCase& s : sliders) {
            SCOPED_TRACE(c.name);
            Page page(LayoutWithRows());
            page.manager->UpdateLayout();
            auto* slider = page.FindAs<CSliderUI>(s.name);
            ASSERT_NE(slider, nullptr);
            slider->SetValue(10);
            const RECT rc = slider->GetPos();
            const int y = (rc.top + rc.bottom) / 2;
            Press(page, c.loss, POINT{rc.left + 105, y});
            Move(page, c.loss, POINT{rc.left + 180, y});
            // The thumb is 10 wide on a slider of 210, which leaves 200 of travel. A point 180 in
            // lies well past the middle, so the value is above 50 and clearly not the 10 it began
            // with.
            ASSERT_GT(slider->GetValue(), 50);
            // Drops the changes reported during the press and the drag, so the count below covers
            // the cancel alone.
            page.notes.Clear();
            TakeAway(page, c.loss, POINT{rc.left + 180, y});
            EXPECT_EQ(slider->GetValue(), 10);
            EXPECT_EQ(page.notes.Count(L"valuechanged", s.name), s.notifiesAfterCancel);
            Release(page, c.loss, POINT{rc.left + 180, y});
            // The late release is at the dragged position and must not bring that value back.
            EXPECT_EQ(slider->GetValue(), 10);
        }
    }
}

TEST(DuiCancelTest, OnlyThePressOfTheLostPointerEnds)
{
    Page page(LayoutWithRows());
    const POINT button = page.CenterOf(L"button");
    const POINT tile = page.CenterOf(L"tile");
    page.Down(button, 1);
    page.Down(tile, 2);
    // Pointer 2 holds the tile, so the button held by pointer 1 has to stay pressed.
    Send(page, WM_POINTERCAPTURECHANGED, MAKEWPARAM(2, 0));
    // A finger that went up normally leaves without ending anything else.
    page.Down(page.CenterOf(L"link"), 3);
    page.Up(page.CenterOf(L"link"), 3);
    // Pointer 3 leaves at a point over the button, which is still pressed by pointer 1. The press
    // must be matched by pointer id and not by position.
    Send(page, WM_POINTERLEAVE, MAKEWPARAM(3, 0), MAKELPARAM(button.x, button.y));
    page.Up(button, 1);
    page.Up(tile, 2);
    page.RunPending();
    // The button and the link had a normal release and report it; the tile lost its pointer and
    // stays silent.
    EXPECT_EQ(page.notes.Count(L"click", L"button"), 1);
    EXPECT_EQ(page.notes.Count(L"click", L"tile"), 0);
    EXPECT_EQ(page.notes.Count(L"link", L"link"), 1);
}

TEST(DuiCancelTest, TheMouseLeavingOrCancelModeEndsTheHover)
{
    // No button is pressed here; both messages must clear a plain hover.
    for (UINT msg : {WM_MOUSELEAVE, WM_CANCELMODE}) {
        Page page(LayoutWithRows());
        auto* button = page.FindAs<CButtonUI>(L"button");
        page.MouseMove(page.CenterOf(L"button"));
        ASSERT_TRUE(button->GetButtonState() & UISTATE_HOT);
        Send(page, msg, 0);
        EXPECT_FALSE(button->GetButtonState() & UISTATE_HOT) << msg;
        // The manager has to forget the control as well, not just the button its own hot state.
        EXPECT_EQ(page.manager->GetHot(), nullptr);
    }
}

} // namespace
