#pragma once

// Small helpers the catalogue's fill steps and handlers share (ui/framework/DialogFactory*.cpp).

#include "bsx/BsxString.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/CommonDialog.h"
#include "ui/framework/DialogFactory.h"

class IQBTAppService;

namespace dialog_catalogue {

// Error text and the dark gradient of the connection and sign-in dialogs.
constexpr DWORD kErrorTextColor = 0xFFFF0000;
constexpr DWORD kGradientFirst = 0xFF0F2337;
constexpr DWORD kGradientSecond = 0xFF2D73AA;

[[nodiscard]] Bsx::CStringT Text(UINT id);
// The resource text with its one placeholder (%s or %d) replaced by the value; the value is
// inserted as it is, never read as a format.
[[nodiscard]] Bsx::CStringT FormatText(UINT id, const Bsx::CStringT& value);
[[nodiscard]] Bsx::CStringT FormatText(const Bsx::CStringT& pattern, const Bsx::CStringT& value);
// "ru-ru" in string 2664.
[[nodiscard]] bool IsRussianUi();

[[nodiscard]] bool IsClick(const DuiLib::TNotifyUI* msg);
[[nodiscard]] bool IsTextChanged(const DuiLib::TNotifyUI* msg);

// A factory member bound as a dialog handler (called on the factory singleton).
[[nodiscard]] CommonDialog::Handler Bind(DialogFactory::NotifyHandler handler);

// Makes a part visible and, for labels, a tab stop.
void Show(DuiLib::CControlUI* part, bool tabStop = true);
void ShowTitle(CommonDialog& dialog, const Bsx::CStringT& text);
void ShowMessageText(CommonDialog& dialog, const Bsx::CStringT& text);
// The side-by-side pair with texts and handlers.
void ShowTwoButtons(CommonDialog& dialog, const Bsx::CStringT& first, const Bsx::CStringT& second,
                    DialogFactory::NotifyHandler onFirst, DialogFactory::NotifyHandler onSecond);
void ShowSingleButton(CommonDialog& dialog, const Bsx::CStringT& text, DialogFactory::NotifyHandler onClick);
void SetGradientBackdrop(CommonDialog& dialog);
// The red line (message) of the passcode dialogs.
void ShowErrorMessageLine(CommonDialog& dialog);

// The controller's SDK service, null without one (direct calls are then skipped).
[[nodiscard]] IQBTAppService* Service();

// Shows the remembered previous dialog again (closeCurrent, no remembering, forced).
void ShowPreviousDialog();

// Posts a notification {a, 0} through the notification center.
void Post(QBTNotificationId id, int a = 0);

// The lock-passcode dialogs (5, 20, 47) share these: typing enables OK and empties the red line
// (unless the guard makes the dialog wait); OK compares through the guard and, on no match,
// empties the box, shows the wrong-passcode line and gives the box the focus.
bool OnLockPasscodeChanged(DialogType type, const DuiLib::TNotifyUI* msg);
// True when the typed passcode matches the room's; false also while the guard makes it wait.
bool VerifyLockPasscode(CommonDialog& dialog);

} // namespace dialog_catalogue
