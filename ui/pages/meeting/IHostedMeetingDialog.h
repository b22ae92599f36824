#pragma once

// The contract between the in-meeting page and the dialogs it hosts in its own container (change
// view, view options, participants, settings, meeting information, camera control, share, chat,
// the switch-camera menu). A hosted dialog:
// - is built without arguments by its maker and added to the page's "InMeeting_Container", which
//   owns it and destroys it with the page;
// - closes by hiding itself (SetVisible(false)), never by removing or deleting itself, and then
//   calls PageController::SetMeetingPageEnabled(true) (the page also gives its panel back after
//   every hide it makes itself, so a dialog that forgets cannot leave the panel locked);
// - is shown again later on the same instance and refreshes itself then;
// - asks the page for related panels only through notifications (ShareInMeetingAction,
//   CameraControlHidden, FarEndCameraChanged, CameraControlButton, ViewChangeRequested).
// Each kind's own class registers its maker here (start-up registers them all).

#include <functional>

#include "duilib/UIlib.h"

enum class HostedDialogKind : int {
    ChangeView,
    ThumbnailViewOptions,
    SpeakerViewOptions,
    Participants,
    Settings,
    MeetingInformation,
    CameraControl,
    ShareInMeeting,
    Chat,
    SwitchCamera,
};

// The class name of each kind (log lines).
[[nodiscard]] const wchar_t* HostedDialogClassName(HostedDialogKind kind);

// What the page asks of a hosted dialog beyond showing and hiding it; every operation is optional.
class IHostedMeetingDialog {
public:
    virtual ~IHostedMeetingDialog() = default;
    // Camera control only, written before each show: 0 the room's camera, 1 the camera shared as
    // content, 2 a participant's camera (with that participant's user id).
    virtual void SetCameraTarget(int mode, int userId)
    {
        (void)mode;
        (void)userId;
    }
    [[nodiscard]] virtual int GetCameraUserId() const { return 0; }
    // Change view only: the layout changed while the dialog is shown.
    virtual void UpdateViewButtons() {}
};

using HostedDialogMaker = std::function<DuiLib::CControlUI*(DuiLib::CPaintManagerUI* paintManager)>;

// A later registration of a kind replaces the earlier; an empty maker removes it.
void RegisterHostedMeetingDialog(HostedDialogKind kind, HostedDialogMaker maker);
// The registered dialog; null, with an error-level log line, for a kind without one.
[[nodiscard]] DuiLib::CControlUI* CreateHostedMeetingDialog(HostedDialogKind kind,
                                                            DuiLib::CPaintManagerUI* paintManager);
[[nodiscard]] IHostedMeetingDialog* AsHostedMeetingDialog(DuiLib::CControlUI* dialog);
