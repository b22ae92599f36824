#pragma once

// The page on which the people setting the device up choose what the program is for (page type
// 24): a controller inside the room (work mode 1) or a scheduling panel outside it (work mode 2).
// The choice is stored at once and the program then connects to the room.

#include "core/PageDialogTypes.h"
#include "duilib/UIlib.h"

class SelectWorkMode : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr UINT kLayoutId = 188;
    static constexpr PageType kPageType = PageType::SelectWorkMode;

    SelectWorkMode(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SelectWorkMode() override = default;

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void UpdateOrientation();

private:
    void OnControllerClick();
    void OnPanelClick();
    void ChooseMode(int mode);

    DuiLib::CControlUI* m_horizontal = nullptr;
    DuiLib::CControlUI* m_vertical = nullptr;
};
