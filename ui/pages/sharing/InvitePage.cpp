/*
 * Decides which invite tabs to offer, then creates and switches the sub-pages behind them. DoInit
 * looks up the controls and works out the width of one tab. Showing the page, or a relevant
 * notification while it is visible, runs UpdateTabs, which turns the mask from GetVisibleTabs into
 * option visibility and selects the first offered tab. Clicks on an option reach the same
 * SelectTab through OnTabSelectChanged. Sub-pages are built on first use and then kept, with
 * m_currentTab recording the selected one.
 */
#include "ui/pages/sharing/InvitePage.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/HomeLoginFields.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/contacts/QBTContactList.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/MeetNowNew.h"
#include "ui/pages/home/Phone.h"
#include "ui/pages/meeting/InCall.h"
#include "ui/pages/sharing/InviteByEmail.h"
#include "ui/pages/sharing/InviteByRoomSystem.h"
#include "ui/pages/sharing/SharingSupport.h"

namespace K = QBTKeyConstants;
using namespace sharing;

namespace {

// Used only when the main window reports no width in DoInit. m_tabWidth then stays 0, and
// UpdateTabs keeps this width however many tabs are offered.
constexpr int kFallbackSegmentsWidth = 596;

} // namespace

InvitePage::InvitePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
    : m_paintManager(paintManager), m_owner(owner)
{
    SetName(L"InvitePage");
    // A missing layout is only logged and construction goes on, so the other methods have to cope
    // with controls that were not found.
    if (!page_kit::BuildLayout(this, kLayoutId, this, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InvitePage, InvitePage(), layout 138 is missing ";
    RegisterNotifications();
    SetTag(TypeNumber(kPageType));
}

InvitePage::~InvitePage() {}

void InvitePage::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::ReleaseNote, this);
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::WebSettingsUpdated, this);
}

void InvitePage::OnNotification(QBTNotificationId id, int, int)
{
    // A hidden page skips the update, because SetVisible(true) works out the tabs again anyway.
    if (!IsVisible())
        return;
    if (id == QBTNotificationId::ReleaseNote)
        UpdateTabs();
    else if (id == QBTNotificationId::WebSettingsUpdated && QBTAppData::GetInstance()->webSettingsSwitches[31] != 0)
        UpdateTabs();
}

void InvitePage::DoInit()
{
    m_options.clear();
    m_balance = FindSubControl(L"InvitePage_Container");
    m_done = page_kit::Find<DuiLib::CButtonUI>(this, L"InvitePage_Done_Button");
    m_segments = FindSubControl(L"InvitePage_Segments_Layour");
    m_content = page_kit::Find<DuiLib::CContainerUI>(this, L"InvitePage_Content_Container");
    int doneWidth = 0;
    if (m_done) {
        sharing::SetTextOf(m_done, str::kDone);
        const RECT padding = m_done->GetTextPadding();
        // The button is sized to its translated caption plus padding. The container on m_balance
        // gets the same width below, which is why the tab width calculation subtracts doneWidth
        // twice.
        doneWidth = static_cast<int>(m_done->MeasureText().cx) + padding.left + padding.right + 24;
        m_done->SetFixedWidth(doneWidth);
        m_done->OnNotify += DuiLib::MakeDelegate(this, &InvitePage::OnDoneClicked);
    }
    if (m_balance && doneWidth > 0)
        m_balance->SetFixedWidth(doneWidth);
    const std::pair<const wchar_t*, unsigned int> options[] = {{L"InvitePage_Contacts_Option", str::kContacts2250},
                                                               {L"InvitePage_Email_Option", str::kEMail},
                                                               {L"InvitePage_Phone_Option", str::kPhone2252},
                                                               {L"InvitePage_RoomSystem_Option", str::kRoomSystem}};
    for (const auto& [name, id] : options) {
        auto* option = page_kit::Find<DuiLib::COptionUI>(this, name);
        if (option) {
            sharing::SetTextOf(option, id);
            option->OnNotify += DuiLib::MakeDelegate(this, &InvitePage::OnTabSelectChanged);
        }
        // A missing option is stored as null instead of being left out, because the position in
        // m_options is the tab number that UpdateTabs uses as an index.
        m_options.push_back(option);
    }
    const RECT window = sharing::MainWindowRect();
    const int width = window.right - window.left;
    // One tab gets a quarter of 70 percent of the width left between the two sides, cut to whole
    // pixels twice. With a window of 1024 and a Done width of 100, 824 * 0.7 gives 576 and a tab
    // is 144 wide.
    if (width > 0)
        m_tabWidth = static_cast<int>(static_cast<int>((width - 2 * doneWidth) * 0.7) * 0.25);
    else if (m_segments)
        m_segments->SetFixedWidth(kFallbackSegmentsWidth);
}

void InvitePage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        UpdateTabs();
        return;
    }
    if (DuiLib::CControlUI* current = GetSubPage(m_currentTab))
        current->SetVisible(false);
    // Leaving the page also drops state kept outside it: the contact selection and camera control
    // requests. Both request calls are made without checking whether a request is pending.
    QBTContactList::GetInstance()->ClearSelection();
    RemoteCameraControlManager::GetInstance()->EndRequest();
    RemoteCameraControlManager::GetInstance()->DeclineRequest();
}

int InvitePage::GetVisibleTabs()
{
    QBTAppData* store = QBTAppData::GetInstance();
    bool joinOnly = false;
    // The lookup's result and the value must both be true, so a lookup that returns false counts
    // as not being in join-only mode.
    joinOnly = store->GetBoolValue(K::Key_IsJoinOnlyMode, joinOnly) && joinOnly;
    const LoginInfo login = store->GetLoginInfo();
    int mask = 0;
    // Bits follow the tab numbers, so tab n is offered when 1 << n is set. In join-only mode with
    // call-in numbers and no capability flags the mask is 4, which leaves only the phone tab.
    if (!joinOnly && !HomeLoginFields::HidesMeetingTabs(login) && !HomeLoginFields::HidesCallingTabs(login))
        mask |= 1;
    if (!joinOnly)
        mask |= 2;
    if (!store->GetCallInNumberList().empty())
        mask |= 4;
    if (store->TestMeetingCapabilityFlags())
        mask |= 8;
    return mask;
}

void InvitePage::UpdateTabs()
{
    const int mask = GetVisibleTabs();
    std::vector<int> visible;
    for (int tab = 0; tab < 4; ++tab) {
        const bool shown = (mask & (1 << tab)) != 0;
        if (tab < static_cast<int>(m_options.size()) && m_options[static_cast<size_t>(tab)])
            m_options[static_cast<size_t>(tab)]->SetVisible(shown);
        if (shown)
            visible.push_back(tab);
    }
    // The strip shrinks with the number of offered tabs so that each keeps its width: three tabs
    // of 144 make 432.
    if (m_segments && m_tabWidth > 0)
        m_segments->SetFixedWidth(static_cast<int>(visible.size()) * m_tabWidth);
    if (visible.empty())
        return;
    // The page is switched directly here, so it does not depend on an event from the option that
    // is marked afterwards. Because the first offered tab is taken each time, a notification can
    // move the user away from another tab.
    SelectTab(visible.front());
    if (DuiLib::COptionUI* option = m_options[static_cast<size_t>(visible.front())])
        option->Selected(true, false);
}

DuiLib::CControlUI* InvitePage::GetSubPage(int tab) const
{
    switch (tab) {
    case kTabContacts:
        return m_contacts;
    case kTabEmail:
        return m_email;
    case kTabPhone:
        return m_phoneTabs;
    case kTabRoomSystem:
        return m_roomSystem;
    default:
        return nullptr;
    }
}

void InvitePage::SelectTab(int index)
{
    if (index == m_currentTab || index < 0 || index > 3)
        return;
    m_currentTab = index;
    if (!m_content)
        return;
    // The reference lets a newly built page be stored straight into its member. For the phone tab
    // it binds to m_roomSystem, but that branch leaves it untouched.
    DuiLib::CControlUI*& page = index == kTabContacts ? m_contacts : index == kTabEmail ? m_email : m_roomSystem;
    if (index == kTabPhone) {
        if (!m_phoneTabs) {
            m_phoneTabs = new DuiLib::CTabLayoutUI();
            m_content->Add(m_phoneTabs);
            m_phoneTabs->Add(new Phone(m_paintManager, m_owner));
            m_phoneTabs->Add(new InCall(m_paintManager, m_owner));
            // The in-call item is chosen only while the phone tab is being built, and only if a
            // call-out number is already stored.
            if (!QBTAppData::GetInstance()->GetStringValue(K::Key_CalloutPhoneNumber).empty())
                m_phoneTabs->SelectItem(1);
        }
    } else if (!page) {
        if (index == kTabContacts)
            page = new MeetNowNew(m_paintManager, m_owner, true);
        else if (index == kTabEmail)
            page = new InviteByEmail(m_paintManager, m_owner);
        else
            page = new InviteByRoomSystem(m_paintManager, m_owner);
        m_content->Add(page);
    }
    // Sub-pages not built yet come back as null and are skipped. The built ones stay in the
    // container, so exactly the selected one must be left visible.
    for (int tab = 0; tab < 4; ++tab) {
        if (DuiLib::CControlUI* sub = GetSubPage(tab))
            sub->SetVisible(tab == index);
    }
    if (index == kTabEmail)
        (void)QBTController::GetInstance()->ReportUIEvent(2, 17, 55, Bsx::CStringT());
}

bool InvitePage::OnTabSelectChanged(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_SELECTCHANGED || !msg->pSender)
        return true;
    int value = 0;
    // The option's user data carries the tab number. Text that does not convert is ignored, and
    // SelectTab rejects numbers outside 0 to 3.
    if (Bsx::StringToInt(msg->pSender->GetUserData(), &value))
        SelectTab(value);
    return true;
}

bool InvitePage::OnDoneClicked(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK)
        PageController::GetInstance()->HideCurrentPage();
    return true;
}
