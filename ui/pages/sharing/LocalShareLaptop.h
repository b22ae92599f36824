#pragma once

// The sharing page's laptop instructions: open the app or the share address, click share, type
// the sharing key, or plug in HDMI; with the sharing meeting's number and passcode, the room
// name, the multi-share switch and the room speaker's volume.

#include "core/QBTNotificationIds.h"
#include "ui/pages/sharing/LocalShareSubPage.h"

class LocalShareLaptop : public LocalShareSubPage {
public:
    static constexpr unsigned int kLayoutId = 127;

    LocalShareLaptop(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);

    void DoInit() override;
    void Refresh() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void UpdateHdmiText();
};
