/*
 * Builds the entrance from its layout, binds the controls once in DoInit and writes their texts
 * again at each showing. Both buttons share one handler, which tells them apart by sender and
 * passes on clicks alone. Signing in leaves for another page, while a test meeting is requested
 * from the app service and a timed dialog covers the wait for it.
 */
#include "ui/pages/home/LoginEntrance.h"

#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTController.h"
#include "qbt_sdk/IQBTAppService.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/CustomizationHook.h"
#include "ui/pages/home/MainRoadUi.h"

namespace {} // namespace

LoginEntrance::LoginEntrance(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
}

void LoginEntrance::DoInit()
{
    m_welcome = mainroad::FindAs<DuiLib::CLabelUI>(this, L"LoginEntrance_Welcome_Label");
    m_signIn = mainroad::FindAs<DuiLib::CButtonUI>(this, L"LoginEntrance_SignIn_Button");
    m_testMeeting = mainroad::FindAs<DuiLib::CButtonUI>(this, L"LoginEntrance_StartTestMeeting_Button");
    m_paired = mainroad::FindAs<DuiLib::CControlUI>(this, L"LoginEntrance_Paired_VerticalLayout");
    // A button that was not found is null and gets no delegate; the other one still works.
    for (DuiLib::CButtonUI* button : {m_signIn, m_testMeeting})
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &LoginEntrance::OnButtonNotify);
}

// Hiding changes the visibility alone. Showing also runs UpdateTexts, so a text that changed while
// the entrance was hidden is picked up here.
void LoginEntrance::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        UpdateTexts();
}

void LoginEntrance::UpdateTexts()
{
    mainroad::SetTextById(m_welcome, str::kWelcomeSignInToUseThis);
    // The page is named by its welcome: a reader says it as the focus comes into the page.
    SetAccessibleName(mainroad::Text(str::kWelcomeSignInToUseThis));
    mainroad::SetTextById(m_signIn, str::kSignIn2519);
    mainroad::SetTextById(m_testMeeting, str::kStartTestMeeting);
    mainroad::SetVisibleIf(m_paired, true);
    // The hook comes last, after the texts and the visibility are set, so whatever it changes on
    // this page holds until the next showing runs UpdateTexts again.
    CustomizationHook(kCustomizationAreaSignInEntrance, kCustomizationHookTestMeeting, 1, this);
}

bool LoginEntrance::OnButtonNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_signIn)
        OnSignIn();
    else if (msg->pSender == m_testMeeting)
        OnStartTestMeeting();
    return true;
}

void LoginEntrance::OnSignIn()
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: " << m_className.c_str() << ", Login entrance sign in button click";
    // The main page, and this entrance with it, may be taken away inside the call; nothing of
    // the entrance is touched after it.
    PageController::GetInstance()->ShowPage(PageType::LoginWithEmail, true, Bsx::CStringT());
}

// The order is service check, request, dialog: the dialog goes up only once StartTestMeeting has
// been called.
void LoginEntrance::OnStartTestMeeting()
{
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    if (!service) {
        // Nothing was sent, so no answer would ever close a waiting dialog.
        QBT_LOG(2) << "[WinQBT]"
                   << "Class: " << m_className.c_str() << ", OnStartTestMeeting(), no service ";
        return;
    }
    service->StartTestMeeting();
    DialogFactory::GetInstance()->ShowConnectingDialog(mainroad::Text(str::kStartingTheTestMeeting),
                                                       {.transparent = true}, kTestMeetingWaitSeconds);
}
