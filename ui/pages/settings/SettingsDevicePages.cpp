#include "ui/framework/DialogFactory.h"
#include "ui/framework/DialogType.h"
#include "ui/framework/PageController.h"
#include "ui/pages/PageRegistry.h"
#include "ui/pages/settings/AudioEchoTestPage.h"
#include "ui/pages/settings/ScreenSequenceCalibrationPage.h"
#include "ui/pages/settings/SelectDisplayDialog.h"
#include "ui/pages/settings/SettingsRoomProfilesPage.h"

void RegisterSettingsDevicePages()
{
    PageController::RegisterPageFactory(PageAudioEchoTest, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
        return new AudioEchoTestPage(context.paintManager, context.owner);
    });
    PageController::RegisterPageFactory(
        PageScreenSequenceCalibration, [](const PageBuildContext& context) -> DuiLib::CControlUI* {
            return new ScreenSequenceCalibrationPage(context.paintManager, context.owner);
        });
    DialogFactory::RegisterOwnDialog(
        DialogAudioEchoTestLevelInfo, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
            return new AudioEchoTestLevelInfoDialog(context.paintManager, context.builderCallback);
        });
    DialogFactory::RegisterOwnDialog(DialogRoomProfiles, [](const DialogBuildContext&) -> DuiLib::CControlUI* {
        return new SettingsRoomProfilesPage();
    });
    RegisterSelectDisplayDialog();
}
