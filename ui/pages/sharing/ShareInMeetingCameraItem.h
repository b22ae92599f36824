#pragma once

// One room camera in the camera panel of the share-in-meeting dialog: its name, larger and with a
// tick when it is the camera shared as content. A tap (released within 10 pixels of the press;
// leaving the row meanwhile does not cancel it) sends "itemclick" and selects the row. A press
// whose pointer was taken away (capture lost, pointer gone) ends without a tap.

#include <string>

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"

class ShareInMeetingCameraItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr unsigned int kLayoutId = 170;
    static constexpr int kTapSlop = 10;
    static constexpr int kSelectedFont = 24;

    ShareInMeetingCameraItem(DuiLib::IDialogBuilderCallback* callback, DuiLib::CPaintManagerUI* paintManager);

    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    void SetCamera(const DeviceItem& camera, bool selected);

    [[nodiscard]] const std::wstring& GetCameraId() const { return m_cameraId; }
    [[nodiscard]] DuiLib::CLabelUI* GetCameraLabel() const { return m_cameraLabel; }
    [[nodiscard]] DuiLib::CControlUI* GetSelectedImage() const { return m_selectedImage; }

private:
    std::wstring m_cameraId;
    DuiLib::CControlUI* m_rootLayout = nullptr;
    DuiLib::CLabelUI* m_cameraLabel = nullptr;
    DuiLib::CControlUI* m_selectedImage = nullptr;
    DuiLib::CControlUI* m_separator = nullptr;
    // The label's font of the layout, for a row that is no longer the shared camera.
    int m_labelFont = -1;
    POINT m_press{0, 0};
    bool m_pressed = false;
};
