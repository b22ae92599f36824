/*
 * Makes the panel's pages known to the page controller and connects finished downloads to the
 * background picture. It has to run before one of these pages is asked for, since the controller
 * builds them through the factories registered here.
 */
#include "ui/pages/PageRegistry.h"

#include "core/QBTController.h"
#include "ui/framework/PageController.h"
#include "ui/panel/QBVBackgroundImage.h"
#include "ui/panel/ReserveMeeting.h"
#include "ui/panel/SelectWorkMode.h"
#include "ui/panel/VexaZeradPanel.h"

void RegisterPanelPages()
{
    PageController::RegisterPageFactory(PageType::SelectWorkMode, [](const PageBuildContext& c) -> DuiLib::CControlUI* {
        return new SelectWorkMode(c.paintManager, c.owner);
    });
    // This page needs a full registration because it also takes a content-enabled switch; the cast
    // leaves a page of another type alone.
    PageRegistration panel;
    panel.create = [](const PageBuildContext& c) -> DuiLib::CControlUI* {
        return new VexaZeradPanel(c.paintManager, c.owner);
    };
    panel.setContentEnabled = [](DuiLib::CControlUI* page, bool enabled) {
        if (auto* p = dynamic_cast<VexaZeradPanel*>(page))
            p->SetContentEnabled(enabled);
    };
    PageController::RegisterPageFactory(PageType::VexaZeradPanel, std::move(panel));
    PageController::RegisterPageFactory(PageType::ReserveMeeting, [](const PageBuildContext& c) -> DuiLib::CControlUI* {
        return new ReserveMeeting(c.paintManager, c.owner);
    });
    // The instance is looked up on each call, not captured, so the callback holds no stale pointer
    // after DestroyInstance.
    QBTController::GetInstance()->panelDownloadFinished = [](const std::wstring& localPath) {
        QBVBackgroundImage::GetInstance()->OnDownloadFinished(localPath);
    };
}
