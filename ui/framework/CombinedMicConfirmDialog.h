#pragma once

// Dialog type 36: a combined microphone whose two counts, as the room reports them, differ. It
// says so and offers the "update" answer, which goes back to the room; it follows device changes
// (notification DeviceSettingsUpdated) and closes when the microphone is gone.

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

class CombinedMicConfirmDialog final : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 174;
    static constexpr int kMainWidth = 320;

    CombinedMicConfirmDialog(Bsx::CStringT microphoneId, DuiLib::CPaintManagerUI* paintManager,
                             DuiLib::IDialogBuilderCallback* callback);
    ~CombinedMicConfirmDialog() override;

    void SetVisible(bool visible = true) override;
    void DoInit() override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void UpdateTexts();

private:
    void OnButtonClick(DuiLib::CButtonUI* button);
    void MeasureTextHeight();
    void AdjustButtonFonts();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    Bsx::CStringT m_microphoneId;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CLabelUI* m_message = nullptr;
    DuiLib::CButtonUI* m_firstButton = nullptr;
    DuiLib::CButtonUI* m_secondButton = nullptr;
    DuiLib::CControlUI* m_mainLayout = nullptr;
};

// A resource text with its "%d" places filled by the numbers in order; any other "%" sequence is
// left as it stands, so a text with a stray "%s" cannot read arguments that are not there.
[[nodiscard]] Bsx::CStringT FormatCounts(const Bsx::CStringT& text, std::initializer_list<int> numbers);
