#pragma once

#include <initializer_list>
#include <string>

// What pages, dialogs and their parts share to put up their layout and reach their controls, so
// each does it one way.

#include <string>

#include "duilib/UIlib.h"

namespace page_kit {

// The named control below root, as T; null without a root, without such a control, or when the
// control is of another class. A root that is no container has no controls below it.
template <class T = DuiLib::CControlUI>
[[nodiscard]] T* Find(DuiLib::CControlUI* root, const std::wstring& name)
{
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(root);
    return container ? dynamic_cast<T*>(container->FindSubControl(name)) : nullptr;
}

// Builds layout `layoutId` (resources/layouts) into `into`: its controls become into's children,
// `callback` makes the classes the layout names that the builder does not know. False when the
// layout is missing or cannot be read; the caller says what that means for it.
bool BuildLayout(DuiLib::CControlUI* into, unsigned int layoutId, DuiLib::IDialogBuilderCallback* callback,
                 DuiLib::CPaintManagerUI* paintManager);

// A name a screen reader speaks made of the parts a row shows: the ones not empty, a pause
// (", ") between them, so that "Dana Reyes" and "Offline" are not read as one word.
[[nodiscard]] std::wstring SpokenName(std::initializer_list<std::wstring> parts);

// One of a few buttons of which one is chosen (a size, a corner), or a toggle: a reader hears a
// toggle button, pressed when chosen, and is told when that changes (an option is selected so,
// another button is only told it is pressed).
void ShowChosen(DuiLib::CButtonUI* button, bool chosen);
// A call's Mute as a toggle: it shows what a tap does next ("Mute" or "Unmute"), while a reader
// hears a toggle button named "Mute", pressed while muted, and is told when that changes (an
// option is selected so, another button is only told it is pressed).
void ShowMuteToggle(DuiLib::CButtonUI* mute, bool muted);

} // namespace page_kit
