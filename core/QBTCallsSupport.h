#pragma once

// Shorthands of the call-out, SIP and web-settings code: the first entry of the call-out list, and
// the page controller, dialog factory and tips as the call code reaches them.

#include "bsx/BsxString.h"
#include "core/PageDialogTypes.h"
#include "qbt_sdk/QBTRecords.h"

#include <vector>

class IDialogFactory;
class IPageController;

namespace qbt_calls {

// The first entry of the SIP service's call-out list; false and empty texts without one
// (QBTAppData::GetCallOutInfo).
bool GetCallOutInfo(CallOutInfo& out);

// The page controller and the dialog factory once the main window has set them up; null before
// (and without) a window, so that nothing is built that no container would own.
[[nodiscard]] IPageController* Pages();
[[nodiscard]] IDialogFactory* Dialogs();
// Shows a tip with the text of a string id (DialogFactory::ShowNormalTipDialog, no animation).
void ShowTip(UINT stringId, int seconds);
// The page controller's answers and requests.
[[nodiscard]] bool IsCurrentPage(PageType pageType);
void ShowPage(PageType pageType, bool hideCurrent);
// The call-out statuses after which no call goes on: 0, 4 to 7, 9 and 13 to 16.
[[nodiscard]] bool IsCallOutFailure(int status);

} // namespace qbt_calls
