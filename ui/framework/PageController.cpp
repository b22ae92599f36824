#include "ui/framework/PageController.h"

#include <map>
#include <utility>

#include "bsx/Logging.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/DrawMenu.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/ReaderFocus.h"

namespace {

std::unique_ptr<PageController>& PageControllerInstanceStorage()
{
    static std::unique_ptr<PageController> instance;
    return instance;
}

std::map<PageType, PageRegistration>& PageControllerRegistry()
{
    static std::map<PageType, PageRegistration> registry;
    return registry;
}

const PageRegistration* FindRegistration(PageType type)
{
    auto it = PageControllerRegistry().find(type);
    return it == PageControllerRegistry().end() || !it->second.create ? nullptr : &it->second;
}

// The room set-up wizard's pages.
constexpr PageType kSetupPageTypes[] = {
    PageType::AddNewRoom,          PageType::SelectCalendar,        PageType::SelectLocation,
    PageType::AddCalendarResource, PageType::EnterCalendarResource, PageType::SetPasscode,
    PageType::NoVexaZeradFound};

void PostNotification(QBTNotificationId id)
{
    if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
        center->PostNotification(id, 0, 0);
}

} // namespace

PageController* PageController::GetInstance()
{
    auto& instance = PageControllerInstanceStorage();
    if (!instance)
        instance.reset(new PageController());
    return instance.get();
}

void PageController::DestroyInstance()
{
    PageControllerInstanceStorage().reset();
}

void PageController::RegisterPageFactory(PageType type, PageRegistration registration)
{
    PageControllerRegistry()[type] = std::move(registration);
}

void PageController::RegisterPageFactory(PageType type,
                                         std::function<DuiLib::CControlUI*(const PageBuildContext&)> create)
{
    PageRegistration registration;
    registration.create = std::move(create);
    RegisterPageFactory(type, std::move(registration));
}

void PageController::ClearPageFactories()
{
    PageControllerRegistry().clear();
}

PageController::PageController() = default;

PageController::~PageController()
{
    // A page built while no container held it (an invitation before the main window, a run
    // without one) is the controller's own, as RemovePage treats it: it goes with the controller.
    for (DuiLib::CControlUI*& page : m_pages) {
        if (page && !page->GetParent()) {
            DuiLib::CControlUI* orphan = page;
            page = nullptr;
            delete orphan;
        }
    }
    *m_alive = false;
    if (m_normalContainer)
        m_normalContainer->RemoveAll();
    m_pages.fill(nullptr);
}

void PageController::Init(DuiLib::CPaintManagerUI* paintManager, DuiLib::CContainerUI* normalPageContainer,
                          DuiLib::IDialogBuilderCallback* owner, DuiLib::CContainerUI* mostTopContainer)
{
    m_paintManager = paintManager;
    m_normalContainer = normalPageContainer;
    m_owner = owner;
    m_mostTopContainer = mostTopContainer;
}

DuiLib::CControlUI* PageController::GetPage(PageType type) const
{
    if (TypeNumber(type) < 0 || TypeNumber(type) > kLastPageType)
        return nullptr;
    return m_pages[SlotOf(type)];
}

DuiLib::CContainerUI* PageController::ContainerOf(const PageTypeInfo& info) const
{
    return info.layer == PageLayer::MostTop ? m_mostTopContainer : m_normalContainer;
}

DuiLib::CControlUI* PageController::BuildPage(PageType type, bool marked)
{
    const PageTypeInfo* info = GetPageTypeInfo(type);
    if (!info) {
        m_unshown.push_back("no page type " + std::to_string(TypeNumber(type)));
        return nullptr;
    }
    DuiLib::CContainerUI* container = ContainerOf(*info);

    PageBuildContext context{m_paintManager, m_owner, type, marked};
    const PageRegistration* registration = FindRegistration(type);
    if (!registration || !registration->create) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "Class: " << m_className
                                    << ", BuildPage(), no page is registered for type = " << TypeNumber(type) << " ";
        m_unshown.push_back("no page is registered for type " + std::to_string(TypeNumber(type)));
        return nullptr;
    }
    DuiLib::CControlUI* page = registration->create(context);
    if (!page) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "Class: " << m_className
                                    << ", BuildPage(), the page could not be built, type = " << TypeNumber(type) << " ";
        m_unshown.push_back("the page of type " + std::to_string(TypeNumber(type)) + " could not be built");
        return nullptr;
    }

    // A page may be destroyed by others (a container's RemoveAll, its own close path); its slot
    // must not keep the dead pointer.
    std::weak_ptr<bool> alive = m_alive;
    const size_t slot = SlotOf(type);
    page->OnDestroy += DuiLib::MakeDelegate(this, [this, alive, slot, page](DuiLib::CControlUI*) {
        auto token = alive.lock();
        if (token && *token && m_pages[slot] == page)
            m_pages[slot] = nullptr;
        return true;
    });
    Slot(type) = page;
    if (container)
        container->Add(page);
    return page;
}

void PageController::RemovePage(const PageTypeInfo& info)
{
    DuiLib::CControlUI*& page = Slot(info.type);
    if (!page)
        return;
    if (info.removeNeedsParent && !page->GetParent())
        return;
    DuiLib::CControlUI* old = page;
    page = nullptr;
    if (!info.removeWithoutHide)
        old->SetVisible(false);
    DuiLib::CContainerUI* container = ContainerOf(info);
    if (container && container->GetItemIndex(old) >= 0) {
        container->Remove(old);
    } else if (!old->GetParent()) {
        delete old;
    }
}

DuiLib::CControlUI* PageController::TopVisiblePage() const
{
    if (!m_normalContainer)
        return nullptr;
    for (int i = m_normalContainer->GetCount() - 1; i >= 0; --i) {
        DuiLib::CControlUI* child = m_normalContainer->GetItemAt(i);
        if (child && child->IsVisible())
            return child;
    }
    return nullptr;
}

DuiLib::CControlUI* PageController::FirstVisiblePage() const
{
    if (!m_normalContainer)
        return nullptr;
    for (int i = 0; i < m_normalContainer->GetCount(); ++i) {
        DuiLib::CControlUI* child = m_normalContainer->GetItemAt(i);
        if (child && child->IsVisible())
            return child;
    }
    return nullptr;
}

void PageController::SetControlEnabled(DuiLib::CControlUI* control, bool enabled)
{
    if (control)
        control->SetEnabled(enabled);
}

DuiLib::CControlUI* PageController::FindInPage(PageType type, const wchar_t* name) const
{
    auto* page = dynamic_cast<DuiLib::CContainerUI*>(GetPage(type));
    return page ? page->FindSubControl(name) : nullptr;
}

void PageController::CloseWindowDialogs()
{
    DialogFactory* factory = DialogFactory::GetInstance();
    factory->ClosePrivacyPolicyDialog();
    factory->CloseSendProblemReportDialog(false);
}

PageType PageController::GetCurrentPageType() const
{
    DuiLib::CControlUI* top = TopVisiblePage();
    if (!top)
        return PageType::None;
    const auto tag = static_cast<int64_t>(top->GetTag());
    return tag >= kFirstPageType && tag <= kLastPageType ? static_cast<PageType>(tag) : PageType::None;
}

bool PageController::IsCurrentPage(PageType type) const
{
    DuiLib::CControlUI* top = TopVisiblePage();
    return top && top->GetTag() == static_cast<UINT_PTR>(TypeNumber(type));
}

void PageController::ShowPage(PageType type, bool hideCurrent, Bsx::CStringT parameter)
{
    const PageType current = GetCurrentPageType();
    if (type == current)
        return;
    QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                               << "PageController will show page, type = " << TypeNumber(type) << " ";
    if (hideCurrent) {
        CloseWindowDialogs();
        SwitchPage(false, {}, current);
        // A page that replaces the current one also ends the set-up pages left beneath it as
        // overlays: none of them is reached again by going back, and a later sign-in would find
        // them over the main page.
        for (PageType setup : kSetupPageTypes)
            if (setup != type && setup != current)
                SwitchPage(false, {}, setup);
        // So do the other pages an overlay lay over (a meeting page under its invite page when
        // the room is lost): left visible they would show again once the new page goes. The
        // pages built once and only shown and hidden (the home) stay as they are.
        for (PageType other : kPageTypes) {
            const PageTypeInfo* info = GetPageTypeInfo(other);
            DuiLib::CControlUI* page = info && info->layer == PageLayer::Normal && !info->kept ? Slot(other) : nullptr;
            if (page && page->IsVisible() && page != GetPage(type) && page != GetPage(current))
                SwitchPage(false, {}, other);
        }
    } else {
        m_previousPageType = current;
    }
    SwitchPage(true, std::move(parameter), type);
}

void PageController::HideCurrentPage()
{
    const PageType current = GetCurrentPageType();
    if (current != PageType::SettingsMainPage && current != PageType::DimScreenBlank)
        SwitchPage(false, {}, current);
    m_previousPageType = PageType::None;
}

void PageController::SwitchPage(bool show, Bsx::CStringT parameter, PageType type)
{
    const PageTypeInfo* info = GetPageTypeInfo(type);
    if (!info) {
        // PageType::None is no page (a switch of what is not there); any other value is a
        // request for nothing.
        if (type != PageType::None) {
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                        << "Class: " << m_className << ", SwitchPage(), no page type "
                                        << TypeNumber(type) << " ";
            m_unshown.push_back("no page type " + std::to_string(TypeNumber(type)));
        }
        return;
    }
    // How the page stacks on the others is the table's (core/PageType.h).
    const PageStacking& stacking = info->stacking;
    if (stacking.ownOperations)
        return;

    // Steps before the switch.
    if (show && type == PageType::MeetingAlert) {
        if (CNotificationCenter* center = CNotificationCenter::InstanceIfAlive())
            center->DispatchNotification(QBTNotificationId::MeetingAlertShowing, 0, 0);
    }
    if (show && stacking.closesSettingsDialogs)
        DialogFactory::GetInstance()->CloseDialogsUnderRingingCall();
    if (show && stacking.endsRingingInvitation && m_mostTopPageType == PageType::ReceiveRoomInvitation)
        HideMostTopPage();
    if (show && stacking.endsMeetingAlert && IsCurrentPage(PageType::MeetingAlert))
        FrameworkServices::HideMeetingAlert();

    DuiLib::CControlUI* below = nullptr;
    if (!info->kept) {
        const bool wasShown = Slot(type) && Slot(type)->IsVisible();
        RemovePage(*info);
        if (stacking.liesOver != PageBeneath::None) {
            below = stacking.liesOver == PageBeneath::TopPage ? TopVisiblePage() : FirstVisiblePage();
            SetControlEnabled(below, true);
            // The page beneath gets the focus back where it was before this one came.
            if (!show && wasShown)
                ReaderFocus::PageUncovered(below);
        }
    }

    // A kept page is built whenever it is missing, even by a hide, so it exists from then on.
    DuiLib::CControlUI* page = Slot(type);
    if ((show || info->kept) && !page) {
        const bool marked = stacking.marked == PageMark::Always ||
                            (stacking.marked == PageMark::OverSharingPage && IsCurrentPage(PageType::SharingPage));
        page = BuildPage(type, marked);
    }
    if (page)
        page->SetVisible(show);

    if (show && page && stacking.takesParameter) {
        const PageRegistration* registration = FindRegistration(type);
        if (registration && registration->showParameter)
            registration->showParameter(page, parameter);
    }
    if (stacking.disables != PageType::None) {
        DuiLib::CControlUI* other =
            stacking.disablesPart ? FindInPage(stacking.disables, stacking.disablesPart) : GetPage(stacking.disables);
        bool applies = true;
        switch (stacking.disableWhen) {
        case DisableWhen::Always:
            break;
        case DisableWhen::WhileThatPageShows:
            // The phone page opened over the sharing page takes its touches while it shows.
            applies = other && other != page && other->IsVisible();
            break;
        case DisableWhen::OpenedOverThatPage:
            applies = m_previousPageType == stacking.disables;
            break;
        }
        if (applies)
            SetControlEnabled(other, !show);
    }
    // The page beneath takes no touch meanwhile (a call dialled from the phone page lies over it).
    if (show && below && below != page)
        below->SetEnabled(false);
    // A reader hears the page that now lies on top.
    ReaderFocus::KeepOnTop();
}

namespace {

// Whether the system's last word on the network was that it is lost (1), or lost again (4).
bool NetworkLost()
{
    const int change = QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_NetworkChangeType);
    return change == 1 || change == 4;
}

} // namespace

void PageController::ShowMostTopPage(PageType type)
{
    if (type != PageType::NoNetwork && type != PageType::ReceiveRoomInvitation)
        return;
    if (m_mostTopContainer)
        m_mostTopContainer->SetVisible(true);
    SetControlEnabled(m_normalContainer, false);
    if (type == m_mostTopPageType)
        return;

    QBT_LOG(logging::LOG_INFO) << "[WinQBT] "
                               << "PageController will show page, type = " << TypeNumber(type) << " ";
    if (type == PageType::NoNetwork) {
        m_pageHiddenByNoNetwork = GetCurrentPageType();
        HideCurrentPage();
    }
    CloseWindowDialogs();
    // A page over everything: no menu stays over it (a participant's menu over a ringing call's
    // Decline).
    CDrawMenu::CloseAllMenus();
    if (type == PageType::ReceiveRoomInvitation)
        DialogFactory::GetInstance()->CloseDialogsUnderRingingCall();
    if (m_mostTopPageType != PageType::None)
        SwitchPage(false, {}, m_mostTopPageType);
    SwitchPage(true, {}, type);
    m_mostTopPageType = type;
    PostNotification(QBTNotificationId::DialogShown);
    PostNotification(QBTNotificationId::MostTopPageShown);
}

void PageController::HideMostTopPage()
{
    const PageType leaving = m_mostTopPageType;
    // An invitation rung over the no-network page took that page's place; the page the network's
    // loss hid is still remembered.
    const bool overNoNetwork = leaving == PageType::ReceiveRoomInvitation && m_pageHiddenByNoNetwork != PageType::None;
    const bool noNetwork = leaving == PageType::NoNetwork || overNoNetwork;
    if (m_mostTopPageType == PageType::NoNetwork || m_mostTopPageType == PageType::ReceiveRoomInvitation) {
        DuiLib::CControlUI*& page = Slot(m_mostTopPageType);
        if (page) {
            DuiLib::CControlUI* old = page;
            page = nullptr;
            if (m_mostTopContainer && m_mostTopContainer->GetItemIndex(old) >= 0)
                m_mostTopContainer->Remove(old);
        }
    }
    m_mostTopPageType = PageType::None;
    SetControlEnabled(m_normalContainer, true);
    if (m_mostTopContainer)
        m_mostTopContainer->SetVisible(false);
    // The invitation gone with the network still lost: the no-network page comes back over the
    // page it hid, as before the call rang.
    if (overNoNetwork && NetworkLost()) {
        const PageType hidden = m_pageHiddenByNoNetwork;
        ShowMostTopPage(PageType::NoNetwork);
        m_pageHiddenByNoNetwork = hidden;
        return;
    }
    // With the network back and nothing shown in its place (no sign-in to resume while signed
    // out), the page it hid comes back rather than an empty screen.
    if (noNetwork && GetCurrentPageType() == PageType::None && m_pageHiddenByNoNetwork != PageType::None)
        SwitchPage(true, {}, m_pageHiddenByNoNetwork);
    if (noNetwork)
        m_pageHiddenByNoNetwork = PageType::None;
    ReaderFocus::KeepOnTop();
}

void PageController::ShowDimScreenBlank()
{
    DuiLib::CControlUI* page = Slot(PageType::DimScreenBlank);
    if (!page)
        page = BuildPage(PageType::DimScreenBlank, false);
    if (page)
        page->SetVisible(true);
}

void PageController::HideDimScreenBlank()
{
    DuiLib::CControlUI*& page = Slot(PageType::DimScreenBlank);
    if (!page || !m_normalContainer)
        return;
    DuiLib::CControlUI* old = page;
    page = nullptr;
    old->SetVisible(false);
    m_normalContainer->Remove(old);
}

void PageController::ReshowSharingPage()
{
    DuiLib::CControlUI* page = GetPage(PageType::SharingPage);
    if (page && IsCurrentPage(PageType::SharingPage))
        page->SetVisible(true);
}

void PageController::SetMeetingPageEnabled(bool enabled)
{
    if (GetCurrentPageType() == PageType::VexaZeradPanel) {
        const PageRegistration* registration = FindRegistration(PageType::VexaZeradPanel);
        if (registration && registration->setContentEnabled)
            registration->setContentEnabled(GetPage(PageType::VexaZeradPanel), enabled);
        return;
    }
    // The meeting's panel follows the panes opened and closed over it also while a call page lies
    // on top of the meeting (the call page disables the whole meeting page meanwhile): a pane that
    // closed under the call gives the panel back all the same, or the meeting would come back with
    // nothing a finger can use. A call over another page over the meeting (the invite page, which
    // took the panel) leaves the meeting page enabled, and the panel stays as that page set it.
    const PageType current = GetCurrentPageType();
    const bool callOnTop =
        current == PageType::SipInCall || current == PageType::InCall || current == PageType::InCallSecond;
    for (const auto& [type, panel] : {std::pair{PageType::InMeeting, L"InMeeting_Main_Panel"},
                                      std::pair{PageType::InWebinarMeeting, L"InWebinarMeeting_Main_Panel"}}) {
        DuiLib::CControlUI* page = GetPage(type);
        if (page && page->IsVisible() && (current == type || (callOnTop && !page->IsOwnEnabled())))
            SetControlEnabled(FindInPage(type, panel), enabled);
    }
}

DuiLib::CControlUI* PageController::FindPageOfControl(DuiLib::CControlUI* control) const
{
    if (!m_normalContainer || !control)
        return nullptr;
    for (DuiLib::CControlUI* node = control->GetParent(); node; node = node->GetParent()) {
        if (node->GetParent() == m_normalContainer)
            return node;
    }
    return nullptr;
}
