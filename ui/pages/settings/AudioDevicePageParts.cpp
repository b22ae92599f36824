/*
 * Helpers that work on the caller's controls and keep no state of their own. The two collecting
 * functions leave out missing controls, so ColourAudioPageFrame can walk their lists without null
 * tests; lists built in another way must hold no null either.
 */
#include "ui/pages/settings/AudioDevicePageParts.h"

#include "ui/framework/PageKit.h"
#include "ui/framework/SettingsLock.h"

namespace settings {

// Tries the numbers from 1 to count and skips gaps. If the second of three is missing, the result
// holds the first and third, so a position in it does not tell the number.
std::vector<DuiLib::CControlUI*> FindSeparators(DuiLib::CControlUI* page, const std::wstring& prefix, int count)
{
    std::vector<DuiLib::CControlUI*> separators;
    for (int i = 1; i <= count; ++i) {
        const std::wstring name = prefix + std::to_wstring(i);
        if (auto* c = page_kit::Find<DuiLib::CControlUI>(page, name.c_str()))
            separators.push_back(c);
    }
    return separators;
}

std::vector<DuiLib::CLabelUI*> Existing(std::initializer_list<DuiLib::CLabelUI*> labels)
{
    std::vector<DuiLib::CLabelUI*> existing;
    for (DuiLib::CLabelUI* label : labels)
        if (label)
            existing.push_back(label);
    return existing;
}

void ColourAudioPageFrame(DuiLib::CControlUI* root, const std::vector<DuiLib::CControlUI*>& separators,
                          const std::vector<DuiLib::CLabelUI*>& greyLabels, const Palette& palette)
{
    if (root) {
        root->SetBkColor(palette.pageBackground);
        root->SetBkColor2(palette.pageBackground2);
    }
    for (DuiLib::CControlUI* c : separators)
        c->SetBkColor(palette.pageSeparator);
    for (DuiLib::CLabelUI* label : greyLabels)
        label->SetTextColor(palette.heading);
}

void ShowDeviceList(DuiLib::CControlUI* separator, DuiLib::CControlUI* listHolder, bool shown)
{
    Show(separator, shown);
    Show(listHolder, shown);
}

void ApplyVolumeSliderLook(DuiLib::CSliderUI* slider, bool enabled)
{
    if (!slider)
        return;
    slider->SetEnabled(enabled);
    if (enabled) {
        // The thumb size matches the source rectangle, which is 22 wide and 22 high (23 - 1).
        slider->SetThumbSize(SIZE{22, 22});
        slider->SetThumbImage(L"res='settings_volume_handler.png' source='1,1,23,23' restype='REVIRADAVAZ'");
    } else {
        slider->SetThumbSize(SIZE{2, 24});
        slider->SetThumbImage(L"res='settings_volume_handler_disabled.png' restype='REVIRADAVAZ'");
    }
}

void SetSliderLevel(DuiLib::CSliderUI* slider, float level, int percent)
{
    if (!slider)
        return;
    // The cast drops the fraction, so a level of 99.6 becomes 99; the snap has to come afterwards
    // to reach the true end at 100 percent.
    slider->SetValue(static_cast<int>(level));
    if (percent == 0)
        slider->SetValue(slider->GetMinValue());
    else if (percent == 100)
        slider->SetValue(slider->GetMaxValue());
}

void ChooseDeviceOrAskPasscode(int index, bool current, int lockAction, int& pendingRow,
                               const std::function<void(int)>& choose)
{
    if (!SettingsLock::IsLocked() || current) {
        choose(index);
        return;
    }
    // Stored before asking, so the row is already there when the passcode is answered. choose is
    // not called on this path.
    pendingRow = index;
    SettingsLock::AskForAction(lockAction);
}

} // namespace settings
