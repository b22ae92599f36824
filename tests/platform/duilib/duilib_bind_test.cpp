// Typed callbacks bound to a control's notifications: clicks, value changes and other types reach
// the owner's member typed, nothing else reaches it, and the owner can drop its callbacks; a typed
// callable of an owner on an event source.

#include <gtest/gtest.h>

#include "DuiTestSupport.h"

using namespace DuiLib;
using duitest::Page;

namespace {

// One control for each kind of notification the tests bind: a click, a check, typed text and a
// slider value.
const char* kControls = R"(<Window size="400,300"><VerticalLayout>
    <Button name="button" height="40"/>
    <CheckBox name="box" height="30"/>
    <Edit name="edit" height="30"/>
    <Slider name="slider" height="30" width="210" min="0" max="100" value="10" thumbsize="10,10"/>
  </VerticalLayout></Window>)";

// Counts what arrives. Its address is also the key under which delegates are later removed, so it
// has to stay in place while it is bound.
struct Owner {
    int clicks = 0;
    std::vector<CControlUI*> changed;
    void OnButton() { ++clicks; }
    void OnChange(CControlUI* control) { changed.push_back(control); }
};

TEST(DuiBindTest, ClickReachesTheOwnerOnlyForTheBoundControlsClicks)
{
    Page page(kControls);
    auto* button = page.FindAs<CButtonUI>(L"button");
    ASSERT_NE(button, nullptr);
    Owner owner;
    OnClick(button, &owner, &Owner::OnButton);
    CButtonUI* seen = nullptr;
    // A second delegate for the same button and the same owner; both have to run on a single
    // click.
    OnClick(button, &owner, [&seen](CButtonUI* b) { seen = b; });

    page.Tap(L"button");
    page.Tap(L"box");
    // Neither a click on another control nor another notification type from the bound button may
    // raise the count, so it stays at 1 after these three steps.
    page.manager->SendNotify(button, DUI_MSGTYPE_SETFOCUS);
    EXPECT_EQ(owner.clicks, 1);
    EXPECT_EQ(seen, button) << "the callback gets the control typed as it was bound";
    EXPECT_EQ(page.notes.Count(L"click", L"button"), 1) << "the window still hears the click";

    // A null control binds nothing; binding it is no fault.
    OnClick(static_cast<CButtonUI*>(nullptr), &owner, &Owner::OnButton);
}

TEST(DuiBindTest, ChangedReachesTheOwnerForEachKindOfValue)
{
    Page page(kControls);
    auto* box = page.FindAs<CCheckBoxUI>(L"box");
    auto* edit = page.FindAs<CEditUI>(L"edit");
    auto* slider = page.FindAs<CSliderUI>(L"slider");
    // Checked together because the loop below binds all three without looking at them again.
    ASSERT_TRUE(box && edit && slider);
    Owner owner;
    for (CControlUI* control : std::initializer_list<CControlUI*>{box, edit, slider})
        OnChanged(control, &owner, &Owner::OnChange);

    page.Tap(L"box");
    // The checkbox was bound with OnChange alone, so its tap must not show up as a click.
    EXPECT_EQ(owner.clicks, 0);
    page.Tap(L"edit");
    // Two characters are two changes, which is why the edit stands twice in the expected list.
    page.Type(L"ab");
    slider->SetValue(40);
    // The slider is expected once, so setting the value and sending this notification must
    // together give one change.
    page.manager->SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);

    const std::vector<CControlUI*> expected{box, edit, edit, slider};
    EXPECT_EQ(owner.changed, expected);
}

TEST(DuiBindTest, FalseStopsLaterDelegatesAndTheOwnerDropsItsCallbacks)
{
    Page page(kControls);
    CControlUI* button = page.Find(L"button");
    ASSERT_NE(button, nullptr);
    Owner first;
    Owner second;
    // The callable returns a bool here, and false ends the delivery before the delegate bound next
    // gets its turn.
    OnClick(button, &first, [&first] {
        first.OnButton();
        return false;
    });
    OnClick(button, &second, &Owner::OnButton);

    page.Tap(L"button");
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(second.clicks, 0) << "false stops the control's later delegates";

    // Removal goes by the owner's address, so the callable needs no handle of its own. With the
    // first delegate gone, the next tap reaches the second owner.
    button->OnNotify.RemoveObject(&first);
    page.Tap(L"button");
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(second.clicks, 1);

    int returns = 0;
    // Bound to one type under an owner that already has a click delegate. The return notification
    // must raise returns alone, and the tap after it must raise clicks alone, from 1 to 2.
    OnNotifyType(button, DUI_MSGTYPE_RETURN, &second,
                 [&returns](const TNotifyUI& msg) { returns += msg.sType == DUI_MSGTYPE_RETURN ? 1 : 0; });
    page.manager->SendNotify(button, DUI_MSGTYPE_RETURN);
    page.Tap(L"button");
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(second.clicks, 2);
}

TEST(DuiBindTest, ATypedCallableOfAnOwnerGetsTheEventAndGoesWithItsOwner)
{
    Page page(kControls);
    CControlUI* button = page.Find(L"button");
    ASSERT_NE(button, nullptr);
    Owner owner;
    std::vector<int> types;
    // The callable takes the event typed and is tied to the owner, though it never uses the owner
    // itself. Returning true lets the event go on to the control.
    button->OnEvent += MakeDelegate(&owner, [&types](TEventUI* event) {
        types.push_back(event->Type);
        return true;
    });

    page.Tap(L"button");
    // Other events may arrive around the press, so the test looks for the two it needs and does
    // not compare the whole list.
    EXPECT_NE(std::find(types.begin(), types.end(), UIEVENT_BUTTONDOWN), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), UIEVENT_BUTTONUP), types.end());

    button->OnEvent.RemoveObject(&owner);
    // This was the sole delegate the test added, so the source must be empty once its owner is
    // removed.
    EXPECT_TRUE(button->OnEvent.IsEmpty());
}

} // namespace
