#pragma once

// The page controller and the dialog factory as the store, the controller and the services see
// them: the window framework's PageController and DialogFactory implement these, and start-up
// installs them (ControllerServices), so the layers below the framework show and ask about pages
// and dialogs by type without including it. Before and without a framework both answer as a
// program with no window would: nothing is shown, no page or dialog is current.

#include "bsx/BsxString.h"
#include "core/PageDialogTypes.h"

namespace DuiLib {
class CContainerUI;
}

class IPageController {
public:
    virtual ~IPageController() = default;

    virtual void ShowPage(PageType type, bool hideCurrent, Bsx::CStringT parameter) = 0;
    virtual void HideCurrentPage() = 0;
    [[nodiscard]] virtual PageType GetCurrentPageType() const = 0;
    [[nodiscard]] virtual bool IsCurrentPage(PageType type) const = 0;
    [[nodiscard]] virtual PageType GetMostTopPageType() const = 0;
    virtual void ShowMostTopPage(PageType type) = 0;
    virtual void HideMostTopPage() = 0;
    virtual void ShowDimScreenBlank() = 0;
    virtual void HideDimScreenBlank() = 0;
    // Null until the main window has set the controller up.
    [[nodiscard]] virtual DuiLib::CContainerUI* GetNormalPageContainer() const = 0;
};

class IDialogFactory {
public:
    virtual ~IDialogFactory() = default;

    virtual void ShowDialog(DialogType type, ShowDialogOptions options, Bsx::CStringT text) = 0;
    virtual void CloseDialog(DialogType type) = 0;
    virtual void CloseAllDialogs(bool force) = 0;
    virtual void CloseDialogsExceptInMeeting() = 0;
    [[nodiscard]] virtual bool IsNoBlockingDialogShown() const = 0;
    virtual void ShowConnectingDialog(Bsx::CStringT text, ConnectingDialogOptions options, int seconds) = 0;
    virtual void CloseConnectingDialog() = 0;
    virtual void ShowNormalTipDialog(int seconds, bool withAnimation, Bsx::CStringT text) = 0;
    virtual void CloseCameraAdvancedSettingDialog() = 0;
    [[nodiscard]] virtual DialogType GetCurrentDialogType() const = 0;
    [[nodiscard]] virtual bool IsDialogShown(DialogType type) const = 0;
    // Null until the main window has set the factory up.
    [[nodiscard]] virtual DuiLib::CContainerUI* GetDialogContainer() const = 0;
};
