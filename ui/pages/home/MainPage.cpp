#include "ui/pages/home/MainPage.h"

#include "bsx/Logging.h"

#include "core/DialogType.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "core/QBTStateMachine.h"
#include "qbt_sdk/HomeLoginFields.h"
#include "services/contacts/QBTContactList.h"
#include "services/invitations/ReceiveRoomAndSIPMgr.h"
#include "services/schedule/ScheduleWindow.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/framework/ReaderFocus.h"
#include "ui/pages/home/HomePageParts.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>

namespace {

constexpr int kRoomConnectedState = 5;
constexpr int kReasonUserTouch = 2;

bool MainPageStoreFlag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

bool IsJoinOnlyMode()
{
    return MainPageStoreFlag(QBTKeyConstants::Key_IsJoinOnlyMode);
}

LoginInfo Login()
{
    return QBTAppData::GetInstance()->GetLoginInfo();
}

bool HidesMeetingTabs()
{
    return HomeLoginFields::HidesMeetingTabs(Login());
}

bool HidesCallingTabs()
{
    return HomeLoginFields::HidesCallingTabs(Login());
}

int64_t NowSeconds()
{
    return Bsx::CTime::GetTickCount().GetTime();
}

// The icons' places are given for a 96-pixel button; a wider button (room for longer labels)
// keeps them centred.
constexpr int kIconButtonWidth = 96;

std::wstring CentredDest(const std::wstring& dest, int buttonWidth)
{
    int l = 0, t = 0, r = 0, b = 0;
    if (buttonWidth <= kIconButtonWidth || std::swscanf(dest.c_str(), L"%d,%d,%d,%d", &l, &t, &r, &b) != 4)
        return dest;
    const int dx = (buttonWidth - kIconButtonWidth) / 2;
    return std::to_wstring(l + dx) + L"," + std::to_wstring(t) + L"," + std::to_wstring(r + dx) + L"," +
           std::to_wstring(b);
}

constexpr int kRailGap = 8;
constexpr int kRailButtonHeight = 96;
constexpr int kRailTabs = 6;

} // namespace

MainPage::RailMetrics MainPage::RailMetricsFor(int windowHeight)
{
    RailMetrics m;
    if (windowHeight <= 0 || m.topInset + kRailTabs * m.cellHeight + (kRailTabs - 1) * kRailGap <= windowHeight)
        return m;
    m.topInset = 24;
    const int cell = (windowHeight - m.topInset - (kRailTabs - 1) * kRailGap) / kRailTabs;
    m.cellHeight = std::max(kRailButtonHeight, std::min(m.cellHeight, cell));
    return m;
}

const std::array<MainPage::Tab, 6>& MainPage::Tabs()
{
    static const std::array<Tab, 6> tabs{{
        {L"MainPage_MeetNow_Layout", L"MainPage_MeetNow_Button", str::kMeetNow, L"meetNow.png",
         L"meetnowhighlighted.png", L"26,0,70,44"},
        {L"MainPage_MeetList_Layout", L"MainPage_MeetList_Button", str::kMeetings, L"meetingList.png",
         L"meetingListHighlighted.png", L"26,0,70,44"},
        {L"MainPage_JoinMeeting_Layout", L"MainPage_JoinMeeting_Button", str::kJoin, L"joinMeeting.png",
         L"joinMeetingHighlighted.png", L"26,0,70,44"},
        {L"MainPage_Presentation_Layout", L"MainPage_Presentation_Button", str::kSharing, L"menuLocalPresentation.png",
         L"menuLocalPresentationHighlighted.png", L"26,0,70,44"},
        {L"MainPage_Phone_Layout", L"MainPage_Phone_Button", str::kPhone, L"dialOut.png", L"dialOutHighlighted.png",
         L"26,0,70,44"},
        {L"MainPage_Settings_Layout", L"MainPage_Settings_Button", str::kSettings, L"menu_settings.png",
         L"menu_settingsHighlighted.png", L"31,0,65,34"},
    }};
    return tabs;
}

MainPage::MainPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_lastInteraction(NowSeconds())
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner);
    RegisterNotifications();
    SetTag(TypeNumber(kPageType));
}

MainPage::~MainPage()
{
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    MainWindow::GetInstance()->RemoveListener(this);
    KillPageTimer();
}

void MainPage::RegisterNotifications()
{
    CNotificationCenter* center = CNotificationCenter::GetInstance();
    for (QBTNotificationId id :
         {QBTNotificationId::WebLoginFinished, QBTNotificationId::ReleaseNote, QBTNotificationId::SipServiceUpdated,
          QBTNotificationId::JoinOnlyMode, QBTNotificationId::ScheduleWindow, QBTNotificationId::MostTopPageShown})
        center->RegisterNotification(id, this);
}

void MainPage::DoInit()
{
    m_root = page_kit::Find(this, L"MainPage_Container");
    m_navigation = page_kit::Find(this, L"MainPage_Navigate_Container");
    m_contentFrame = page_kit::Find<DuiLib::CContainerUI>(this, L"MainPage_ContentFrame_Container");
    // The navigation is a tab bar to a reader: its buttons are tabs, the current one selected.
    if (m_navigation)
        m_navigation->GetAccProxyObject()->SetRole(DuiLib::AccRole::PageTabList);
    for (size_t i = 0; i < Tabs().size(); ++i) {
        const Tab& tab = Tabs()[i];
        m_layouts[i] = page_kit::Find(this, tab.layout);
        m_buttons[i] = page_kit::Find<DuiLib::CButtonUI>(this, tab.button);
        if (!m_buttons[i])
            continue;
        home_ui::SetTextAndName(m_buttons[i], home_ui::Text(tab.textId));
        m_buttons[i]->GetAccProxyObject()->SetRole(DuiLib::AccRole::PageTab);
        m_buttons[i]->OnNotify += DuiLib::MakeDelegate(this, &MainPage::OnNavigationNotify);
        SetButtonSelected(static_cast<HomeTab>(i + 1), false);
    }
    FitRailToWindow();
    m_userChose = true;
    ReceiveRoomAndSIPMgr::GetInstance()->StartCheckTimer();
}

void MainPage::FitRailToWindow()
{
    const RECT window = DuiLib::CHighDpi::GetWindowRectHdpi(MainWindow::GetInstance()->GetHWND());
    const RailMetrics m = RailMetricsFor(window.bottom - window.top);
    if (auto* rail = dynamic_cast<DuiLib::CContainerUI*>(m_navigation))
        rail->SetInset(RECT{0, m.topInset, 0, 0});
    for (size_t i = 0; i < Tabs().size(); ++i) {
        if (m_layouts[i])
            m_layouts[i]->SetFixedHeight(m.cellHeight);
        if (m_buttons[i]) {
            const int space = std::max(0, m.cellHeight - kRailButtonHeight);
            m_buttons[i]->SetPadding(RECT{2, space / 2, 2, space - space / 2});
        }
    }
}

void MainPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    KillPageTimer();
    if (!visible) {
        m_rememberedMeetingTabsFlag = false;
        RemoveContentPages();
        QBTController::GetInstance()->LeaveScheduleWindowIfActive();
        return;
    }
    m_lastInteraction = Bsx::CTime(NowSeconds());
    m_rememberedMeetingTabsFlag = HidesMeetingTabs();
    // Back from a restart for a language: on the settings, where the language was chosen.
    if (QBTController::TakeSettingsReturnAfterRestart()) {
        m_backToSettings = true;
        CurrentHomeTab = HomeTabSettings;
    }
    RefreshAfterSignIn();
    m_timerId = SetTimer(0, kTimerPeriodMs);
    // The keyboard's focus starts on the first tab shown (in join-only mode the first tabs are
    // hidden and cannot take it), unless a reader gets it back where it was (a call's page closed).
    if (ReaderFocus::GivesFocusBackTo(this))
        return;
    for (DuiLib::CButtonUI* button : m_buttons)
        if (button && button->IsVisible()) {
            button->SetFocus();
            break;
        }
}

void MainPage::KillPageTimer()
{
    if (m_timerId != 0) {
        (void)KillTimer(m_timerId);
        m_timerId = 0;
    }
}

// ----- Sub-pages -------------------------------------------------------------------------------

DuiLib::CControlUI* MainPage::GetSubPage(HomeSubPage which) const
{
    return m_subPages[static_cast<size_t>(which) - 1];
}

DuiLib::CControlUI* MainPage::GetVisibleSubPage() const
{
    for (DuiLib::CControlUI* page : m_subPages)
        if (page && page->IsVisible())
            return page;
    return nullptr;
}

void MainPage::ShowSubPage(HomeSubPage which, bool show)
{
    DuiLib::CControlUI*& page = m_subPages[static_cast<size_t>(which) - 1];
    if (!page) {
        page = CreateHomeSubPage(which, m_paintManager, this);
        if (!page) {
            // Start-up registers every sub page; one missing is a fault of the build.
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                        << "Class: MainPage, ShowSubPage(), no page is registered for sub page "
                                        << static_cast<int>(which) << " ";
            return;
        }
        // Hidden before it joins the frame, so its first show is the one asked for below.
        page->SetVisible(false);
        if (!m_contentFrame) {
            delete page;
            page = nullptr;
            return;
        }
        m_contentFrame->Add(page);
    }
    page->SetVisible(show);
}

void MainPage::ShowTabSubPage(HomeTab tab, bool show)
{
    if (tab >= HomeTabMeetNow && tab <= HomeTabSettings)
        ShowSubPage(static_cast<HomeSubPage>(tab), show);
}

void MainPage::RemoveContentPages()
{
    for (size_t i = 0; i < Tabs().size(); ++i)
        SetButtonSelected(static_cast<HomeTab>(i + 1), false);
    if (!m_contentFrame)
        return;
    for (int i = m_contentFrame->GetCount() - 1; i >= 0; --i) {
        DuiLib::CControlUI* child = m_contentFrame->GetItemAt(i);
        // Nobody stays chosen for a meeting once the meet-now tab goes.
        if (child && child == GetSubPage(HomeSubPage::MeetNow))
            QBTContactList::GetInstance()->ClearSelection();
        for (DuiLib::CControlUI*& page : m_subPages) {
            if (page == child)
                page = nullptr;
        }
        (void)m_contentFrame->RemoveAt(i);
    }
}

// ----- Tabs ------------------------------------------------------------------------------------

void MainPage::SetButtonSelected(HomeTab tab, bool selected)
{
    if (tab < HomeTabMeetNow || tab > HomeTabSettings)
        return;
    const size_t index = static_cast<size_t>(tab) - 1;
    DuiLib::CButtonUI* button = m_buttons[index];
    if (!button)
        return;
    const Tab& info = Tabs()[index];
    button->GetAccProxyObject()->SetAccSelected(selected);
    button->SetTextColor(selected ? kSelectedColor : kNormalColor);
    button->SetNormalImage(std::wstring(L"res='") + (selected ? info.selectedImage : info.image) +
                           L"' restype='REVIRADAVAZ' dest='" + CentredDest(info.dest, button->GetFixedWidth()) +
                           L"' source='0,0,0,0' corner='0,0,0,0'");
}

void MainPage::SetLayoutVisible(HomeTab tab, bool visible)
{
    if (DuiLib::CControlUI* layout = m_layouts[static_cast<size_t>(tab) - 1])
        layout->SetVisible(visible);
}

void MainPage::UpdateNavigationBar()
{
    for (HomeTab tab : {HomeTabMeetNow, HomeTabMeetingList, HomeTabPhone})
        SetLayoutVisible(tab, true);
    if (CurrentHomeTab == HomeTabNone)
        CurrentHomeTab = HomeTabMeetNow;
    if (HidesMeetingTabs()) {
        SetLayoutVisible(HomeTabMeetNow, false);
        SetLayoutVisible(HomeTabMeetingList, false);
        if (CurrentHomeTab <= HomeTabMeetingList)
            CurrentHomeTab = HomeTabJoin;
    }
    if (HidesCallingTabs()) {
        SetLayoutVisible(HomeTabMeetNow, false);
        SetLayoutVisible(HomeTabPhone, false);
        if (CurrentHomeTab <= HomeTabMeetNow || CurrentHomeTab == HomeTabPhone)
            CurrentHomeTab = HomeTabJoin;
    }
    m_displayedTab = CurrentHomeTab;
}

void MainPage::UpdateTabHighlight()
{
    ShowLoginEntrance(false);
    if (m_displayedTab != CurrentHomeTab) {
        SetButtonSelected(m_displayedTab, false);
        ShowTabSubPage(m_displayedTab, false);
    }
    SetButtonSelected(CurrentHomeTab, true);
    m_displayedTab = CurrentHomeTab;
}

void MainPage::ReportTab()
{
    QBTController::GetInstance()->NotifyScheduleWindow(CurrentHomeTab, m_userChose);
}

void MainPage::ShowCurrentTabContent()
{
    if (!IsJoinOnlyMode()) {
        switch (CurrentHomeTab) {
        case HomeTabMeetNow:
            ShowMeetNowPage(!HidesMeetingTabs() && !HidesCallingTabs());
            break;
        case HomeTabMeetingList:
            ShowMeetingListPage(true);
            break;
        case HomeTabJoin:
            ShowJoinMeetingPage(true);
            break;
        case HomeTabPresentation:
            ShowPresentationPage(true);
            break;
        case HomeTabPhone:
            ShowPhonePage(true);
            break;
        case HomeTabSettings:
            ShowSettingsPage(true);
            break;
        default:
            break;
        }
        ReportTab();
    } else {
        if (CurrentHomeTab != HomeTabJoin)
            ShowTabSubPage(CurrentHomeTab, false);
        if (CurrentHomeTab == HomeTabJoin)
            ShowJoinMeetingPage(true);
        else if (CurrentHomeTab == HomeTabSettings)
            ShowSettingsPage(true);
        else
            ShowLoginEntrance(true);
    }
    m_lastInteraction = Bsx::CTime(NowSeconds());
}

void MainPage::SwitchToCurrentTab()
{
    UpdateTabHighlight();
    ShowCurrentTabContent();
}

void MainPage::ApplyCallingTabsHidden()
{
    if (!HidesCallingTabs())
        return;
    switch (CurrentHomeTab) {
    case HomeTabMeetNow:
    case HomeTabMeetingList:
    case HomeTabPhone:
        ShowMeetingListPage(true);
        break;
    case HomeTabPresentation:
        ShowPresentationPage(true);
        break;
    case HomeTabSettings:
        ShowSettingsPage(true);
        break;
    default:
        CurrentHomeTab = HomeTabJoin;
        ShowJoinMeetingPage(true);
        break;
    }
    UpdateTabHighlight();
}

void MainPage::RefreshAfterSignIn()
{
    UpdateNavigationBar();
    if (IsJoinOnlyMode()) {
        CurrentHomeTab = HomeTabMeetNow;
        SwitchToCurrentTab();
        return;
    }
    SwitchToCurrentTab();
    ApplyCallingTabsHidden();
}

void MainPage::SelectDefaultTab()
{
    if (std::exchange(m_backToSettings, false)) {
        CurrentHomeTab = HomeTabSettings;
        if (m_displayedTab != CurrentHomeTab)
            SwitchToCurrentTab();
        return;
    }
    if (IsJoinOnlyMode()) {
        CurrentHomeTab = HidesCallingTabs() ? HomeTabMeetingList : HomeTabMeetNow;
    } else if (HidesMeetingTabs() || HidesCallingTabs()) {
        ShowMeetNowPage(false);
        CurrentHomeTab = HomeTabJoin;
    } else {
        CurrentHomeTab = HasUpcomingMeeting() ? HomeTabMeetingList : HomeTabMeetNow;
    }
    if (MainPageStoreFlag(QBTKeyConstants::Key_IsJoinOnlyModeUpdate))
        SwitchToCurrentTab();
}

bool MainPage::HasUpcomingMeeting()
{
    // Rebuilt from the stored meetings: the list page may not have read them since they came.
    return !QBTAppData::GetInstance()->GetUpcomingMeetingList().empty();
}

void MainPage::ResetToDefaultTab()
{
    if (IsJoinOnlyMode())
        CurrentHomeTab = HomeTabMeetNow;
    else if (HidesMeetingTabs() || HidesCallingTabs())
        CurrentHomeTab = HomeTabJoin;
    else
        CurrentHomeTab = HasUpcomingMeeting() ? HomeTabMeetingList : HomeTabMeetNow;
    if (CurrentHomeTab != m_displayedTab)
        SwitchToCurrentTab();
}

bool MainPage::OnNavigationNotify(DuiLib::TNotifyUI* msg)
{
    if (!home_ui::IsClick(msg))
        return true;
    HomeTab clicked = HomeTabNone;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i] && msg->pSender == m_buttons[i])
            clicked = static_cast<HomeTab>(i + 1);
    }
    if (clicked == HomeTabNone)
        return true;
    m_userChose = true;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        SetButtonSelected(static_cast<HomeTab>(i + 1), static_cast<HomeTab>(i + 1) == clicked);
    m_lastInteraction = Bsx::CTime(NowSeconds());
    if (clicked != CurrentHomeTab) {
        CurrentHomeTab = clicked;
        SwitchToCurrentTab();
    }
    return true;
}

// ----- Idle check and notifications ------------------------------------------------------------

bool MainPage::IsIdle() const
{
    if (QBTStateMachine::GetInstance()->GetState() != kRoomConnectedState)
        return false;
    if (!MainPageStoreFlag(QBTKeyConstants::Key_ConnectionVerified))
        return false;
    if (NowSeconds() - m_lastInteraction.GetTime() < kIdleResetSeconds)
        return false;
    const int32_t dialog = TypeNumber(DialogFactory::GetInstance()->GetCurrentDialogType());
    if (dialog >= 1 && dialog <= kLastDialogType)
        return false;
    const int32_t mostTop = TypeNumber(PageController::GetInstance()->GetMostTopPageType());
    return mostTop < 1 || mostTop > kLastPageType;
}

void MainPage::OnTimer(uintptr_t id)
{
    if (id != m_timerId || !IsIdle())
        return;
    m_userChose = false;
    ResetToDefaultTab();
}

void MainPage::OnAccountInfoChanged()
{
    const bool flag = HidesMeetingTabs();
    if (flag != m_rememberedMeetingTabsFlag) {
        const HomeTab kept = CurrentHomeTab;
        UpdateNavigationBar();
        if (kept <= HomeTabMeetingList)
            ShowCurrentTabContent();
    }
    m_rememberedMeetingTabsFlag = flag;
    if (CurrentHomeTab != m_displayedTab)
        SwitchToCurrentTab();
}

void MainPage::OnNotification(QBTNotificationId id, int a, int)
{
    if (!IsVisible())
        return;
    switch (id) {
    case QBTNotificationId::WebLoginFinished:
        RefreshAfterSignIn();
        SelectDefaultTab();
        break;
    case QBTNotificationId::ReleaseNote:
        OnAccountInfoChanged();
        break;
    case QBTNotificationId::SipServiceUpdated:
        if (CurrentHomeTab == HomeTabPhone)
            ShowPhonePage(true);
        break;
    case QBTNotificationId::JoinOnlyMode:
        SelectDefaultTab();
        break;
    case QBTNotificationId::ScheduleWindow:
        if (a > 0)
            MainWindow::GetInstance()->AddListener(this);
        else
            MainWindow::GetInstance()->RemoveListener(this);
        break;
    case QBTNotificationId::MostTopPageShown:
        if (ScheduleWindow::GetInstance()->IsActive())
            ScheduleWindow::GetInstance()->Deactivate(kReasonUserTouch);
        break;
    default:
        break;
    }
}

int MainPage::OnMainWindowButtonDown(WPARAM, LPARAM)
{
    if (ScheduleWindow::GetInstance()->IsActive())
        ScheduleWindow::GetInstance()->Deactivate(kReasonUserTouch);
    return 0;
}
