#include "SharingFixture.h"

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTController.h"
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
    SelectCountryDialog::SetLoopForTesting({});
    MoreCallInNumberDialog::SetLoopForTesting({});
    RoomAppTest::TearDown();
}

bool SharingAppTest::JoinMeeting()
{
    Controller()->JoinMeeting(kMeetingNumber);
    for (int i = 0; i < 10 && CurrentPage() != PageInMeeting; ++i)
        RunPumps(20);
    RunPumps(20);
    return CurrentPage() == PageInMeeting;
}

bool SharingAppTest::OpenPresentationTab()
{
    if (CurrentPage() != PageMainPage)
        return false;
    if (!Tap(L"MainPage_Presentation_Button"))
        return false;
    Settle();
    return Find(L"Presentation_ShareLaptopButton") != nullptr;
}

std::wstring SharingAppTest::TextOf(const std::wstring& name) const
{
    DuiLib::CControlUI* control = Find(name);
    return control ? control->GetText() : std::wstring(L"<none>");
}

void SharingAppTest::Post(unsigned int id, int a, int b)
{
    CNotificationCenter::GetInstance()->PostNotification(id, a, b);
    Settle();
}

void SharingAppTest::DismissInvitation()
{
    if (MostTopPage() == PageReceiveRoomInvitation)
        PageController::GetInstance()->HideMostTopPage();
    Settle();
}
