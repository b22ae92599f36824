#pragma once

// What the scheduling panel's three settings pages share: building their layout into the page,
// and their fixed texts by string id.

#include <initializer_list>
#include <utility>

#include "bsx/Logging.h"
#include "duilib/UIlib.h"
#include "reslib/reslib.h"
#include "ui/framework/PageKit.h"

namespace qbv_settings {

// Builds the layout into the page; a missing layout leaves the page empty with a log line.
inline void BuildLayout(DuiLib::CContainerUI* page, UINT layoutId, DuiLib::IDialogBuilderCallback* callback,
                        DuiLib::CPaintManagerUI* paintManager, const char* className)
{
    if (!page_kit::BuildLayout(page, layoutId, callback, paintManager))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: " << className << ", " << className << "(), layout " << layoutId
                                    << " is missing ";
}

// Sets each named control's text from its string id (a control the layout lacks is skipped).
inline void SetTexts(DuiLib::CContainerUI* page, std::initializer_list<std::pair<const wchar_t*, UINT>> texts)
{
    for (const auto& [name, id] : texts) {
        if (DuiLib::CControlUI* control = page->FindSubControl(name))
            control->SetText(LoadStringFromRes(id));
    }
}

} // namespace qbv_settings
