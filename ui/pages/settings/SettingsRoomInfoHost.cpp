/*
 * Builds a column of section buttons beside a container and switches the container between the sub
 * pages. A click goes from OnSectionNotify to ShowSection, which creates the page if needed, hides
 * the others, shows the chosen one and has MarkSection recolour the buttons. The Section value
 * indexes the texts, names, buttons and pages alike, so all of these must keep the same order. The
 * last function registers the factories through which this host and two dialogs are created on
 * demand.
 */
#include "ui/pages/settings/SettingsRoomInfoHost.h"

#include "core/QBTAppUtils.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/QBTWindowBase.h"
#include "ui/pages/home/HomeSubPages.h"
#include "ui/pages/settings/PrivacyPolicyDialog.h"
#include "ui/pages/settings/SendProblemReportDialog.h"
#include "ui/pages/settings/SettingsAboutPage.h"
#include "ui/pages/settings/SettingsPhonePage.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"

namespace {

// Indexed by Section, as is kSectionNames; a new section needs an entry in both, at the same
// position.
constexpr UINT kSectionTextIds[] = {3871, 3872, 3873};
constexpr const wchar_t* kSectionNames[] = {L"SettingsHost_Room_Button", L"SettingsHost_Phone_Button",
                                            L"SettingsHost_About_Button"};
constexpr DWORD kColumnColor = 0xFF0F2337;
constexpr DWORD kPageColor = 0xFF113754;
constexpr DWORD kChosenColor = 0xFF2A70A6;
constexpr DWORD kPushedColor = 0xFF17304A;
constexpr DWORD kTextColor = 0xFFFFFFFF;
// White with an alpha of 0xB3, 179 of 255, so about 70 percent opaque.
constexpr DWORD kSecondaryTextColor = 0xB3FFFFFF;

} // namespace

// Keeps the paint manager and callback because the sub pages are built later, in ShowSection, and
// need both.
SettingsRoomInfoHost::SettingsRoomInfoHost(DuiLib::CPaintManagerUI* paintManager,
                                           DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager), m_callback(callback)
{
    SetName(L"SettingsHost_Layout");
    SetBkColor(kPageColor);
    auto* column = new DuiLib::CVerticalLayoutUI();
    column->SetFixedWidth(kColumnWidth);
    column->SetBkColor(kColumnColor);
    column->SetInset(RECT{24, 32, 24, 32});
    column->SetChildPadding(16);
    // The buttons get their look here, but their font, text and click handler only in DoInit.
    for (int i = 0; i < SectionCount; ++i) {
        auto* button = new DuiLib::CButtonUI();
        button->SetName(kSectionNames[i]);
        button->SetFixedHeight(72);
        button->SetTextColor(kSecondaryTextColor);
        button->SetTextPadding(RECT{24, 0, 24, 0});
        button->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        button->SetBorderRound(SIZE{8, 8});
        button->SetPushedBkColor(kPushedColor);
        m_buttons[static_cast<size_t>(i)] = button;
        column->Add(button);
    }
    // The column is added before the container, which puts it on the left in this horizontal
    // layout.
    Add(column);
    m_container = new DuiLib::CHorizontalLayoutUI();
    m_container->SetName(L"SettingsHost_SubPage_Container");
    Add(m_container);
}

void SettingsRoomInfoHost::DoInit()
{
    for (int i = 0; i < SectionCount; ++i) {
        DuiLib::CButtonUI* button = m_buttons[static_cast<size_t>(i)];
        button->SetFont(24);
        button->SetText(QBTAppUtils::LoadStringFromRes(kSectionTextIds[i]));
        button->OnNotify += DuiLib::MakeDelegate(this, &SettingsRoomInfoHost::OnSectionNotify);
    }
    // Until this call no section is current and m_section is -1.
    ShowSection(SectionRoom);
}

bool SettingsRoomInfoHost::OnSectionNotify(void* param)
{
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    // Other notifications of the buttons arrive here too and are ignored. The null test must
    // precede the read of the type.
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    for (int i = 0; i < SectionCount; ++i)
        if (msg->pSender == m_buttons[static_cast<size_t>(i)])
            ShowSection(i);
    return true;
}

DuiLib::CControlUI* SettingsRoomInfoHost::GetSubPage(int section) const
{
    // Null has two meanings here: the section is out of range, or it has not been chosen yet.
    return section >= 0 && section < SectionCount ? m_pages[static_cast<size_t>(section)] : nullptr;
}

void SettingsRoomInfoHost::ShowSection(int section)
{
    if (section < 0 || section >= SectionCount || !m_container)
        return;
    // A reference to the slot, not a copy, so that assigning the new page below also stores it for
    // the next visit.
    DuiLib::CControlUI*& page = m_pages[static_cast<size_t>(section)];
    if (!page) {
        if (section == SectionRoom)
            page = new SettingsRoomInfoPage(m_paintManager, m_callback);
        else if (section == SectionPhone)
            page = new SettingsPhonePage(m_paintManager, m_callback);
        else
            page = new SettingsAboutPage(m_paintManager, m_callback);
        // Hidden before it joins, so that its first show is the one below.
        page->SetVisible(false);
        m_container->Add(page);
    }
    // Slots of sections not yet chosen are null and skipped. Choosing the current section again
    // hides nothing but still calls SetVisible(true), which makes the phone page, for one,
    // refresh.
    for (DuiLib::CControlUI* other : m_pages)
        if (other && other != page && other->IsVisible())
            other->SetVisible(false);
    // Must be set before MarkSection, which compares each button's index with it.
    m_section = section;
    page->SetVisible(true);
    MarkSection();
}

void SettingsRoomInfoHost::MarkSection()
{
    for (int i = 0; i < SectionCount; ++i) {
        DuiLib::CButtonUI* button = m_buttons[static_cast<size_t>(i)];
        const bool chosen = i == m_section;
        // Zero is fully transparent, so an unchosen button shows the column's colour.
        button->SetBkColor(chosen ? kChosenColor : 0);
        button->SetTextColor(chosen ? kTextColor : kSecondaryTextColor);
    }
}

// Builds no window or page itself; each lambda runs only when its entry is asked for. It therefore
// has to be called before the first such request.
void RegisterSettingsInfoPages()
{
    DialogFactory::RegisterWindowDialog(DialogSendProblemReport, [] {
        return std::unique_ptr<QBTWindowBase>(std::make_unique<SendProblemReportDialog>());
    });
    DialogFactory::RegisterWindowDialog(
        DialogPrivacyPolicy, [] { return std::unique_ptr<QBTWindowBase>(std::make_unique<PrivacyPolicyDialog>()); });
    RegisterHomeSubPage(HomeSubPage::Settings,
                        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner) {
                            return static_cast<DuiLib::CControlUI*>(new SettingsRoomInfoHost(paintManager, owner));
                        });
}
