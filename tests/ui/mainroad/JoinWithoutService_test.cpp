// The join page in a program whose room service never came up: a valid number may be typed and
// joined, but nothing is sent, so no waiting dialog is left up with nothing to close it.

#include <gtest/gtest.h>

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "duilib/UIlib.h"
#include "support/FrameworkTearDown.h"
#include "support/TempHome.h"
#include "support/TestResources.h"
#include "ui/framework/DialogFactory.h"
#include "ui/pages/home/JoinMeeting.h"

namespace {

TEST(JoinWithoutAService, NoWaitingDialogForARequestNotSent)
{
    TempHome home;
    qbt_test::StartTestResources();
    CNotificationCenter::GetInstance()->CreateNotificationWindow();
    ASSERT_EQ(QBTController::GetInstance()->GetService(), nullptr);
    {
        DuiLib::CPaintManagerUI pm;
        pm.Init(nullptr);
        auto* page = new JoinMeeting(nullptr, &pm);
        pm.AttachDialog(page);
        page->SetVisible(true);
        for (wchar_t c : std::wstring(L"81234567890"))
            page->OnMainWindowChar(c);
        EXPECT_TRUE(page->IsJoinEnabled());
        page->OnMainWindowChar(13);
        EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::Connecting));
        EXPECT_EQ(DialogFactory::GetInstance()->GetShownCount(), 0);
    }
    qbt_test::TearDownFramework();
    QBTAppData::DestroyInstance();
    ReslibShutdown();
}

} // namespace
