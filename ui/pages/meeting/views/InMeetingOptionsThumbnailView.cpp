/*
 * Turns the layout state kept in QBTAppData into the preview picture, the tiles, the page buttons
 * and the swap control. Showing the dialog refreshes everything first and then listens for layout
 * notifications; hiding it stops the listening. Each notification redraws the parts its data
 * feeds, and CheckApplicable can end a refresh early by hiding the dialog. Apart from the close
 * button, a click just sends a request to the service or controller, so the controls change when
 * new state is reported.
 */
#include "ui/pages/meeting/views/InMeetingOptionsThumbnailView.h"

#include <string>

#include "bsx/Logging.h"
#include "clock/Clock.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/meetings/MeetingLayoutHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/chat/ChatTexts.h"

namespace {

// Indexes into QBTAppData::videoLayoutOptions, where a nonzero entry means that the option holds.
constexpr int kGalleryCurrent = 1;
constexpr int kThumbnailCurrent = 2;
constexpr int kInMeetingOptionsThumbnailViewContentInSmall = 4;
// Has to match the size of m_tiles, since the loops index that array up to kTiles - 1.
constexpr int kTiles = 8;

} // namespace

InMeetingOptionsThumbnailView::InMeetingOptionsThumbnailView(DuiLib::CPaintManagerUI* paintManager,
                                                             DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"InMeetingOptionsThumbnailView");
    chat_ui::BuildLayout(kLayoutId, callback, paintManager, this, "InMeetingOptionsThumbnailView");
    RegisterNotifications();
}

InMeetingOptionsThumbnailView::~InMeetingOptionsThumbnailView()
{
    // The registration was made with this object's pointer, so it has to end before the object
    // does.
    chat_ui::Unregister(this);
}

void InMeetingOptionsThumbnailView::RegisterNotifications()
{
    chat_ui::RegisterFor(this, {QBTNotificationId::LayoutStatusReset, QBTNotificationId::VideoLayoutUpdated,
                                QBTNotificationId::LayoutStatus, QBTNotificationId::MeetingSharingStatus});
}

void InMeetingOptionsThumbnailView::DoInit()
{
    m_closeButton = page_kit::Find<DuiLib::CButtonUI>(this, L"Close_Button");
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"Title_Lable");
    m_prompt = page_kit::Find<DuiLib::CLabelUI>(this, L"Thumbnail_Prompt_Label");
    m_pageUp = page_kit::Find<DuiLib::CButtonUI>(this, L"ThumbnailPageUp_Button");
    m_pageDown = page_kit::Find<DuiLib::CButtonUI>(this, L"ThumbnailPageDown_Button");
    m_swapButton = page_kit::Find<DuiLib::CButtonUI>(this, L"Swap_Content_Button");
    m_swapLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"Swap_Content_Label");
    m_largePicture = FindSubControl(L"Thumbnail_Maxshare_Content_Icon_Label");
    // Layout names count from 1 and the array from 0: Thumbnail_Min_Video1_Label goes to
    // m_tiles[0] and Thumbnail_Min_Video8_Label to m_tiles[7].
    for (int i = 0; i < kTiles; ++i)
        m_tiles[size_t(i)] = FindSubControl(L"Thumbnail_Min_Video" + std::to_wstring(i + 1) + L"_Label");
    for (DuiLib::CButtonUI* button : {m_closeButton, m_pageUp, m_pageDown, m_swapButton}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &InMeetingOptionsThumbnailView::OnButtonClicked);
    }
    chat_ui::SetAccNameOf(m_closeButton, str::kClose);
    chat_ui::SetTextOf(m_title, str::kThumbnailViewOptions);
    chat_ui::SetTextOf(m_prompt, str::kTurnThePagesOfTheVideo);
    chat_ui::SetAccNameOf(m_pageUp, str::kPreviousPage);
    chat_ui::SetAccNameOf(m_pageDown, str::kNextPage);
    chat_ui::SetAccNameOf(m_swapButton, str::kSwapContentAndVideo);
    chat_ui::SetTextOf(m_swapLabel, str::kSwapContentAndVideo);
    // This can already hide the dialog and enable the meeting page's panel, as CheckApplicable
    // goes through SetVisible(false).
    Refresh();
}

void InMeetingOptionsThumbnailView::SetVisible(bool visible)
{
    if (visible) {
        Refresh();
        // The refresh found the options no longer apply: the dialog stays closed.
        if (!CheckApplicable())
            return;
        // A hide drops the registration, so a later show has to restore it or the dialog would
        // miss the layout events.
        EnsureRegistered();
        DuiLib::CContainerUI::SetVisible(true);
        if (m_closeButton)
            m_closeButton->SetFocus();
        return;
    }
    // This part has to bear repeated calls: a show that finds the options not applicable comes
    // here twice, once from Refresh and once from the check after it.
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    DuiLib::CContainerUI::SetVisible(false);
    // However the dialog goes (its close button, the options no longer applying, the page hiding
    // its dialogs), the panel under it is given back.
    PageController::GetInstance()->SetMeetingPageEnabled(true);
}

bool InMeetingOptionsThumbnailView::CheckApplicable()
{
    MeetingLayoutHelper* layout = MeetingLayoutHelper::GetInstance();
    if (layout->IsLayoutOptionFirstFlagSet() && layout->CanChangeLayout())
        return true;
    // Takes the full hiding path, with its unregistering and its release of the panel. The hiding
    // branch of SetVisible makes no check itself, so this cannot recurse further. After a false
    // result callers return without touching the controls.
    SetVisible(false);
    return false;
}

void InMeetingOptionsThumbnailView::Refresh()
{
    if (!CheckApplicable())
        return;
    UpdateSwapVisibility();
    RefreshPreview();
    // Paging from the options goes first so that the layout's answer, set right after it, is the
    // one that stands. The layout step also stamps the time from which the quiet period is
    // measured.
    UpdatePagingFromOptions();
    UpdatePagingFromLayout();
}

void InMeetingOptionsThumbnailView::OnNotification(QBTNotificationId id, int, int)
{
    switch (id) {
    // The sharing state feeds the preview alone and is handled without the applicability check
    // that the layout events make.
    case QBTNotificationId::MeetingSharingStatus:
        RefreshPreview();
        break;
    case QBTNotificationId::VideoLayoutUpdated:
        if (!CheckApplicable())
            return;
        UpdatePagingFromLayout();
        UpdateSwapVisibility();
        break;
    case QBTNotificationId::LayoutStatus:
        if (!CheckApplicable())
            return;
        RefreshPreview();
        UpdateSwapVisibility();
        break;
    case QBTNotificationId::LayoutStatusReset:
        if (!CheckApplicable())
            return;
        UpdatePagingFromOptions();
        UpdateSwapVisibility();
        break;
    default:
        break;
    }
}

void InMeetingOptionsThumbnailView::UpdateSwapVisibility()
{
    chat_ui::ShowSwapWhenAllowed(m_swapButton, m_swapLabel);
}

// Draws one of two arrangements. With the content in small, the first tile is the shared content
// and value3 counts the tiles after it; otherwise value3 counts all the tiles.
void InMeetingOptionsThumbnailView::RefreshPreview()
{
    QBTAppData* store = QBTAppData::GetInstance();
    const int n = store->layoutStatus.value3;
    auto setPicture = [](DuiLib::CControlUI* control, const wchar_t* picture) {
        if (control)
            control->SetBkImage(chat_ui::Picture(picture));
    };
    auto setLarge = [this, &setPicture](const wchar_t* picture, int width) {
        setPicture(m_largePicture, picture);
        if (m_largePicture) {
            // Height is the same for both pictures and only the width differs: 114 for shared
            // content, 90 for video.
            m_largePicture->SetFixedWidth(width);
            m_largePicture->SetFixedHeight(114);
        }
    };
    if (store->videoLayoutOptions[kInMeetingOptionsThumbnailViewContentInSmall] != 0) {
        setLarge(L"thumbnailMaxVideo.png", 90);
        setPicture(m_tiles[0], L"thumbnailMinShareContent.png");
        chat_ui::SetVisibleIf(m_tiles[0], true);
        // With n = 3, tiles 2 to 4 show beside the content tile; n = 7 fills all eight. For n
        // outside 0 to 7 the tiles after the first keep their earlier visibility.
        if (n >= 0 && n <= 7) {
            for (int i = 2; i <= kTiles; ++i)
                chat_ui::SetVisibleIf(m_tiles[size_t(i - 1)], i <= n + 1);
        }
        return;
    }
    if (MeetingLayoutHelper::GetInstance()->IsThumbnailLayoutStyle())
        setLarge(L"thumbnailMaxShareContent.png", 114);
    else
        setLarge(L"thumbnailMaxVideo.png", 90);
    setPicture(m_tiles[0], L"thumbnailMinVideo.png");
    chat_ui::SetVisibleIf(m_tiles[0], true);
    // With n = 3, tiles 1 to 3 show; n = 0 hides even the first tile that was just shown. For n
    // outside 0 to 8 the first tile stays visible and the others are left as they were.
    if (n >= 0 && n <= kTiles) {
        for (int i = 1; i <= kTiles; ++i)
            chat_ui::SetVisibleIf(m_tiles[size_t(i - 1)], i <= n);
    }
}

void InMeetingOptionsThumbnailView::ShowPaging(bool show)
{
    chat_ui::SetVisibleIf(m_pageUp, show);
    chat_ui::SetVisibleIf(m_pageDown, show);
    chat_ui::SetVisibleIf(m_prompt, show);
}

// Sets the page buttons from the current layout and records in m_pagingTarget what a click will
// page: 0 for the gallery, 1 for the thumbnail strip. The gallery wins if both options are set.
void InMeetingOptionsThumbnailView::UpdatePagingFromLayout()
{
    m_lastPagingUpdate = qbt::Clock::NowMs();
    m_pagedFromLayout = true;
    QBTAppData* store = QBTAppData::GetInstance();
    const bool galleryCurrent = store->videoLayoutOptions[kGalleryCurrent] != 0;
    const bool thumbnailCurrent = store->videoLayoutOptions[kThumbnailCurrent] != 0;
    // Being on the first and the last page at once means there is nothing to page. These defaults
    // stay when neither layout is current or flag1 is unset, and the buttons then hide.
    bool first = true;
    bool last = true;
    if (galleryCurrent) {
        first = store->layoutExtra.flag0;
        last = store->layoutExtra.flag1;
        m_pagingTarget = 0;
    } else if (thumbnailCurrent) {
        if (store->layoutStatus.flag1) {
            first = store->layoutStatus.flag2;
            last = store->layoutStatus.flag3;
            m_pagingTarget = 1;
        }
    }
    // On the first of several pages, first is true and last is false, so both buttons show with
    // page up disabled. Without the thumbnail option they hide whatever the gallery flags say.
    const bool show = thumbnailCurrent && !(first && last);
    ShowPaging(show);
    if (show) {
        chat_ui::SetEnabledIf(m_pageUp, !first);
        chat_ui::SetEnabledIf(m_pageDown, !last);
    }
}

void InMeetingOptionsThumbnailView::UpdatePagingFromOptions()
{
    // With the 50 ms limit, an update 50 ms after the layout's is dropped and one after 51 ms is
    // taken. m_pagedFromLayout is needed because the initial time of 0 is no real update.
    if (m_pagedFromLayout && qbt::Clock::NowMs() - m_lastPagingUpdate <= kPagingQuietMs)
        return;
    const LayoutOptionsInfo& options = QBTAppData::GetInstance()->layoutStatus;
    if (options.flag2 && options.flag3) {
        ShowPaging(false);
        return;
    }
    ShowPaging(true);
    chat_ui::SetEnabledIf(m_pageUp, !options.flag2);
    chat_ui::SetEnabledIf(m_pageDown, !options.flag3);
}

bool InMeetingOptionsThumbnailView::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    if (sender == m_closeButton) {
        SetVisible(false);
    } else if (sender == m_pageUp) {
        // The first argument is the direction, 0 for back and 1 for forward; the second is true
        // for the thumbnail strip and false for the gallery.
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->ChangeGalleryPage(0, m_pagingTarget != 0);
    } else if (sender == m_pageDown) {
        QBTController::GetInstance()->ChangeGalleryPage(1, m_pagingTarget != 0);
    } else if (sender == m_swapButton) {
        // Asks for the opposite of the stored state: an entry of 0 sends true. The preview is not
        // redrawn here.
        if (IQBTAppService* service = QBTController::GetInstance()->GetService())
            service->SetContentVideoSwapped(
                QBTAppData::GetInstance()->videoLayoutOptions[kInMeetingOptionsThumbnailViewContentInSmall] == 0);
    }
    return true;
}
