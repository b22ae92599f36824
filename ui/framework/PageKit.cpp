/*
 * Loads layouts into existing controls and sets what a screen reader hears for rows and buttons;
 * ShowMuteToggle sets name and text, then leaves the pressed state to ShowChosen.
 */
#include "ui/framework/PageKit.h"

#include "core/QBTAppUtils.h"
#include "duilib/UIAccessibility.h"
#include "strings/StringIds.h"

namespace page_kit {

bool BuildLayout(DuiLib::CControlUI* into, unsigned int layoutId, DuiLib::IDialogBuilderCallback* callback,
                 DuiLib::CPaintManagerUI* paintManager)
{
    DuiLib::CDialogBuilder builder;
    return builder.Create(layoutId, L"XML", callback, paintManager, into) != nullptr;
}

std::wstring SpokenName(std::initializer_list<std::wstring> parts)
{
    std::wstring name;
    for (const std::wstring& part : parts) {
        if (part.empty())
            continue;
        // Testing the name built so far, not the part's position, avoids a leading comma: "",
        // "Dana", "Offline" gives "Dana, Offline".
        if (!name.empty())
            name += L", ";
        name += part;
    }
    return name;
}

void ShowChosen(DuiLib::CButtonUI* button, bool chosen)
{
    if (!button)
        return;
    DuiLib::CAccProxyObject* acc = button->GetAccProxyObject();
    acc->SetRole(DuiLib::AccRole::ToggleButton);
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(button))
        option->Selected(chosen, false);
    else
        acc->SetAccChecked(chosen);
}

void ShowMuteToggle(DuiLib::CButtonUI* mute, bool muted)
{
    if (!mute)
        return;
    // The name stays "Mute" while the text flips; a name that followed the text would be heard as
    // "Unmute", pressed, while muted.
    mute->SetAccessibleName(std::wstring(QBTAppUtils::LoadStringFromRes(str::kMute2330)));
    mute->SetText(std::wstring(QBTAppUtils::LoadStringFromRes(muted ? str::kUnmute2590 : str::kMute2330)));
    ShowChosen(mute, muted);
}

} // namespace page_kit
