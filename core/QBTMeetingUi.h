#pragma once

// The pages and dialogs that the meeting and room events and the meeting operations show or
// close, reached by type through the controller's hooks. Without a hook (a program without the
// window framework, or a test that does not care) each step writes a log line instead, and the
// page questions answer "none" (PageType::None), so no branch waits for a page that does not exist.

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/PageDialogTypes.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"

namespace qbt_meeting_ui {

// A boolean of the store; false when absent.
inline bool StoredFlag(const wchar_t* key)
{
    bool value = false;
    return QBTAppData::GetInstance()->GetBoolValue(key, value) && value;
}

inline const QBTController::Hooks& Hooks()
{
    return QBTController::GetInstance()->GetHooks();
}

inline void LogMissing(const char* step, int32_t type)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTController, " << step << "(), no window framework, type = " << type << " ";
}

inline void ShowPage(PageType type, bool hideCurrent)
{
    if (Hooks().showPage)
        Hooks().showPage(type, hideCurrent, Bsx::CStringT());
    else
        LogMissing("ShowPage", TypeNumber(type));
}

// Shows a dialog the way the meeting events do: the current dialog closes, nothing is
// remembered, the dialog is forced up.
inline void ShowDialog(DialogType type, const Bsx::CStringT& text = {})
{
    QBTController::GetInstance()->ShowDialog(type, {.closeCurrent = true, .force = true}, text);
}

inline void CloseDialog(DialogType type)
{
    QBTController::GetInstance()->CloseDialog(type);
}

inline void CloseConnectingDialog()
{
    QBTController::GetInstance()->CloseConnectingDialog();
}

inline void CloseFeedbackDialog()
{
    if (Hooks().closeFeedbackDialog)
        Hooks().closeFeedbackDialog();
}

inline void ShowConnectingDialog(const Bsx::CStringT& text, ConnectingDialogOptions options, int seconds)
{
    if (Hooks().showConnectingDialog)
        Hooks().showConnectingDialog(text, options.animationOnly, options.transparent, seconds);
    else
        LogMissing("ShowConnectingDialog", TypeNumber(DialogType::Connecting));
}

inline void ShowNormalTipDialog(int seconds, bool withAnimation, const Bsx::CStringT& text)
{
    if (Hooks().showNormalTipDialog)
        Hooks().showNormalTipDialog(seconds, withAnimation, text);
    else
        LogMissing("ShowNormalTipDialog", TypeNumber(DialogType::NormalTip));
}

inline PageType CurrentPageType()
{
    return Hooks().currentPageType ? Hooks().currentPageType() : PageType::None;
}

inline bool IsCurrentPage(PageType type)
{
    return CurrentPageType() == type;
}

inline PageType MostTopPageType()
{
    return QBTController::GetInstance()->GetMostTopPageType();
}

inline void HideCurrentPage()
{
    QBTController::GetInstance()->HideCurrentPage();
}

inline void HideMostTopPage()
{
    if (Hooks().hideMostTopPage)
        Hooks().hideMostTopPage();
}

inline void SwitchPage(PageType type, bool show)
{
    QBTController::GetInstance()->SwitchPage(type, show);
}

inline void ReshowSharingPage()
{
    if (Hooks().reshowSharingPage)
        Hooks().reshowSharingPage();
    else
        LogMissing("ReshowSharingPage", TypeNumber(PageType::SharingPage));
}

} // namespace qbt_meeting_ui
