#pragma once

// The closed-caption control, a custom control ("ClosedCaption") that a settings page holds:
// captions on or off, and one of three caption font sizes on a slider (0, 127, 255 for small,
// medium, large). The store's closed-caption record is the truth; a change made here goes to the
// room through the controller, and the room's caption event (notification ClosedCaption) redraws the control.
// Drawing the record sends nothing back unless what the control shows differs from it (a level the
// slider cannot show), so the room's answer never starts another round.

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class ClosedCaptionItem : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 171;
    static constexpr const wchar_t* kClassName = L"ClosedCaption";
    static constexpr int kExpandedHeight = 202;

    ClosedCaptionItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~ClosedCaptionItem() override;

    void DoInit() override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void SetFontSizeLevel(int level);
    // Applies check box and slider to the control and sends them to the room.
    void ApplySettings();
    // The record drawn: shown or hidden, check box, slider; sent back only when it differs.
    void RefreshFromAppData();

    // Slider value to level (0, 1, 2) and a slider value snapped to the three positions.
    [[nodiscard]] static int LevelOfValue(int value);
    [[nodiscard]] static int SnapValue(int value);
    [[nodiscard]] static int ValueOfLevel(int level);

private:
    bool OnCheckBoxEvent(DuiLib::TNotifyUI* msg);
    bool OnSliderEvent(DuiLib::TNotifyUI* msg);
    // The check box and slider laid onto the control (font row, height); returns on and level.
    void ApplyToControl(bool& on, int& level);

    DuiLib::CContainerUI* m_rootLayout = nullptr;
    DuiLib::CContainerUI* m_fontLayout = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CCheckBoxUI* m_checkBox = nullptr;
    DuiLib::CSliderUI* m_slider = nullptr;
};
