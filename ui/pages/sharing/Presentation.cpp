/*
 * Offers a laptop and an iPhone or iPad as share sources and starts sharing from the one that is
 * clicked. DoInit ties the image and the text of each source to OnButtonClicked, which leads to
 * ChooseLaptop or ChooseIPad; both write their choice to QBTAppData before they ask the service or
 * the controller to act. UpdateSourceChoices decides whether the iPhone/iPad choice is shown, once
 * in DoInit and again after each WebLoginFinished, because it depends on the login information.
 */
#include "ui/pages/sharing/Presentation.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "qbt_sdk/qbt_sdk.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

constexpr int kMeetingRunning = 2;
constexpr int kNarrowWidth = 928;

} // namespace

Presentation::Presentation(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    SetName(L"Presentation");
    // Without an owner the page is its own builder callback, and its CreateControl answers null
    // for any name.
    if (!page_kit::BuildLayout(this, kLayoutId, owner ? owner : this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: Presentation, Presentation(), layout 112 is missing ";
    RegisterNotifications();
}

Presentation::~Presentation() {}

void Presentation::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::WebLoginFinished, this);
}

void Presentation::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::WebLoginFinished)
        UpdateSourceChoices();
}

void Presentation::DoInit()
{
    m_desktopLayout = FindSubControl(L"Presentation_Desktop_Layout");
    m_laptopImage = FindSubControl(L"Presentation_ShareLaptopImageButton");
    m_laptopText = FindSubControl(L"Presentation_ShareLaptopButton");
    m_padLayout = FindSubControl(L"Presentation_Pad_Layout");
    m_padImage = FindSubControl(L"Presentation_ShareiPhoneImageButton");
    m_padText = FindSubControl(L"PresentationPage_SharePadButton");
    m_separator = FindSubControl(L"Presentation_Separator_Control");
    for (DuiLib::CControlUI* button : {m_laptopImage, m_laptopText, m_padImage, m_padText}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &Presentation::OnButtonClicked);
    }
    sharing::SetAccOf(m_laptopImage, str::kLaptop);
    sharing::SetTextOf(m_laptopText, str::kLaptop);
    sharing::SetAccOf(m_padImage, str::kIPhoneOrIPad);
    sharing::SetTextOf(m_padText, str::kIPhoneOrIPad);
    const RECT window = sharing::MainWindowRect();
    const int w = (window.right - window.left) - 96;
    // Widens the separator in step with the window: a window of 1920 gives w = 1824 and 1824 / 928
    // * 98 = 192 after the cut to int. At w = 928 it is 98, and below that the layout's width
    // stays.
    if (m_separator && w >= kNarrowWidth)
        m_separator->SetFixedWidth(static_cast<int>(w / static_cast<double>(kNarrowWidth) * 98));
    UpdateSourceChoices();
}

void Presentation::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    // Focus comes after the base call, when the page is already visible.
    if (visible && m_laptopImage)
        m_laptopImage->SetFocus();
}

void Presentation::UpdateSourceChoices()
{
    // Either condition is enough to hide the iPhone/iPad choice. The separator goes with it, as
    // nothing is left to separate from the laptop.
    const bool hidePad =
        sharing::HidesLocalSharing(QBTAppData::GetInstance()->GetLoginInfo()) || sharing::CapabilityByte(0) != 0;
    sharing::Show(m_padLayout, !hidePad);
    sharing::Show(m_separator, !hidePad);
    sharing::Show(m_desktopLayout, true);
}

bool Presentation::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_laptopImage || msg->pSender == m_laptopText)
        ChooseLaptop();
    else if (msg->pSender == m_padImage || msg->pSender == m_padText)
        ChooseIPad();
    return true;
}

void Presentation::ChooseLaptop()
{
    QBTAppData* store = QBTAppData::GetInstance();
    store->SetIntValue(1, K::Key_QBTMeetingType);
    // Inside a running meeting the laptop is shared into that meeting, with no launch and no
    // connecting dialog.
    if (store->GetIntValue(K::Key_QBTMeetingStatus) == kMeetingRunning) {
        if (IQBTAppService* service = qbt_init())
            service->ShareContent(1, 1, 0);
        return;
    }
    QBTController::GetInstance()->LaunchSharingMeeting(1, 0, Bsx::CStringT());
    DialogFactory::GetInstance()->ShowConnectingDialog(sharing::Text(str::kStartingToShare), {.transparent = true},
                                                       QBTController::kConnectingTimeoutSeconds);
}

void Presentation::ChooseIPad()
{
    QBTAppData* store = QBTAppData::GetInstance();
    // Works on a copy that has to be stored again; the other fields keep their values.
    SharingStatus status = store->GetSharingStatus();
    status.airplayStatus = ToInt(LocalShareSource::MobileDevice);
    store->SetSharingStatus(status);
    store->SetIntValue(1, K::Key_QBTMeetingType);
    // A device that is already connected needs no new share request.
    if (!status.isAirHostClientConnected)
        QBTController::GetInstance()->ShareContent(1, 0, 0);
    // Stored before the page is brought up, so that the value is in place when the page shows. A
    // page that is already current is reshown instead.
    store->SetIntValue(1, K::Key_SharingPage_SubPage);
    PageController* pages = PageController::GetInstance();
    if (pages->IsCurrentPage(PageType::SharingPage))
        pages->ReshowSharingPage();
    else
        pages->ShowPage(PageType::SharingPage, true, Bsx::CStringT());
}
