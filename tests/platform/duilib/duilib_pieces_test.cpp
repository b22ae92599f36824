// The clickable layout, AttachControl, the window's OK / cancel notifications and the list's
// scroll-bar notification.

#include "DuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using duitest::Page;

TEST(ButtonLayoutTest, APressAnywhereInsideClicksTheLayoutNotItsChildren)
{
    Page page(R"(<Window><VerticalLayout>
        <ButtonLayout name="back" height="80" pushedbkcolor="#FF0B5CC0">
          <Label name="back_icon" width="80"/><Label name="back_text" text="Back"/>
        </ButtonLayout>
        <VerticalButtonLayout name="stacked" height="80" enabled="false"><Label name="inner"/></VerticalButtonLayout>
        </VerticalLayout></Window>)");
    auto* back = page.FindAs<DuiLib::CButtonLayoutUI>(L"back");
    ASSERT_NE(back, nullptr);
    // The point lies on a child, so the press has to be taken by the layout around it.
    const POINT onIcon = page.CenterOf(L"back_icon");
    page.Down(onIcon);
    // Read between Down and Up, since the pushed state belongs to the time the press is held.
    EXPECT_TRUE(back->IsPushed());
    page.Up(onIcon);
    EXPECT_EQ(page.notes.Count(L"click", L"back"), 1);
    EXPECT_EQ(page.notes.Count(L"click", L"back_icon"), 0);
    // Released outside: no click.
    page.Down(page.CenterOf(L"back_text"));
    // The two layouts are 80 high each and stacked, ending at y 160, so a release at y 250 is
    // below both.
    page.Up(POINT{5, 250});
    // The notes were not cleared, so the count staying at 1 means the second press added nothing.
    EXPECT_EQ(page.notes.Count(L"click", L"back"), 1);
    // A disabled one sends nothing.
    page.Tap(L"inner");
    // The tap lands on the child label, so this also shows that a press inside a disabled layout
    // doesn't get round it through a child.
    EXPECT_EQ(page.notes.Count(L"click", L"stacked"), 0);
}

TEST(AttachControlTest, MovesAChildWithoutDestroyingIt)
{
    Page page(R"(<Window><VerticalLayout>
        <HorizontalLayout name="from"><Label name="moved" text="x"/></HorizontalLayout>
        <HorizontalLayout name="to"/></VerticalLayout></Window>)");
    auto* from = page.FindAs<DuiLib::CContainerUI>(L"from");
    auto* to = page.FindAs<DuiLib::CContainerUI>(L"to");
    DuiLib::CControlUI* moved = page.Find(L"moved");
    ASSERT_TRUE(to->AttachControl(moved));
    // Both counts are checked, because a control left in its old container as well would have two
    // owners.
    EXPECT_EQ(from->GetCount(), 0);
    EXPECT_EQ(to->GetCount(), 1);
    EXPECT_EQ(moved->GetParent(), to);
    // Read through the pointer taken before the move: it is still the same control, with its text
    // kept.
    EXPECT_EQ(moved->GetText(), L"x");
    // Attaching a child of its own again keeps it in place.
    EXPECT_TRUE(to->AttachControl(moved));
    EXPECT_EQ(to->GetCount(), 1);
    // Null is refused with false, and the container's children are left out of it.
    EXPECT_FALSE(to->AttachControl(nullptr));
}

TEST(DialogKeysTest, EnterWithoutFocusIsOkAndEscapeIsCancel)
{
    Page page(R"(<Window><VerticalLayout name="root"><Edit name="edit" height="40"/></VerticalLayout></Window>)");
    // No control has been given the focus yet, so Enter goes to the window as its OK.
    page.KeyDown(VK_RETURN);
    EXPECT_EQ(page.notes.Count(L"dialogidok"), 1);
    page.manager->SetFocus(page.Find(L"edit"));
    page.KeyDown(VK_RETURN);
    EXPECT_EQ(page.notes.Count(L"dialogidok"), 1); // the edit box keeps its Enter
    // The edit box still has the focus here: it holds back Enter but not Escape.
    page.KeyDown(VK_ESCAPE);
    EXPECT_EQ(page.notes.Count(L"dialogidcancel"), 1);
}

// Escape's cancel closes the window and its manager with it (as a window dialog's does): the key
// is taken, and the manager that went is not read after it (the sanitizer tree holds that).
TEST(DialogKeysTest, AnEscapeThatClosesTheWindowIsTakenAndReadsNothingAfter)
{
    Page page(R"(<Window><VerticalLayout name="root"><Button name="ok" height="40"/></VerticalLayout></Window>)");
    struct Closer : DuiLib::INotifyUI {
        // Points at the page's owning pointer, not at the manager, so that Notify can destroy the
        // manager while its own message handler is still on the call stack.
        std::unique_ptr<DuiLib::CPaintManagerUI>* manager = nullptr;
        void Notify(DuiLib::TNotifyUI& msg) override
        {
            if (msg.sType == DuiLib::DUI_MSGTYPE_DIALOGIDCANCEL)
                manager->reset();
        }
    } closer;
    closer.manager = &page.manager;
    page.manager->AddNotifier(&closer);
    page.manager->SetFocus(page.Find(L"ok"));
    LRESULT result = 0;
    // Called directly to see the return value, which has to come back as true although the manager
    // was destroyed during the call.
    EXPECT_TRUE(page.manager->MessageHandler(WM_KEYDOWN, VK_ESCAPE, 0, result));
    // A null pointer proves that the cancel notification reached the closer; without it the test
    // could pass with nothing closed.
    EXPECT_EQ(page.manager, nullptr);
}

} // namespace

namespace {

// The scroll position at each end of a movement.
struct MoveEnds {
    DuiLib::CListUI* list;
    std::vector<int> at{};
    bool OnEvent(DuiLib::TEventUI* e)
    {
        // The position is read as the event arrives, so each entry shows where the list stood at
        // that moment and not where it went later.
        if (e->Type == DuiLib::UIEVENT_LISTMOVE_END)
            at.push_back(list->GetScrollPos().cy);
        return true;
    }
};

TEST(ListGlideTest, TouchDragScrollsAndAQuickReleaseGlidesOnTimer32512)
{
    std::string rows;
    // 30 rows of 50 make 1500 pixels of content in a page 200 high, which leaves plenty of room
    // for a glide to run before it meets the end.
    for (int i = 0; i < 30; ++i)
        rows += "<ListContainerElement name=\"row" + std::to_string(i) + "\" height=\"50\"/>";
    Page page("<Window><List name=\"list\" touchmode=\"true\" scrollenabled=\"true\">" + rows + "</List></Window>", 300,
              200);
    auto* list = page.FindAs<DuiLib::CListUI>(L"list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsTouchMode());
    // Positions and the scroll range come from the layout, so it is brought up to date before the
    // first press.
    page.manager->UpdateLayout();
    MoveEnds ends{list};
    list->OnEvent += DuiLib::MakeDelegate(&ends, &MoveEnds::OnEvent);

    page.Down(POINT{100, 150});
    page.clock.AdvanceMs(10);
    page.Move(POINT{100, 120});
    page.clock.AdvanceMs(10);
    page.Move(POINT{100, 80});
    // The finger went up from y 150 to y 80, and the rows follow it one to one: 150 - 80 = 70.
    EXPECT_EQ(list->GetScrollPos().cy, 70);
    // The last move covered 40 pixels in 10 ms of the page's clock, and the release follows 10 ms
    // later, soon enough to count as a quick one.
    page.clock.AdvanceMs(10);
    page.Up(POINT{100, 80});
    EXPECT_EQ(page.notes.Count(L"itemclick"), 0); // a drag is no tap
    EXPECT_TRUE(list->IsGliding());
    EXPECT_TRUE(ends.at.empty()) << "the movement goes on while the rows glide";
    page.clock.AdvanceMs(16);
    // No pointer input has come since the release, so passing 70 can only be the glide's doing.
    EXPECT_GT(list->GetScrollPos().cy, 70);
    page.clock.AdvanceMs(5000);
    EXPECT_FALSE(list->IsGliding());
    const int rest = list->GetScrollPos().cy;
    // A further second with the same position shows that the glide has really stopped and isn't
    // just between two steps.
    page.clock.AdvanceMs(1000);
    EXPECT_EQ(list->GetScrollPos().cy, rest);
    ASSERT_EQ(ends.at.size(), 1U) << "one end per movement, the glide included";
    EXPECT_EQ(ends.at[0], rest) << "the end sees where the rows came to rest";

    // A press that catches the glide ends that movement there; its own release ends the next one.
    ends.at.clear();
    // Back to the top, so the next upward drag has the whole range ahead of it.
    list->SetScrollPos(SIZE{0, 0});
    page.Down(POINT{100, 150});
    page.clock.AdvanceMs(10);
    page.Move(POINT{100, 100});
    page.clock.AdvanceMs(10);
    page.Up(POINT{100, 100});
    page.clock.AdvanceMs(32);
    ASSERT_TRUE(list->IsGliding());
    // Taken just before the press; the clock doesn't move in between, so the end recorded by the
    // press must match it exactly.
    const int caught = list->GetScrollPos().cy;
    page.Down(POINT{100, 100});
    EXPECT_FALSE(list->IsGliding());
    ASSERT_EQ(ends.at.size(), 1U);
    EXPECT_EQ(ends.at[0], caught);
    // Released where it was pressed, so no new glide starts and the second movement ends at once,
    // giving two ends in all.
    page.Up(POINT{100, 100});
    EXPECT_EQ(ends.at.size(), 2U);
    // Whatever the catching press sent is dropped, so the item click counted below belongs to the
    // tap alone.
    page.notes.Clear();

    // A tap still clicks.
    list->SetScrollPos(SIZE{0, 0});
    // With the list at the top, row1 covers y 50 to 100 and its centre is inside the visible 200.
    page.Tap(page.CenterOf(L"row1"));
    EXPECT_EQ(page.notes.Count(L"itemclick"), 1);
}

} // namespace

namespace {

TEST(LinkTextTest, ATapOnALinkTextSendsLink)
{
    Page page(R"(<Window><VerticalLayout><Text name="policy" link="true" text="Privacy policy" height="40"/>
        <Text name="plain" text="Plain" height="40"/></VerticalLayout></Window>)");
    page.Tap(L"policy");
    // Tapped in the same way as the link, so the missing notification comes from the absent link
    // attribute and not from a missed tap.
    page.Tap(L"plain");
    EXPECT_EQ(page.notes.Count(L"link", L"policy"), 1);
    EXPECT_EQ(page.notes.Count(L"link", L"plain"), 0);
}

} // namespace
