#pragma once

// Shorthands of the call-out, SIP and web-settings code: each forwards to the operation it names
// (meeting tests, call-in numbers, schedule window, store records), so the call code reads the
// same answers from wherever it runs.

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"

#include <vector>

class DialogFactory;
class PageController;

namespace qbt_calls {

// The room's phone is a SIP phone that a meeting is using (QBTController::IsMeetingActive).
[[nodiscard]] bool IsMeetingActive();
// A phone call-out or SIP phone call is in progress (QBTController::IsBusyInCall).
[[nodiscard]] bool IsBusyInCall();
// The SIP service offers phone call-outs (QBTAppData::IsCallOutEnabled).
[[nodiscard]] bool IsCallOutEnabled();
// The first entry of the SIP service's call-out list; false and empty texts without one
// (QBTAppData::GetCallOutInfo).
bool GetCallOutInfo(CallOutInfo& out);
// The call-in numbers of the web settings: the account's while no ordinary meeting runs, else
// the meeting's (QBTAppData::UpdateCallInNumbers and GetCallInNumberList).
void UpdateCallInNumbers(const std::vector<CallInNumber>& numbers);
[[nodiscard]] std::vector<CallInNumber> GetCallInNumberList();
// Enters or leaves the quiet window for the current time (QBTController::UpdateScheduleWindow).
void UpdateScheduleWindow();
// The selected camera; an empty record when none is (QBTAppData::GetSelectedCamera).
[[nodiscard]] DeviceItem GetSelectedCamera();
// Empties the current SIP call's texts and flag (QBTAppData::ClearSipCallInfo).
void ClearSipCallInfo();
// Stores the SIP service; a record of type 0 without service texts resets it
// (QBTAppData::SetSipServiceInfo).
void SetSipServiceInfo(const SipServiceInfo& service);

// The page controller and the dialog factory once the main window has set them up; null before
// (and without) a window, so that nothing is built that no container would own.
[[nodiscard]] PageController* Pages();
[[nodiscard]] DialogFactory* Dialogs();
// Shows a tip with the text of a string id (DialogFactory::ShowNormalTipDialog, no animation).
void ShowTip(UINT stringId, int seconds);
// The page controller's answers and requests.
[[nodiscard]] bool IsCurrentPage(int pageType);
void ShowPage(int pageType, bool hideCurrent);

} // namespace qbt_calls
