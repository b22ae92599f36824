/*
 * Turns a tap on a booking into a start request to the controller and, only when the request
 * returns 0, into a waiting dialog. Both starts first write meeting type 0 to the store and then
 * send the request. A nonzero result is logged and returned as false, with no dialog opened.
 */
#include "services/meetings/BookingActions.h"

#include "bsx/Logging.h"
#include "core/ControllerServices.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "strings/StringIds.h"

namespace {

void SetOrdinaryMeetingType()
{
    QBTAppData::GetInstance()->SetIntValue(0, QBTKeyConstants::Key_QBTMeetingType);
}

} // namespace

namespace BookingActions {

bool StartBooking(const MeetingItem& meeting)
{
    SetOrdinaryMeetingType();
    const int result = QBTController::GetInstance()->StartScheduledMeeting(meeting);
    if (result != 0) {
        QBT_LOG(3) << "[WinQBT]"
                   << "BookingActions: StartBooking(), the start was not sent or refused, result = " << result << " ";
        return false;
    }
    ControllerServices::Dialogs()->ShowConnectingDialog(QBTAppUtils::LoadStringFromRes(str::kStartingTheMeeting),
                                                        {.transparent = true}, kWaitingTimeoutSeconds);
    return true;
}

bool StartThirdPartyBooking(const MeetingItem& meeting)
{
    SetOrdinaryMeetingType();
    const int result = QBTController::GetInstance()->StartPmiMeeting(0, 0);
    if (result != 0) {
        QBT_LOG(3) << "[WinQBT]"
                   << "BookingActions: StartThirdPartyBooking(), the start was not sent or refused, result = " << result
                   << " ";
        return false;
    }
    // Stored only after the request was accepted, so a refused start leaves the alert meeting in
    // the store as it was.
    QBTAppData::GetInstance()->SetAlertMeeting(meeting.thirdParty);
    IDialogFactory* dialogs = ControllerServices::Dialogs();
    // The room-system dialog comes first, so closeCurrent acts before the waiting animation
    // exists.
    dialogs->ShowDialog(DialogType::CallRoomSystem, {.closeCurrent = true, .force = true}, Bsx::CStringT());
    dialogs->ShowConnectingDialog(Bsx::CStringT(), {.animationOnly = true, .transparent = true},
                                  kWaitingTimeoutSeconds);
    return true;
}

} // namespace BookingActions
