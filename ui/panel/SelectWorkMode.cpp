#include "ui/panel/SelectWorkMode.h"

#include <string_view>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"
#include "ui/panel/PanelLayout.h"

namespace {

constexpr int kSelectWorkModeTipSeconds = 3;

struct WorkModeText {
    const wchar_t* name;
    UINT id;
};
constexpr WorkModeText kTexts[] = {
    {L"SelectWorkMode_Question_Label", str::kWhatWillThisDeviceBeUsed},
    {L"SelectWorkMode_HController_Button", str::kRoomController},
    {L"SelectWorkMode_HController_Label", str::kRoomController},
    {L"SelectWorkMode_HPanel_Button", str::kSchedulingPanel},
    {L"SelectWorkMode_HPanel_Label", str::kSchedulingPanel},
    {L"SelectWorkMode_VController_Button", str::kRoomController},
    {L"SelectWorkMode_VController_Label", str::kRoomController},
    {L"SelectWorkMode_VPanel_Button", str::kSchedulingPanel},
    {L"SelectWorkMode_VPanel_Label", str::kSchedulingPanel},
};

} // namespace

SelectWorkMode::SelectWorkMode(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(kPageType));
}

void SelectWorkMode::DoInit()
{
    // The question names the page: a reader says it as the focus comes to the first answer.
    SetAccessibleName(LoadStringFromRes(str::kWhatWillThisDeviceBeUsed));
    for (const WorkModeText& text : kTexts) {
        DuiLib::CControlUI* control = FindSubControl(text.name);
        if (!control)
            continue;
        // The choices are pictures with their caption below; the button carries its text as the
        // name a screen reader announces.
        if (std::wstring_view(text.name).ends_with(L"_Button"))
            control->SetAccessibleName(LoadStringFromRes(text.id));
        else
            control->SetText(LoadStringFromRes(text.id));
    }
    m_horizontal = FindSubControl(L"SelectWorkMode_Horizontal_Layout");
    m_vertical = FindSubControl(L"SelectWorkMode_Vertical_Layout");
    for (const wchar_t* name : {L"SelectWorkMode_HController_Button", L"SelectWorkMode_VController_Button"})
        DuiLib::OnClick(FindSubControl(name), this, &SelectWorkMode::OnControllerClick);
    for (const wchar_t* name : {L"SelectWorkMode_HPanel_Button", L"SelectWorkMode_VPanel_Button"})
        DuiLib::OnClick(FindSubControl(name), this, &SelectWorkMode::OnPanelClick);
}

void SelectWorkMode::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible)
        UpdateOrientation();
}

void SelectWorkMode::UpdateOrientation()
{
    const PanelLayout::WindowSize size = PanelLayout::MainWindowSize();
    if (!size.valid)
        return;
    const bool landscape = size.width > size.height;
    if (m_horizontal)
        m_horizontal->SetVisible(landscape);
    if (m_vertical)
        m_vertical->SetVisible(!landscape);
}

void SelectWorkMode::OnControllerClick()
{
    ChooseMode(1);
}

void SelectWorkMode::OnPanelClick()
{
    ChooseMode(2);
}

void SelectWorkMode::ChooseMode(int mode)
{
    // Connecting without a mode would make the room's answer take the controller mode, so a mode
    // the store holds neither in its file nor in memory is reported and the page stays for another
    // try. One the folder would not take (said on the screen already) holds for this run: the room
    // connects in it rather than leave the page a dead end.
    QBTAppData* store = QBTAppData::GetInstance();
    if (!store->SetWorkMode(mode)) {
        QBT_LOG(1) << "[WinQBT]Class: SelectWorkMode, ChooseMode(), the work mode " << mode << " was not stored";
        if (store->GetWorkMode() != mode) {
            DialogFactory::GetInstance()->ShowNormalTipDialog(kSelectWorkModeTipSeconds, false,
                                                              LoadStringFromRes(str::kTheWorkingModeCouldNotBe));
            return;
        }
    }
    QBTController::GetInstance()->StartConnectToRoom();
}
