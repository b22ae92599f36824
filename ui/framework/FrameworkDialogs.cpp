// The framework's own dialog classes and controls, joined to the dialog factory and the main
// window by type and class name.

#include "ui/framework/AvatarUI.h"
#include "ui/framework/CombinedMicConfirmDialog.h"
#include "ui/framework/ConnectingDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkRegistration.h"
#include "ui/framework/MainWindow.h"

void RegisterFrameworkDialogs()
{
    DialogFactory::RegisterOwnDialog(
        DialogType::Connecting, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
            auto* dialog = new ConnectingDialog(context.builderCallback, context.paintManager);
            dialog->SetText(context.text);
            dialog->SetMode(context.animationOnly ? 1 : 0);
            dialog->SetTransparent(context.transparent);
            dialog->SetTimeoutMs(context.timeoutMs);
            return dialog;
        });
    DialogFactory::RegisterOwnDialog(
        DialogType::CombinedMicConfirm, [](const DialogBuildContext& context) -> DuiLib::CControlUI* {
            // The dialog belongs to the main window's manager, as the
            // factory's own is.
            return new CombinedMicConfirmDialog(context.text, context.paintManager, context.builderCallback);
        });
    RegisterAvatarControl();
}
