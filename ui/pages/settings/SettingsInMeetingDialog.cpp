#include "ui/pages/settings/SettingsInMeetingDialog.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "duilib/render/UIRender.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"
#include "ui/pages/settings/QBVSettingsAboutPage.h"
#include "ui/pages/settings/QBVSettingsMainPage.h"
#include "ui/pages/settings/QBVSettingsRoomInfoPage.h"
#include "ui/pages/settings/SettingsCameraPage.h"
#include "ui/pages/settings/SettingsInMeetingMainPage.h"
#include "ui/pages/settings/SettingsMicrophonePage.h"
#include "ui/pages/settings/SettingsRoomProfilesPage.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"

namespace {

constexpr int kSettingsInMeetingDialogWorkModePanel = 2;

// The title of each sub page: a string id, or 0 for the fixed text (room profiles) or none.
struct SettingsInMeetingDialogTitle {
    UINT id;
    const wchar_t* fixed;
};
constexpr SettingsInMeetingDialogTitle kSettingsInMeetingDialogTitles[SettingsInMeetingDialog::SubPageCount] = {
    {str::kSettings, nullptr},
    {2309, nullptr},
    {2530, nullptr},
    {2061, nullptr},
    // The same in every language: the room names its profiles so.
    {0, L"Device Profile"},
    {str::kSettings, nullptr},
    {0, L""},
    {0, L""},
};

Bsx::CStringT SettingsInMeetingDialogTitleOf(int number)
{
    const SettingsInMeetingDialogTitle& title = kSettingsInMeetingDialogTitles[number];
    return title.id != 0 ? LoadStringFromRes(title.id) : Bsx::CStringT(title.fixed);
}

} // namespace

SettingsInMeetingDialog::SettingsInMeetingDialog()
{
    SetName(L"SettingsInMeetingDialog");
    MainWindow* window = MainWindow::GetInstance();
    m_paintManager = window->GetPaintManager();
    m_callback = window;
    if (!page_kit::BuildLayout(this, kLayoutId, m_callback, m_paintManager))
        QBT_LOG(logging::LOG_ERROR)
            << "[WinQBT]"
            << "Class: SettingsInMeetingDialog, SettingsInMeetingDialog(), layout 149 is missing ";
}

void SettingsInMeetingDialog::DoInit()
{
    m_backRow = FindSubControl(L"SettingsInMeetingDialog_Back_ButtonLayout");
    m_returnButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SettingsInMeetingDialog_Return_Button");
    m_backImage = FindSubControl(L"SettingsInMeetingDialog_BackImage_Label");
    m_doneButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SettingsInMeetingDialog_Done_Button");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"SettingsInMeetingDialog_Title_Label");
    m_subPageContainer = page_kit::Find<DuiLib::CContainerUI>(this, L"SettingsInMeetingDialog_SubPage_Container");
    m_rootLayout = FindSubControl(L"SettingsInMeetingDialog_Root_VLayout");
    for (DuiLib::CControlUI* control : {m_backRow, static_cast<DuiLib::CControlUI*>(m_returnButton),
                                        static_cast<DuiLib::CControlUI*>(m_doneButton)}) {
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &SettingsInMeetingDialog::OnNotify);
    }
    if (m_doneButton) {
        m_doneButton->SetText(LoadStringFromRes(str::kDone));
        m_doneButton->SetAccessibleName(LoadStringFromRes(str::kDone));
    }
    if (m_title)
        m_title->SetText(LoadStringFromRes(str::kSettings));
}

bool SettingsInMeetingDialog::OnNotify(void* param)
{
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    if (msg->pSender == m_backRow || (m_returnButton && msg->pSender == m_returnButton))
        ShowMainPage();
    else if (m_doneButton && msg->pSender == m_doneButton)
        SetVisible(false);
    return true;
}

void SettingsInMeetingDialog::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        PageController::GetInstance()->SetMeetingPageEnabled(true);
        return;
    }
    ShowMainPage();
    SetFocus();
    if (m_title)
        m_title->SetFocus();
}

void SettingsInMeetingDialog::ShowMainPage()
{
    ShowSubPage(QBTAppData::GetInstance()->GetWorkMode() == kSettingsInMeetingDialogWorkModePanel ? PanelMain
                                                                                                  : InMeetingMain);
}

DuiLib::CControlUI* SettingsInMeetingDialog::GetSubPage(int number) const
{
    return number >= 0 && number < SubPageCount ? m_subPages[static_cast<size_t>(number)] : nullptr;
}

DuiLib::CControlUI* SettingsInMeetingDialog::CreateSubPage(int number)
{
    switch (number) {
    case InMeetingMain: {
        auto* page = new SettingsInMeetingMainPage();
        page->SetOwnerDialog(this);
        return page;
    }
    case Microphone:
        return new SettingsMicrophonePage(m_paintManager, m_callback);
    case Speaker:
        return new SettingsSpeakerPage(m_paintManager, m_callback);
    case Camera:
        return new SettingsCameraPage(m_paintManager, m_callback);
    case RoomProfiles:
        return new SettingsRoomProfilesPage();
    case PanelMain: {
        auto* page = new QBVSettingsMainPage(m_paintManager, m_callback);
        page->SetOwnerDialog(this);
        return page;
    }
    case PanelRoomInfo:
        return new QBVSettingsRoomInfoPage(m_paintManager, m_callback);
    case PanelAbout:
        return new QBVSettingsAboutPage(m_paintManager, m_callback);
    default:
        return nullptr;
    }
}

void SettingsInMeetingDialog::HandOverWidth(int number, DuiLib::CControlUI* page) const
{
    if (!m_rootLayout)
        return;
    const RECT rc = m_rootLayout->GetPos();
    // Host widths are layout units, the rectangle pixels.
    const int width = rc.right > rc.left ? m_rootLayout->Unscaled(static_cast<int>(rc.right - rc.left))
                                         : m_rootLayout->GetFixedWidth();
    switch (number) {
    case Microphone:
        static_cast<SettingsMicrophonePage*>(page)->SetHostWidth(width);
        break;
    case Speaker:
        static_cast<SettingsSpeakerPage*>(page)->SetHostWidth(width);
        break;
    case Camera:
        static_cast<SettingsCameraPage*>(page)->SetHostWidth(width);
        break;
    case RoomProfiles:
        static_cast<SettingsRoomProfilesPage*>(page)->SetHostWidth(width);
        break;
    default:
        break;
    }
}

void SettingsInMeetingDialog::ShowSubPage(int number)
{
    if (!m_subPageContainer || number < 0 || number >= SubPageCount)
        return;
    m_currentSubPage = number;
    DuiLib::CControlUI*& page = m_subPages[static_cast<size_t>(number)];
    if (!page) {
        page = CreateSubPage(number);
        if (!page)
            return;
        // Added hidden, so that its first show below is a real change of visibility.
        page->SetVisible(false);
        m_subPageContainer->Add(page);
    }
    HandOverWidth(number, page);
    for (DuiLib::CControlUI* other : m_subPages) {
        if (other && other != page && other->IsOwnVisible())
            other->SetVisible(false);
    }
    UpdateTitle();
    page->SetVisible(true);
    if (IsMainSubPage(number)) {
        if (m_title)
            m_title->SetFocus();
    } else if (m_backRow) {
        m_backRow->SetFocus();
    }
}

int SettingsInMeetingDialog::MeasureReturnText(const Bsx::CStringT& text) const
{
    if (!m_returnButton || !m_paintManager)
        return 0;
    const DuiLib::TFontInfo& font = m_paintManager->GetFont(m_returnButton->GetFont());
    const UINT style = m_returnButton->GetTextStyle() | DT_CALCRECT;
    return static_cast<int>(DuiLib::CRenderEngine::MeasureText(text, font, style, 0, 1.0).cx);
}

void SettingsInMeetingDialog::UpdateTitle()
{
    if (m_currentSubPage < 0 || m_currentSubPage >= SubPageCount)
        return;
    const bool main = IsMainSubPage(m_currentSubPage);
    if (m_backImage)
        m_backImage->SetVisible(!main);
    if (m_returnButton)
        m_returnButton->SetVisible(!main);
    if (m_doneButton)
        m_doneButton->SetVisible(main);
    if (m_title)
        m_title->SetText(SettingsInMeetingDialogTitleOf(m_currentSubPage));
    if (main) {
        if (m_backRow)
            m_backRow->SetEnabled(false);
        return;
    }
    const Bsx::CStringT back = LoadStringFromRes(str::kSettings);
    if (m_returnButton)
        m_returnButton->SetText(back);
    if (!m_backRow)
        return;
    m_backRow->SetAccessibleName(back);
    m_backRow->SetFixedWidth(MeasureReturnText(back) + kBackRowExtraWidth);
    m_backRow->SetEnabled(true);
}

void RegisterSettingsInMeetingDialog()
{
    RegisterHostedMeetingDialog(HostedDialogKind::Settings, [](DuiLib::CPaintManagerUI*) -> DuiLib::CControlUI* {
        return new SettingsInMeetingDialog();
    });
}
