#pragma once

// Stands in, in the in-meeting page's container, for a hosted dialog whose own class is not built
// yet: the common dialog with the class's name as its title and one OK button. It keeps the
// hosting contract (closes by hiding, gives the page's panel back), so the page behaves as it will
// with the real dialog.

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

class CommonDialog;

class HostedDialogStandIn : public DuiLib::CContainerUI, public IHostedMeetingDialog {
public:
    HostedDialogStandIn(DuiLib::CPaintManagerUI* paintManager, HostedDialogKind kind);
    ~HostedDialogStandIn() override;

    void SetVisible(bool visible = true) override;

    void SetCameraTarget(int mode, int userId) override;
    [[nodiscard]] int GetCameraUserId() const override { return m_userId; }

    [[nodiscard]] HostedDialogKind GetKind() const { return m_kind; }
    [[nodiscard]] int GetCameraMode() const { return m_mode; }
    [[nodiscard]] int GetShowCount() const { return m_showCount; }

private:
    void Fill();

    HostedDialogKind m_kind;
    CommonDialog* m_dialog = nullptr; // a child: the container owns it
    int m_mode = 0;
    int m_userId = 0;
    int m_showCount = 0;
};
