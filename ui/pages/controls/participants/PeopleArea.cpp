/*
 * Passes one call on to five registration functions, each declared in an included control header,
 * so a caller needs only this function to register the whole area.
 */
#include "ui/pages/controls/participants/PeopleArea.h"

#include "ui/pages/controls/camera/CameraAdvancedSettingDialog.h"
#include "ui/pages/controls/camera/CameraControl.h"
#include "ui/pages/controls/camera/InMeetingSwitchCamera.h"
#include "ui/pages/controls/feedback/FeedbackMainDialog.h"
#include "ui/pages/controls/participants/InMeetingParticipants.h"

void RegisterPeopleArea()
{
    RegisterParticipantsDialogs();
    RegisterCameraAdvancedSettingDialog();
    RegisterFeedbackDialog();
    RegisterSwitchCameraMenu();
    RegisterCameraControl();
}
