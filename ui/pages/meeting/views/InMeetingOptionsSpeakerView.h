#pragma once

// Speaker view's options, hosted by the in-meeting page: the small video window hidden, normal or
// enlarged (2x), the corner it sits in, and the swap of shared content and video, with a schematic
// preview. The store's layout records hold the options; a choice is sent to the room, whose layout
// events redraw the dialog. It listens to them only while it shows, and every close gives the
// meeting page's panel back.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class InMeetingOptionsSpeakerView : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 158;
    static constexpr int kCornerTopLeft = 9;
    static constexpr int kCornerTopRight = 3;
    static constexpr int kCornerBottomLeft = 12;
    static constexpr int kCornerBottomRight = 6;

    InMeetingOptionsSpeakerView(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~InMeetingOptionsSpeakerView() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void SetVideoOptions(int corner, int size);

private:
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    void Refresh();
    void SelectSizeButton(int size);
    void UpdateSwapVisibility();
    void RefreshPreview();
    [[nodiscard]] DuiLib::CButtonUI* CornerButton(int corner) const;

    int m_sizeShown = -1;
    int m_cornerShown = -1;

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_closeButton = nullptr;
    DuiLib::CButtonUI* m_sizeButtons[3] = {nullptr, nullptr, nullptr};
    DuiLib::CContainerUI* m_offLayout = nullptr;
    DuiLib::CContainerUI* m_normalLayout = nullptr;
    DuiLib::CButtonUI* m_topLeft = nullptr;
    DuiLib::CButtonUI* m_topRight = nullptr;
    DuiLib::CButtonUI* m_bottomLeft = nullptr;
    DuiLib::CButtonUI* m_bottomRight = nullptr;
    DuiLib::CContainerUI* m_topRow = nullptr;
    DuiLib::CContainerUI* m_bottomRow = nullptr;
    DuiLib::CLabelUI* m_videoLabel = nullptr;
    DuiLib::CButtonUI* m_swapButton = nullptr;
    DuiLib::CLabelUI* m_swapLabel = nullptr;
    DuiLib::CButtonUI* m_mainIcon = nullptr;
};
