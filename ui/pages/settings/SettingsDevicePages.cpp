/*
 * Ties page and dialog types to small functions that build their controls. Nothing is built during
 * registration itself, so it has to run before one of these types is first opened. The two pages
 * receive their owner from the context, while the echo test's level dialog receives the builder
 * callback.
 */
#include "core/DialogType.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/settings/AudioEchoTestPage.h"
#include "ui/pages/settings/ScreenSequenceCalibrationPage.h"
#include "ui/pages/settings/SelectDisplayDialog.h"
#include "ui/pages/settings/SettingsRoomProfilesPage.h"

void RegisterSettingsDevicePages()
{
    PageController::RegisterPageFactory(PageType::AudioEchoTest,
                                        [](const PageBuildContext& context) -> DuiLib::CControlUI* {
                                            return new AudioEchoTestPage(context.paintManager, context.owner);
                                        });
    PageController::RegisterPageFactory(
        PageType::ScreenSequenceCalibration, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
            return new ScreenSequenceCalibrationPage(context.paintManager, context.owner);
        });
    DialogFactory::RegisterOwnDialog(
        DialogType::AudioEchoTestLevelInfo, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
            return new AudioEchoTestLevelInfoDialog(context.paintManager, context.builderCallback);
        });
    // The context goes unused because this page is built without arguments; the in-meeting
    // settings dialog creates the same class as one of its sub pages.
    DialogFactory::RegisterOwnDialog(DialogType::RoomProfiles, [](const DialogBuildContext&) -> DuiLib::CControlUI* {
        return new SettingsRoomProfilesPage();
    });
    RegisterSelectDisplayDialog();
}
