#pragma once

// What the microphone and speaker pages do alike: their separators and grey labels, the colours
// of the page frame, the device list shown or hidden, the volume slider's look when it may not be
// moved, the slider set to a level, and a device chosen at once or after the passcode.

#include <functional>
#include <initializer_list>
#include <vector>

#include "duilib/UIlib.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace settings {

// The page's separators "<prefix>1" ... "<prefix><count>" that exist.
[[nodiscard]] std::vector<DuiLib::CControlUI*> FindSeparators(DuiLib::CControlUI* page, const std::wstring& prefix,
                                                              int count);
// The labels given that exist.
[[nodiscard]] std::vector<DuiLib::CLabelUI*> Existing(std::initializer_list<DuiLib::CLabelUI*> labels);

// The page background, the separators and the grey headings in the palette's colours.
void ColourAudioPageFrame(DuiLib::CControlUI* root, const std::vector<DuiLib::CControlUI*>& separators,
                          const std::vector<DuiLib::CLabelUI*>& greyLabels, const Palette& palette);
// The device list and the separator above it, shown only with devices to list.
void ShowDeviceList(DuiLib::CControlUI* separator, DuiLib::CControlUI* listHolder, bool shown);
// The volume slider enabled with its handle, or disabled with the thin mark.
void ApplyVolumeSliderLook(DuiLib::CSliderUI* slider, bool enabled);
// The slider at the level; a level that makes 0 or 100 percent snaps to the slider's own ends.
void SetSliderLevel(DuiLib::CSliderUI* slider, float level, int percent);

// A device row chosen: chosen at once when the settings are not locked or the row is the current
// device; otherwise the row waits for the passcode under the lock action.
void ChooseDeviceOrAskPasscode(int index, bool current, int lockAction, int& pendingRow,
                               const std::function<void(int)>& choose);

} // namespace settings
