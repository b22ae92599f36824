#pragma once

// The change-view dialog, hosted by the in-meeting page: speaker view, gallery view, and thumbnail
// view or content-only view as the meeting's layout mode offers, the current one drawn selected.
// With several share sources to choose from, the change-content button takes the place of gallery
// (thumbnail mode) or content only (content mode). A choice is sent to the room and the dialog
// closes at once; the new layout comes back later as an event. Closing gives the page's panel back.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

class ChangeViewDialog : public DuiLib::CContainerUI, public INotifcationHandler, public IHostedMeetingDialog {
public:
    static constexpr UINT kLayoutId = 148;
    static constexpr int kLayoutGallery = 1;
    static constexpr int kLayoutSpeaker = 2;
    static constexpr int kLayoutThumbnail = 3;
    static constexpr int kLayoutContentOnly = 4;

    ChangeViewDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~ChangeViewDialog() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void UpdateViewButtons() override;
    void UpdateShareSourceCount();

private:
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    bool OnBackgroundClicked(DuiLib::TNotifyUI* msg);
    void Close();

    DuiLib::CContainerUI* m_background = nullptr;
    DuiLib::CButtonUI* m_speakerButton = nullptr;
    DuiLib::CContainerUI* m_thumbnailLayout = nullptr;
    DuiLib::CButtonUI* m_thumbnailButton = nullptr;
    DuiLib::CContainerUI* m_galleryLayout = nullptr;
    DuiLib::CButtonUI* m_galleryButton = nullptr;
    DuiLib::CContainerUI* m_contentOnlyLayout = nullptr;
    DuiLib::CButtonUI* m_contentOnlyButton = nullptr;
    DuiLib::CLabelUI* m_speakerLabel = nullptr;
    DuiLib::CLabelUI* m_thumbnailLabel = nullptr;
    DuiLib::CLabelUI* m_galleryLabel = nullptr;
    DuiLib::CLabelUI* m_contentOnlyLabel = nullptr;
    DuiLib::CContainerUI* m_changeContentLayout = nullptr;
    DuiLib::CButtonUI* m_changeContentButton = nullptr;
    DuiLib::CLabelUI* m_changeContentLabel = nullptr;
    DuiLib::CControlUI* m_newShareBadge = nullptr;
    DuiLib::CLabelUI* m_shareSourceCount = nullptr;
};
