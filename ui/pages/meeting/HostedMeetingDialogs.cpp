/*
 * Keeps the table of makers for hosted dialogs and builds a dialog by looking up its kind and
 * calling the maker. Registration has to come before creation. An unregistered kind and a maker
 * that returns null are logged with different texts, but both give the caller null, so the result
 * must be checked.
 */
#include "ui/pages/meeting/IHostedMeetingDialog.h"

#include <map>

#include "bsx/Logging.h"

namespace {

std::map<HostedDialogKind, HostedDialogMaker>& Makers()
{
    // A function-local static exists from its first use, so registration does not depend on the
    // order in which static objects are initialised.
    static std::map<HostedDialogKind, HostedDialogMaker> makers;
    return makers;
}

} // namespace

const wchar_t* HostedDialogClassName(HostedDialogKind kind)
{
    switch (kind) {
    case HostedDialogKind::ChangeView:
        return L"ChangeViewDialog";
    case HostedDialogKind::ThumbnailViewOptions:
        return L"InMeetingOptionsThumbnailView";
    case HostedDialogKind::SpeakerViewOptions:
        return L"InMeetingOptionsSpeakerView";
    case HostedDialogKind::Participants:
        return L"InMeetingParticipants";
    case HostedDialogKind::Settings:
        return L"SettingsInMeetingDialog";
    case HostedDialogKind::MeetingInformation:
        return L"MeetingInformation";
    case HostedDialogKind::CameraControl:
        return L"CameraControl";
    case HostedDialogKind::ShareInMeeting:
        return L"ShareInMeetingDialog";
    case HostedDialogKind::Chat:
        return L"ChatView";
    case HostedDialogKind::SwitchCamera:
        return L"InMeetingSwitchCamera";
    }
    // No enumerator gets here; it covers a value cast from an unlisted integer and keeps the
    // result non-null for the log lines.
    return L"HostedDialog";
}

void RegisterHostedMeetingDialog(HostedDialogKind kind, HostedDialogMaker maker)
{
    // Storing an empty maker would make the lookup succeed and the call throw, so it removes the
    // entry instead.
    if (maker)
        Makers()[kind] = std::move(maker);
    else
        Makers().erase(kind);
}

DuiLib::CControlUI* CreateHostedMeetingDialog(HostedDialogKind kind, DuiLib::CPaintManagerUI* paintManager)
{
    const auto it = Makers().find(kind);
    if (it == Makers().end()) {
        // Start-up registers every kind; one missing is a fault of the build.
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InMeeting, CreateHostedMeetingDialog(), no "
                                    << HostedDialogClassName(kind) << " is registered ";
        return nullptr;
    }
    // The maker runs on each call and its result is not kept here, so showing the same instance
    // again is up to the caller.
    DuiLib::CControlUI* dialog = it->second(paintManager);
    if (!dialog)
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: InMeeting, CreateHostedMeetingDialog(), " << HostedDialogClassName(kind)
                                    << " could not be built ";
    return dialog;
}

IHostedMeetingDialog* AsHostedMeetingDialog(DuiLib::CControlUI* dialog)
{
    // Null means that the control lacks the optional operations, or that the pointer passed in was
    // null.
    return dynamic_cast<IHostedMeetingDialog*>(dialog);
}
