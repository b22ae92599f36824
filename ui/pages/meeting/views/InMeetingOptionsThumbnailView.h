#pragma once

// Thumbnail view's options, hosted by the in-meeting page: a schematic preview (one large picture
// and up to eight mini tiles), page buttons that move the tile strip (or the gallery) by a page,
// and the swap of shared content and video. It listens to the layout events only while it shows
// and closes itself when the options no longer apply; every close, whoever makes it, gives the
// meeting page's panel back, and a show that finds the options not applicable ends hidden.

#include <array>
#include <cstdint>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class InMeetingOptionsThumbnailView : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 153;
    // Paging from the options is ignored this soon after paging from the layout.
    static constexpr int64_t kPagingQuietMs = 50;

    InMeetingOptionsThumbnailView(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~InMeetingOptionsThumbnailView() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

private:
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    // False (and the dialog hidden) when the options no longer apply.
    bool CheckApplicable();
    void Refresh();
    void UpdateSwapVisibility();
    void RefreshPreview();
    void UpdatePagingFromLayout();
    void UpdatePagingFromOptions();
    void ShowPaging(bool show);

    // When the layout last set the page buttons (loop clock, ms); none yet at first.
    int64_t m_lastPagingUpdate = 0;
    bool m_pagedFromLayout = false;
    uint8_t m_pagingTarget = 0;

    DuiLib::CButtonUI* m_closeButton = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_prompt = nullptr;
    DuiLib::CButtonUI* m_pageUp = nullptr;
    DuiLib::CButtonUI* m_pageDown = nullptr;
    DuiLib::CButtonUI* m_swapButton = nullptr;
    DuiLib::CLabelUI* m_swapLabel = nullptr;
    DuiLib::CControlUI* m_largePicture = nullptr;
    std::array<DuiLib::CControlUI*, 8> m_tiles{};
};
