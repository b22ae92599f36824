/*
 * Connects the chat and view controls to the code that creates them on demand. Two custom controls
 * go to the main window's factories under their class names, and four dialogs go to the meeting
 * hosting under their kinds. The control factories must be in place before a layout naming those
 * controls is built.
 */
#include "ui/pages/meeting/chat/ChatRegistration.h"

#include "ui/framework/MainWindow.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"
#include "ui/pages/meeting/chat/ChatSettings.h"
#include "ui/pages/meeting/chat/ChatView.h"
#include "ui/pages/meeting/chat/ClosedCaptionItem.h"
#include "ui/pages/meeting/views/ChangeViewDialog.h"
#include "ui/pages/meeting/views/InMeetingOptionsSpeakerView.h"
#include "ui/pages/meeting/views/InMeetingOptionsThumbnailView.h"

namespace {

// Hosted dialogs are built with the main window as their builder callback, so that the custom
// controls of their layouts come from its factories.
template <class Dialog>
HostedDialogMaker MakerOf()
{
    return [](DuiLib::CPaintManagerUI* paintManager) -> DuiLib::CControlUI* {
        // The main window is looked up at each build, not at registration, so registering does not
        // touch it. A dialog used here needs a constructor taking the paint manager and the
        // builder callback.
        return new Dialog(paintManager, MainWindow::GetInstance());
    };
}

} // namespace

void RegisterChatAndViewDialogs()
{
    // The class name is the key under which a layout asks for the control, so it has to match the
    // name written there.
    MainWindow::RegisterControlFactory(
        ChatSettings::kClassName,
        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback) -> DuiLib::CControlUI* {
            return new ChatSettings(paintManager, callback);
        });
    MainWindow::RegisterControlFactory(
        ClosedCaptionItem::kClassName,
        [](DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback) -> DuiLib::CControlUI* {
            return new ClosedCaptionItem(paintManager, callback);
        });
    RegisterHostedMeetingDialog(HostedDialogKind::Chat, MakerOf<ChatView>());
    RegisterHostedMeetingDialog(HostedDialogKind::ChangeView, MakerOf<ChangeViewDialog>());
    RegisterHostedMeetingDialog(HostedDialogKind::SpeakerViewOptions, MakerOf<InMeetingOptionsSpeakerView>());
    RegisterHostedMeetingDialog(HostedDialogKind::ThumbnailViewOptions, MakerOf<InMeetingOptionsThumbnailView>());
}
