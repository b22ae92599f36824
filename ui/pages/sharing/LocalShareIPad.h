#pragma once

// The sharing page's iPhone and iPad instructions: join the room's Wi-Fi, open screen
// mirroring, pick the room's AirPlay receiver and type its password; an error cell when AirPlay
// is not available.

#include "core/QBTNotificationIds.h"
#include "ui/pages/sharing/LocalShareSubPage.h"

class LocalShareIPad : public LocalShareSubPage {
public:
    static constexpr unsigned int kLayoutId = 126;

    LocalShareIPad(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);

    void DoInit() override;
    void Refresh() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

protected:
    [[nodiscard]] bool OffersMultiShareRows() const override;
};
