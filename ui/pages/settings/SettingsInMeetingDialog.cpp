/*
 * Shows the settings inside a meeting as a card with one sub page at a time. A constant table,
 * indexed by sub page number, says how each page is titled, built and told its width. ShowSubPage
 * is the centre: it builds a page on first use, hands over the width, hides the others, updates
 * the title bar, then shows the page and moves the focus. Built pages stay in m_subPages and are
 * reused. DoInit has to find the container first, as ShowSubPage does nothing without it.
 */
#include "ui/pages/settings/SettingsInMeetingDialog.h"

#include <iterator>
#include <type_traits>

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
#include "ui/pages/settings/SettingsRows.h"
#include "ui/pages/settings/SettingsSpeakerPage.h"

namespace {

constexpr int kSettingsInMeetingDialogWorkModePanel = 2;

// The three build templates share one signature so that their addresses fit the same table column;
// parameters a page has no use for are left unnamed.
template <typename Page>
DuiLib::CControlUI* SettingsInMeetingBuild(SettingsInMeetingDialog&, DuiLib::CPaintManagerUI* paintManager,
                                           DuiLib::IDialogBuilderCallback* callback)
{
    return new Page(paintManager, callback);
}

template <typename Page>
DuiLib::CControlUI* SettingsInMeetingBuildAlone(SettingsInMeetingDialog&, DuiLib::CPaintManagerUI*,
                                                DuiLib::IDialogBuilderCallback*)
{
    return new Page();
}

// A main page leads to the others, so it knows the dialog.
template <typename Page>
DuiLib::CControlUI* SettingsInMeetingBuildOwned(SettingsInMeetingDialog& dialog, DuiLib::CPaintManagerUI* paintManager,
                                                DuiLib::IDialogBuilderCallback* callback)
{
    Page* page = nullptr;
    // The branch not taken is never compiled for that Page. A plain if would demand both
    // constructors from each main page.
    if constexpr (std::is_default_constructible_v<Page>)
        page = new Page();
    else
        page = new Page(paintManager, callback);
    // Set before the page is handed back, so it knows its dialog before it is added or shown.
    page->SetOwnerDialog(&dialog);
    return page;
}

template <typename Page>
void SettingsInMeetingHostWidth(DuiLib::CControlUI* page, int width)
{
    // SetHostWidth is called on the concrete page class, and the cast to it is unchecked. The Page
    // here must therefore be the type that the build function in the same table row creates.
    static_cast<Page*>(page)->SetHostWidth(width);
}

// The sub pages, one line each, in the order of SubPage: the title (a string id, or a fixed text
// where the id is 0), how the page is built, and how it is told the card's width (none where it
// fits itself).
struct SettingsInMeetingSubPageRow {
    SettingsInMeetingDialog::SubPage number;
    UINT title;
    // Read only when title is 0, and must not be null then, because a string is constructed from
    // it.
    const wchar_t* fixedTitle;
    DuiLib::CControlUI* (*build)(SettingsInMeetingDialog&, DuiLib::CPaintManagerUI*, DuiLib::IDialogBuilderCallback*);
    void (*hostWidth)(DuiLib::CControlUI*, int);
};
constexpr SettingsInMeetingSubPageRow kSettingsInMeetingSubPages[] = {
    {SettingsInMeetingDialog::InMeetingMain, str::kSettings, nullptr,
     &SettingsInMeetingBuildOwned<SettingsInMeetingMainPage>, nullptr},
    {SettingsInMeetingDialog::Microphone, str::kMicrophone, nullptr, &SettingsInMeetingBuild<SettingsMicrophonePage>,
     &SettingsInMeetingHostWidth<SettingsMicrophonePage>},
    {SettingsInMeetingDialog::Speaker, str::kSpeaker, nullptr, &SettingsInMeetingBuild<SettingsSpeakerPage>,
     &SettingsInMeetingHostWidth<SettingsSpeakerPage>},
    {SettingsInMeetingDialog::Camera, str::kCamera, nullptr, &SettingsInMeetingBuild<SettingsCameraPage>,
     &SettingsInMeetingHostWidth<SettingsCameraPage>},
    // The same in every language: the room names its profiles so.
    {SettingsInMeetingDialog::RoomProfiles, 0, L"Device Profile",
     &SettingsInMeetingBuildAlone<SettingsRoomProfilesPage>, &SettingsInMeetingHostWidth<SettingsRoomProfilesPage>},
    {SettingsInMeetingDialog::PanelMain, str::kSettings, nullptr, &SettingsInMeetingBuildOwned<QBVSettingsMainPage>,
     nullptr},
    {SettingsInMeetingDialog::PanelRoomInfo, 0, L"", &SettingsInMeetingBuild<QBVSettingsRoomInfoPage>, nullptr},
    {SettingsInMeetingDialog::PanelAbout, 0, L"", &SettingsInMeetingBuild<QBVSettingsAboutPage>, nullptr},
};
// A sub page added to the enum without a table row stops the build here instead of reading past
// the table's end.
static_assert(std::size(kSettingsInMeetingSubPages) == SettingsInMeetingDialog::SubPageCount,
              "a row for every sub page");

// The table is indexed by number, not searched. Two swapped rows would pass the size check above
// and still open the wrong page.
static_assert(settings::RowsInIdOrder(kSettingsInMeetingSubPages, &SettingsInMeetingSubPageRow::number),
              "the sub pages stand in the order of SubPage");

Bsx::CStringT SettingsInMeetingDialogTitleOf(int number)
{
    // There is no range check here; UpdateTitle makes it before calling.
    const SettingsInMeetingSubPageRow& row = kSettingsInMeetingSubPages[number];
    return row.title != 0 ? LoadStringFromRes(row.title) : Bsx::CStringT(row.fixedTitle);
}

} // namespace

SettingsInMeetingDialog::SettingsInMeetingDialog()
{
    SetName(L"SettingsInMeetingDialog");
    // The main window must exist before the dialog is made: its paint manager and the window
    // itself, as builder callback, are kept for building the sub pages later.
    MainWindow* window = MainWindow::GetInstance();
    m_paintManager = window->GetPaintManager();
    m_callback = window;
    // A failed build is only logged. The lookups in DoInit then have no layout to search, which
    // the null tests throughout the class allow for.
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
    DuiLib::OnClick(m_backRow, this, &SettingsInMeetingDialog::ShowMainPage);
    DuiLib::OnClick(m_returnButton, this, &SettingsInMeetingDialog::ShowMainPage);
    // Goes through the dialog's own SetVisible, so closing with Done also enables the meeting page
    // again.
    DuiLib::OnClick(m_doneButton, this, [this] { SetVisible(false); });
    if (m_doneButton) {
        m_doneButton->SetText(LoadStringFromRes(str::kDone));
        m_doneButton->SetAccessibleName(LoadStringFromRes(str::kDone));
    }
    if (m_title)
        m_title->SetText(LoadStringFromRes(str::kSettings));
}

void SettingsInMeetingDialog::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible) {
        // Done on each hide, even if the dialog was hidden already, so the meeting page is not
        // left disabled behind a closed dialog.
        PageController::GetInstance()->SetMeetingPageEnabled(true);
        return;
    }
    // Each show starts from the main page, whichever sub page was open when the dialog was last
    // closed.
    ShowMainPage();
    SetFocus();
    if (m_title)
        m_title->SetFocus();
}

void SettingsInMeetingDialog::ShowMainPage()
{
    // Work mode 2 opens the panel's main page; any other mode opens the in-meeting one.
    ShowSubPage(QBTAppData::GetInstance()->GetWorkMode() == kSettingsInMeetingDialogWorkModePanel ? PanelMain
                                                                                                  : InMeetingMain);
}

DuiLib::CControlUI* SettingsInMeetingDialog::GetSubPage(int number) const
{
    // A null result means either a number out of range or a page that has not been built yet.
    return number >= 0 && number < SubPageCount ? m_subPages[static_cast<size_t>(number)] : nullptr;
}

DuiLib::CControlUI* SettingsInMeetingDialog::CreateSubPage(int number)
{
    if (number < 0 || number >= SubPageCount)
        return nullptr;
    return kSettingsInMeetingSubPages[static_cast<size_t>(number)].build(*this, m_paintManager, m_callback);
}

void SettingsInMeetingDialog::HandOverWidth(int number, DuiLib::CControlUI* page) const
{
    if (!m_rootLayout || number < 0 || number >= SubPageCount)
        return;
    const auto hostWidth = kSettingsInMeetingSubPages[static_cast<size_t>(number)].hostWidth;
    if (!hostWidth)
        return;
    // The rectangle is empty until the first layout pass, and then the fixed width from the layout
    // stands in. Otherwise pixels are converted back: at a scale of 150%, 900 pixels become 600
    // units.
    const RECT rc = m_rootLayout->GetPos();
    // Host widths are layout units, the rectangle pixels.
    const int width = rc.right > rc.left ? m_rootLayout->Unscaled(static_cast<int>(rc.right - rc.left))
                                         : m_rootLayout->GetFixedWidth();
    hostWidth(page, width);
}

void SettingsInMeetingDialog::ShowSubPage(int number)
{
    if (!m_subPageContainer || number < 0 || number >= SubPageCount)
        return;
    m_currentSubPage = number;
    // A reference to the slot, so the assignment below stores the new page in m_subPages for later
    // shows.
    DuiLib::CControlUI*& page = m_subPages[static_cast<size_t>(number)];
    if (!page) {
        page = CreateSubPage(number);
        // The slot stays null after a failed build, so the next request for this page tries again.
        if (!page)
            return;
        // Added hidden, so that its first show below is a real change of visibility.
        page->SetVisible(false);
        // The DuiLib container takes the page into its tree and destroys it with its other
        // children; m_subPages only points to it.
        m_subPageContainer->Add(page);
    }
    // Repeated on each show and ahead of SetVisible(true), so a page built earlier also gets the
    // card's present width before it lays itself out.
    HandOverWidth(number, page);
    // The other pages are hidden before the new one is shown, so two are never visible together.
    // Pages already hidden are skipped and get no needless visibility call.
    for (DuiLib::CControlUI* other : m_subPages) {
        if (other && other != page && other->IsOwnVisible())
            other->SetVisible(false);
    }
    // Has to come before the focus moves below, as it is what enables the back row on a page that
    // can go back.
    UpdateTitle();
    page->SetVisible(true);
    if (IsMainSubPage(number)) {
        if (m_title)
            m_title->SetFocus();
    } else if (m_backRow) {
        // On a page below the main one the focus starts on the way back; on a main page, where the
        // back row is disabled, it goes to the title.
        m_backRow->SetFocus();
    }
}

int SettingsInMeetingDialog::MeasureReturnText(const Bsx::CStringT& text) const
{
    if (!m_returnButton || !m_paintManager)
        return 0;
    const DuiLib::TFontInfo& font = m_paintManager->GetFont(m_returnButton->GetFont());
    // DT_CALCRECT asks for the size of the text without drawing it; the button's own font and
    // style make the result match what it will show.
    const UINT style = m_returnButton->GetTextStyle() | DT_CALCRECT;
    return static_cast<int>(DuiLib::CRenderEngine::MeasureText(text, font, style, 0, 1.0).cx);
}

void SettingsInMeetingDialog::UpdateTitle()
{
    if (m_currentSubPage < 0 || m_currentSubPage >= SubPageCount)
        return;
    const bool main = IsMainSubPage(m_currentSubPage);
    // The back controls and Done exclude each other: a main page can only be closed, any other
    // page only left towards the main one.
    if (m_backImage)
        m_backImage->SetVisible(!main);
    if (m_returnButton)
        m_returnButton->SetVisible(!main);
    if (m_doneButton)
        m_doneButton->SetVisible(main);
    if (m_title)
        m_title->SetText(SettingsInMeetingDialogTitleOf(m_currentSubPage));
    if (main) {
        // Hiding the image and the button leaves the row itself in place, so it is disabled to
        // keep a click there from calling ShowMainPage.
        if (m_backRow)
            m_backRow->SetEnabled(false);
        return;
    }
    // The button names the page it leads to, not the one on screen.
    const Bsx::CStringT back = LoadStringFromRes(str::kSettings);
    if (m_returnButton)
        m_returnButton->SetText(back);
    if (!m_backRow)
        return;
    m_backRow->SetAccessibleName(back);
    // Sized to the translated text. If the text cannot be measured the width falls to
    // kBackRowExtraWidth alone.
    m_backRow->SetFixedWidth(MeasureReturnText(back) + kBackRowExtraWidth);
    m_backRow->SetEnabled(true);
}

void RegisterSettingsInMeetingDialog()
{
    // The paint manager passed in is not needed, because the constructor takes the main window's.
    RegisterHostedMeetingDialog(HostedDialogKind::Settings, [](DuiLib::CPaintManagerUI*) -> DuiLib::CControlUI* {
        return new SettingsInMeetingDialog();
    });
}
