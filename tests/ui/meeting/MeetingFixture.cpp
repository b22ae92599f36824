/*
 * Drives the whole program into a running meeting on the simulated room and reads the in-meeting
 * page back for the tests. Joining and notifications only start work, so each step pumps or
 * settles before a result is read. The page is looked up afresh on every access, and a missing
 * page or control gives a plain value instead of a crash.
 */
#include "MeetingFixture.h"
#include "core/QBTNotificationIds.h"

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTController.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "support/ExpectInside.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/pages/meeting/InMeeting.h"

bool MeetingAppTest::JoinMeeting(const wchar_t* number)
{
    Controller()->JoinMeeting(number);
    // Checks the page before each batch of 20 pumps, so a quick join stops early; a join that
    // never arrives gives up after 10 batches.
    for (int i = 0; i < 10 && CurrentPage() != InMeeting::kPageType; ++i)
        RunPumps(20);
    RunPumps(20);
    return CurrentPage() == InMeeting::kPageType && Page() != nullptr;
}

void MeetingAppTest::BecomeHost()
{
    Room().BeginMeetingServices();
    RunPumps(20);
}

InMeeting* MeetingAppTest::Page() const
{
    return dynamic_cast<InMeeting*>(PageController::GetInstance()->GetPage(InMeeting::kPageType));
}

void MeetingAppTest::Post(QBTNotificationId id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
    Settle();
}

std::wstring MeetingAppTest::TextOf(const std::wstring& name) const
{
    InMeeting* page = Page();
    DuiLib::CControlUI* control = page ? page->FindSubControl(name) : nullptr;
    return control ? control->GetText() : std::wstring(L"<none>");
}

bool MeetingAppTest::PanelEnabled() const
{
    InMeeting* page = Page();
    return page && page->GetMainPanel() && page->GetMainPanel()->IsEnabled();
}

void MeetingAppTest::ExpectInsideTheWindow(const RECT& rc) const
{
    qbt_test::ExpectInside(rc, Window()->GetPaintManager()->GetRoot()->GetPos());
}

void MeetingAppTest::ExpectInsideTheWindow(const std::wstring& name) const
{
    SCOPED_TRACE(Bsx::WideToUtf8(name));
    DuiLib::CControlUI* control = Find(name);
    ASSERT_NE(control, nullptr) << "not shown";
    ExpectInsideTheWindow(control->GetPos());
}
