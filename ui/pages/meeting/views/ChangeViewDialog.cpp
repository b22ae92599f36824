/*
 * Turns the stored video-layout flags into the look of the view buttons, and a click on one of
 * them into a layout request. UpdateViewButtons chooses between two button sets by the meeting's
 * layout mode and draws exactly one view as current in each pass. A click does not redraw
 * anything: it sends the request and closes, and the next SetVisible(true) draws the buttons again
 * from the store. The ViewDisplayData notification touches just the share badge and the source
 * count. Hiding the dialog also enables the meeting page again, so closing has to go through
 * SetVisible.
 */
#include "ui/pages/meeting/views/ChangeViewDialog.h"

#include <string>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/meetings/MeetingLayoutHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/chat/ChatTexts.h"

namespace {

// The stored video-layout flags, in the store's order.
enum VideoFlag {
    // These values index videoLayoutOptions directly, so an entry added or moved in the middle
    // would shift every later flag onto the wrong slot.
    GalleryAvailable = 0,
    GalleryCurrent,
    ThumbnailCurrent,
    Flag3,
    // Slot 4, which InMeetingOptionsSpeakerView.cpp reads through its own kContentInSmall; the two
    // must stay equal.
    ContentInSmall,
    ContentOnlyAvailable,
    ContentOnlyCurrent,
    SpeakerAvailable,
    SwapAllowed
};

// A button's picture file names for its two states; Draw chooses one by whether the view is
// current.
struct ViewPictures {
    const wchar_t* normal;
    const wchar_t* current;
};

constexpr ViewPictures kSpeaker{L"speaker_view.png", L"speaker_view_selected.png"};
constexpr ViewPictures kThumbnail{L"thumbnail_view.png", L"thumbnail_view_selected.png"};
constexpr ViewPictures kGallery{L"gallery_view.png", L"gallery_view_selected.png"};
constexpr ViewPictures kContentOnly{L"contentLayoutView.png", L"contentLayoutViewSelected.png"};

// One view button: its picture for the state, enabled or not, focused when current; a reader
// hears the current one pressed.
void Draw(DuiLib::CButtonUI* button, const ViewPictures& pictures, bool current, bool enabled)
{
    if (!button)
        return;
    page_kit::ShowChosen(button, current);
    const std::wstring picture = chat_ui::Picture(current ? pictures.current : pictures.normal);
    button->SetNormalImage(picture);
    // The pressed look is the same picture drawn at about half opacity, 128 of 255, so no third
    // picture file is needed.
    button->SetPushedImage(picture + L" fade='128'");
    button->SetEnabled(enabled);
    // One button is current in a pass, so the order of the Draw calls does not decide where the
    // focus goes.
    if (current)
        button->SetFocus();
}

} // namespace

ChangeViewDialog::ChangeViewDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"ChangeViewDialog");
    chat_ui::BuildLayout(kLayoutId, callback, paintManager, this, "ChangeViewDialog");
    RegisterNotifications();
}

ChangeViewDialog::~ChangeViewDialog()
{
    // The registration made in the constructor refers to this object, so it has to end before the
    // object is gone.
    chat_ui::Unregister(this);
}

void ChangeViewDialog::RegisterNotifications()
{
    chat_ui::RegisterFor(this, {QBTNotificationId::ViewDisplayData});
}

void ChangeViewDialog::OnNotification(QBTNotificationId id, int, int)
{
    // The view buttons are left alone here; they follow the flags when UpdateViewButtons runs, for
    // instance on the next opening.
    if (id == QBTNotificationId::ViewDisplayData)
        UpdateShareSourceCount();
}

void ChangeViewDialog::DoInit()
{
    m_background = page_kit::Find<DuiLib::CContainerUI>(this, L"Background_Layout");
    m_speakerButton = page_kit::Find<DuiLib::CButtonUI>(this, L"SpeakerVideo_Button");
    m_thumbnailLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ThumbnailVideo_Layout");
    m_thumbnailButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ThumbnailVideo_Button");
    m_galleryLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"GalleryVideo_Layout");
    m_galleryButton = page_kit::Find<DuiLib::CButtonUI>(this, L"GalleryVideo_Button");
    m_contentOnlyLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ContentOnlyVideo_Layout");
    m_contentOnlyButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ContentOnlyVideo_Button");
    m_speakerLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"SpeakerVideo_Label");
    m_thumbnailLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"ThumbnailVideo_Label");
    m_galleryLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"GalleryVideo_Label");
    m_contentOnlyLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"ContentOnlyVideo_Label");
    m_changeContentLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChangeContentVideo_Layout");
    m_changeContentButton = page_kit::Find<DuiLib::CButtonUI>(this, L"ChangeContentVideo_Button");
    m_changeContentLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"ChangeContentVideo_Label");
    m_newShareBadge = FindSubControl(L"ChangeContentVideo_NewShare");
    m_shareSourceCount = page_kit::Find<DuiLib::CLabelUI>(this, L"ChangeContentVideo_ShareSourceCnt");

    if (m_background) {
        m_background->OnNotify += DuiLib::MakeDelegate(this, &ChangeViewDialog::OnBackgroundClicked);
        // A tap beside the choice closes it; the choice covers the area's middle, so no key lands
        // there (a reader would be sent back at once): Tab goes round the view buttons.
        m_background->SetKeyboardEnabled(false);
    }
    // All five buttons share one handler, which tells them apart by the sender. A button that the
    // layout lacks is null and is skipped.
    for (DuiLib::CButtonUI* button :
         {m_speakerButton, m_thumbnailButton, m_galleryButton, m_contentOnlyButton, m_changeContentButton}) {
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &ChangeViewDialog::OnButtonClicked);
    }
    chat_ui::SetAccNameOf(m_background, str::kBack);
    chat_ui::SetAccNameOf(m_speakerButton, str::kSpeakerView);
    chat_ui::SetAccNameOf(m_thumbnailButton, str::kThumbnailView);
    chat_ui::SetAccNameOf(m_galleryButton, str::kGalleryView);
    chat_ui::SetAccNameOf(m_contentOnlyButton, str::kContentOnly);
    chat_ui::SetAccNameOf(m_changeContentButton, str::kChangeContent);
    chat_ui::SetTextOf(FindSubControl(L"ChangeView_Title"), str::kChangeView);
    chat_ui::SetTextOf(m_speakerLabel, str::kSpeakerView);
    chat_ui::SetTextOf(m_thumbnailLabel, str::kThumbnailView);
    chat_ui::SetTextOf(m_galleryLabel, str::kGalleryView);
    chat_ui::SetTextOf(m_contentOnlyLabel, str::kContentOnly);
    chat_ui::SetTextOf(m_changeContentLabel, str::kChangeContent);
    // Comes last because it draws through the pointers found above; Draw skips the ones that are
    // null.
    UpdateViewButtons();
}

void ChangeViewDialog::SetVisible(bool visible)
{
    if (visible) {
        // The flags may have changed while the dialog was hidden, so the buttons are redrawn
        // before it appears.
        UpdateViewButtons();
        DuiLib::CContainerUI::SetVisible(true);
        if (m_speakerButton)
            m_speakerButton->SetFocus();
        return;
    }
    // Part of hiding itself, so the page is enabled again whether Close or an outside caller hides
    // the dialog.
    PageController::GetInstance()->SetMeetingPageEnabled(true);
    DuiLib::CContainerUI::SetVisible(false);
}

void ChangeViewDialog::Close()
{
    SetVisible(false);
}

void ChangeViewDialog::UpdateViewButtons()
{
    // One copy serves the whole pass, so all the buttons are drawn from the same set of flags.
    const VideoLayoutOptions v = QBTAppData::GetInstance()->videoLayoutOptions;
    MeetingLayoutHelper* layout = MeetingLayoutHelper::GetInstance();
    const bool shareChoice = layout->HasShareContent();
    const bool speakerAvailable = v[SpeakerAvailable] != 0;
    // With this flag set the choice is speaker, thumbnail and gallery; without it, content only
    // stands in for thumbnail.
    if (layout->IsLayoutOptionFirstFlagSet()) {
        // Gallery is tested first and wins if the thumbnail flag is set as well. The current view
        // is drawn enabled without asking its availability flag; only the views that are not
        // current depend on one.
        if (v[GalleryCurrent] != 0) {
            Draw(m_thumbnailButton, kThumbnail, false, true);
            Draw(m_speakerButton, kSpeaker, false, speakerAvailable);
            Draw(m_galleryButton, kGallery, true, true);
        } else {
            Draw(m_galleryButton, kGallery, false, v[GalleryAvailable] != 0);
            if (v[ThumbnailCurrent] != 0) {
                Draw(m_speakerButton, kSpeaker, false, speakerAvailable);
                Draw(m_thumbnailButton, kThumbnail, true, true);
            } else {
                // Neither gallery nor thumbnail is current, so speaker view is taken as the
                // current one. It is then enabled even if SpeakerAvailable is 0, while thumbnail
                // stays open to choice.
                Draw(m_thumbnailButton, kThumbnail, false, true);
                Draw(m_speakerButton, kSpeaker, true, true);
            }
        }
        chat_ui::SetVisibleIf(m_thumbnailLayout, true);
        chat_ui::SetVisibleIf(m_contentOnlyLayout, false);
        // Gallery and the change-content button exclude each other: shared content to choose from
        // hides the first and shows the second.
        chat_ui::SetVisibleIf(m_galleryLayout, !shareChoice);
        chat_ui::SetVisibleIf(m_changeContentLayout, shareChoice);
    } else {
        const bool contentOnlyAvailable = v[ContentOnlyAvailable] != 0;
        if (v[GalleryCurrent] != 0) {
            Draw(m_speakerButton, kSpeaker, false, speakerAvailable);
            Draw(m_contentOnlyButton, kContentOnly, false, contentOnlyAvailable);
            Draw(m_galleryButton, kGallery, true, true);
        } else {
            Draw(m_galleryButton, kGallery, false, v[GalleryAvailable] != 0);
            // The same order of tests as in the thumbnail branch: gallery first, then content
            // only, and speaker view when neither flag is set.
            if (v[ContentOnlyCurrent] != 0) {
                Draw(m_speakerButton, kSpeaker, false, speakerAvailable);
                Draw(m_contentOnlyButton, kContentOnly, true, true);
            } else {
                Draw(m_contentOnlyButton, kContentOnly, false, contentOnlyAvailable);
                Draw(m_speakerButton, kSpeaker, true, true);
            }
        }
        chat_ui::SetVisibleIf(m_thumbnailLayout, false);
        chat_ui::SetVisibleIf(m_contentOnlyLayout, !shareChoice);
        chat_ui::SetVisibleIf(m_changeContentLayout, shareChoice);
    }
    UpdateShareSourceCount();
}

// Kept apart from UpdateViewButtons so that a share event can refresh the badge and the number
// without moving the focus, which Draw would do. An empty source list shows as 0.
void ChangeViewDialog::UpdateShareSourceCount()
{
    QBTAppData* store = QBTAppData::GetInstance();
    chat_ui::SetVisibleIf(m_newShareBadge, store->HasNewShareContent());
    if (m_shareSourceCount)
        m_shareSourceCount->SetText(std::to_wstring(store->GetShareSourceList().size()));
}

bool ChangeViewDialog::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    const VideoLayoutOptions v = QBTAppData::GetInstance()->videoLayoutOptions;
    // Without a service the request is dropped, yet the dialog still closes. The ids sent are the
    // kLayout constants, not VideoFlag slots: a click on gallery sends 1, while its availability
    // is read from slot 0.
    auto send = [service](int layout) {
        if (service)
            service->SetVideoLayout(layout);
    };
    if (sender == m_speakerButton) {
        send(kLayoutSpeaker);
    } else if (sender == m_thumbnailButton) {
        send(kLayoutThumbnail);
    } else if (sender == m_galleryButton) {
        // Draw disables the button of an unavailable view, but the flags may have changed since
        // the last drawing, so they are read again at the click. If gallery is gone by then,
        // nothing is sent and the dialog just closes.
        if (v[GalleryAvailable] != 0)
            send(kLayoutGallery);
    } else if (sender == m_contentOnlyButton) {
        if (v[ContentOnlyAvailable] != 0)
            send(kLayoutContentOnly);
    } else if (sender == m_changeContentButton) {
        // The shared content may have ended since the button was drawn; then no display choice
        // opens, but the steps below still run.
        if (MeetingLayoutHelper::GetInstance()->HasShareContent())
            DialogFactory::GetInstance()->ShowDialog(DialogType::SelectDisplay, {.force = true}, {});
        Close();
        QBTAppData::GetInstance()->SetBoolValue(true, QBTKeyConstants::Key_NewShareContentCheckFlag);
        CNotificationCenter::GetInstance()->PostNotification(QBTNotificationId::ViewChangeRequested, 0, 0);
        // Close has already run on this path, so it must not reach the one at the end.
        return true;
    } else {
        // A sender that is none of the five buttons leaves the dialog open.
        return true;
    }
    Close();
    return true;
}

bool ChangeViewDialog::OnBackgroundClicked(DuiLib::TNotifyUI* msg)
{
    if (msg && msg->sType == DuiLib::DUI_MSGTYPE_CLICK && msg->pSender == m_background)
        Close();
    return true;
}
