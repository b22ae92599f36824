#pragma once

// Page type 35: an empty page in the home surface, shown while a newly created room signs in.

#include "core/PageDialogTypes.h"
#include "duilib/UIlib.h"

class BlankPage : public DuiLib::CContainerUI {
public:
    static constexpr unsigned int kLayoutId = 207;
    static constexpr PageType kPageType = PageType::BlankPage;

    BlankPage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    void DoInit() override {}
};
