/*
 * Drives the program for the sharing tests and lets it catch up after each step. A test runs
 * between a sign-in and the clearing of two dialogs' test loops. Helpers act by a tap, a
 * controller call or a notification, then pump, so a test reads the state after the reaction.
 * Failures mostly come back as false or a marker text for the test to assert.
 */
#include "SharingFixture.h"
#include "core/QBTNotificationIds.h"

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTController.h"
#include "core/sink/QBTAppEvent.h"
#include "ui/framework/PageController.h"
#include "ui/pages/home/SelectCountryDialog.h"
#include "ui/pages/sharing/MoreCallInNumberDialog.h"

void SharingAppTest::SetUp()
{
    RoomAppTest::SetUp();
    ASSERT_TRUE(SignInWithTestAccount());
}

void SharingAppTest::TearDown()
{
    // The loops are static and outlive the test. A lambda that captured a test's locals by
    // reference must not stay behind for the next one.
    SelectCountryDialog::SetLoopForTesting({});
    MoreCallInNumberDialog::SetLoopForTesting({});
    RoomAppTest::TearDown();
}

bool SharingAppTest::JoinMeeting()
{
    Controller()->JoinMeeting(kMeetingNumber);
    // Stops as soon as the page arrives and gives up after 10 rounds of 20 pumps. The 20 further
    // pumps let the page finish, and the page is checked again after them.
    for (int i = 0; i < 10 && CurrentPage() != PageType::InMeeting; ++i)
        RunPumps(20);
    RunPumps(20);
    return CurrentPage() == PageType::InMeeting;
}

bool SharingAppTest::OpenPresentationTab()
{
    if (CurrentPage() != PageType::MainPage)
        return false;
    if (!Tap(L"MainPage_Presentation_Button"))
        return false;
    Settle();
    return Find(L"Presentation_ShareLaptopButton") != nullptr;
}

std::wstring SharingAppTest::TextOf(const std::wstring& name) const
{
    DuiLib::CControlUI* control = Find(name);
    // The marker tells a control that was not found from one whose text is empty.
    return control ? control->GetText() : std::wstring(L"<none>");
}

void SharingAppTest::Post(QBTNotificationId id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
    Settle();
}

void SharingAppTest::DismissInvitation()
{
    if (MostTopPage() == PageType::ReceiveRoomInvitation)
        PageController::GetInstance()->HideMostTopPage();
    Settle();
}

bool SharingAppTest::TapPastTheInvitation(DuiLib::CControlUI* control)
{
    if (!TapControl(control))
        return false;
    // With no invitation on top the first tap counts as delivered; repeating it would press the
    // control twice.
    if (MostTopPage() != PageType::ReceiveRoomInvitation)
        return true;
    DismissInvitation();
    return TapControl(control);
}

bool SharingAppTest::InsideMeetingInformationCard(const std::wstring& name)
{
    auto* dialog = dynamic_cast<DuiLib::CContainerUI*>(Find(L"MeetingInformation"));
    if (!dialog)
        return false;
    auto* body = dynamic_cast<DuiLib::CContainerUI*>(dialog->FindSubControl(L"MeetingInformation_Body_Layout"));
    DuiLib::CControlUI* card = dialog->FindSubControl(L"MeetingInformation_Height_Layout");
    DuiLib::CControlUI* control = dialog->FindSubControl(name);
    if (!body || !card || !control || !control->IsVisible())
        return false;
    // Positive when the control ends below the visible body: a bottom of 620 against 580 gives 40,
    // added to the current scroll position. A control above the view is not scrolled to.
    const int below = control->GetPos().bottom - body->GetPos().bottom;
    if (below > 0) {
        body->SetScrollPos(SIZE{0, body->GetScrollPos().cy + below});
        Settle();
    }
    // Read again here because scrolling moves the control.
    const RECT c = control->GetPos();
    const RECT b = body->GetPos();
    const RECT k = card->GetPos();
    // The body is checked against the card as well, since a control inside a body that overruns
    // the card would still be drawn outside it.
    const bool inside = c.top >= b.top && c.bottom <= b.bottom && b.top >= k.top && b.bottom <= k.bottom;
    EXPECT_TRUE(inside) << Bsx::WideToUtf8(name) << " at " << c.top << ".." << c.bottom << ", body " << b.top << ".."
                        << b.bottom << ", card " << k.top << ".." << k.bottom;
    return inside;
}

void SharingAppTest::PushWebSettings(const WebSettingsInfo& settings)
{
    const WebSettingsSwitches switches{};
    Controller()->GetEventSink()->onUpdatedWebSettingsNotification(&switches, &settings);
    Settle();
}

WebSettingsInfo SharingAppTest::RenamingTo(const std::string& roomName)
{
    WebSettingsInfo settings;
    settings.roomName = roomName;
    // The mark makes the name count; settings with only other fields marked leave the shown names
    // alone.
    settings.present[1] = true;
    return settings;
}
