#include "core/ControllerServices.h"

#include "bsx/Logging.h"

namespace {

void LogNoFramework(const char* name, int type)
{
    QBT_LOG(1) << "[WinQBT]"
               << "ControllerServices: no window framework, " << name << "(" << type << ") ";
}

class NoPages final : public IPageController {
public:
    void ShowPage(int type, bool, Bsx::CStringT) override { LogNoFramework("ShowPage", type); }
    void HideCurrentPage() override {}
    int GetCurrentPageType() const override { return 0; }
    bool IsCurrentPage(int) const override { return false; }
    int GetMostTopPageType() const override { return 0; }
    void ShowMostTopPage(int type) override { LogNoFramework("ShowMostTopPage", type); }
    void HideMostTopPage() override {}
    void ShowDimScreenBlank() override {}
    void HideDimScreenBlank() override {}
    DuiLib::CContainerUI* GetNormalPageContainer() const override { return nullptr; }
};

class NoDialogs final : public IDialogFactory {
public:
    void ShowDialog(int type, ShowDialogOptions, Bsx::CStringT) override { LogNoFramework("ShowDialog", type); }
    void CloseDialog(int) override {}
    void CloseAllDialogs(bool) override {}
    void CloseDialogsExceptInMeeting() override {}
    bool IsNoBlockingDialogShown() const override { return true; }
    void ShowConnectingDialog(Bsx::CStringT, ConnectingDialogOptions, int) override
    {
        LogNoFramework("ShowConnectingDialog", 0);
    }
    void CloseConnectingDialog() override {}
    void ShowNormalTipDialog(int, bool, Bsx::CStringT) override { LogNoFramework("ShowNormalTipDialog", 0); }
    void CloseCameraAdvancedSettingDialog() override {}
    int GetCurrentDialogType() const override { return 0; }
    bool IsDialogShown(int) const override { return false; }
    DuiLib::CContainerUI* GetDialogContainer() const override { return nullptr; }
};

} // namespace

void controller_services_detail::LogUnbound(const char* name)
{
    QBT_LOG(1) << "[WinQBT]"
               << "ControllerServices: " << name << " is not installed ";
}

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
