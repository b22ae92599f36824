/*
 * Gives callers a page controller and a dialog factory that are never null, whether or not a
 * window framework supplies real ones. Pages and Dialogs ask the hooks in one shared object and
 * fall back to static objects that log requests for a page or dialog and answer queries as if
 * nothing were open. The hooks are asked again on each call, so a framework installed later is
 * used from the next call on.
 */
#include "core/ControllerServices.h"

#include "bsx/Logging.h"

namespace {

// The number is the page or dialog type, or 0 for calls that carry none.
void LogNoFramework(const char* name, int type)
{
    QBT_LOG(1) << "[WinQBT]"
               << "ControllerServices: no window framework, " << name << "(" << type << ") ";
}

// The answers agree with one another: no current page, no topmost page and a null container, which
// callers have to accept.
class NoPages final : public IPageController {
public:
    void ShowPage(PageType type, bool, Bsx::CStringT) override { LogNoFramework("ShowPage", TypeNumber(type)); }
    void HideCurrentPage() override {}
    PageType GetCurrentPageType() const override { return PageType::None; }
    bool IsCurrentPage(PageType) const override { return false; }
    PageType GetMostTopPageType() const override { return PageType::None; }
    void ShowMostTopPage(PageType type) override { LogNoFramework("ShowMostTopPage", TypeNumber(type)); }
    void HideMostTopPage() override {}
    void ShowDimScreenBlank() override {}
    void HideDimScreenBlank() override {}
    DuiLib::CContainerUI* GetNormalPageContainer() const override { return nullptr; }
};

class NoDialogs final : public IDialogFactory {
public:
    void ShowDialog(DialogType type, ShowDialogOptions, Bsx::CStringT) override
    {
        LogNoFramework("ShowDialog", TypeNumber(type));
    }
    void CloseDialog(DialogType) override {}
    void CloseAllDialogs(bool) override {}
    void CloseDialogsExceptInMeeting() override {}
    // True in step with IsDialogShown: where no dialog is ever shown, none can block.
    bool IsNoBlockingDialogShown() const override { return true; }
    void ShowConnectingDialog(Bsx::CStringT, ConnectingDialogOptions, int) override
    {
        LogNoFramework("ShowConnectingDialog", 0);
    }
    void CloseConnectingDialog() override {}
    void ShowNormalTipDialog(int, bool, Bsx::CStringT) override { LogNoFramework("ShowNormalTipDialog", 0); }
    void CloseCameraAdvancedSettingDialog() override {}
    DialogType GetCurrentDialogType() const override { return DialogType::None; }
    bool IsDialogShown(DialogType) const override { return false; }
    DuiLib::CContainerUI* GetDialogContainer() const override { return nullptr; }
};

} // namespace

void controller_services_detail::LogUnbound(const char* name)
{
    QBT_LOG(1) << "[WinQBT]"
               << "ControllerServices: " << name << " is not installed ";
}

// Built at the first call, so it can be used during static initialisation in any order. The
// reference is mutable: hooks written through it are the ones Pages and Dialogs read.
ControllerServices::Hooks& ControllerServices::Get()
{
    static Hooks hooks;
    return hooks;
}

IPageController* ControllerServices::Pages()
{
    static NoPages none;
    IPageController* pages = Get().pages();
    return pages ? pages : &none;
}

IDialogFactory* ControllerServices::Dialogs()
{
    static NoDialogs none;
    IDialogFactory* dialogs = Get().dialogs();
    return dialogs ? dialogs : &none;
}
