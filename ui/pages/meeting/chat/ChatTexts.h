#pragma once

// Small helpers the chat and view dialogs share: texts from the resource module, "%s"
// placeholders filled in order, controls looked up by name and kind, a floating control placed by
// its rectangle inside its parent.

#include <initializer_list>
#include <string>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

namespace chat_ui {

// Builds a layout into the control, with a log line naming the class when the layout is missing.
void BuildLayout(UINT layoutId, DuiLib::IDialogBuilderCallback* callback, DuiLib::CPaintManagerUI* paintManager,
                 DuiLib::CControlUI* parent, const char* className);
void RegisterFor(INotifcationHandler* handler, std::initializer_list<QBTNotificationId> ids);
// From every notification, while the notification center is still there (destructors).
void Unregister(INotifcationHandler* handler);
// The swap button and its caption show only while the room allows the swap.
void ShowSwapWhenAllowed(DuiLib::CControlUI* button, DuiLib::CControlUI* label);

// Each "%s" of the pattern takes the next value; a pattern with fewer placeholders drops the rest.
[[nodiscard]] std::wstring FillPlaceholders(const std::wstring& pattern, std::initializer_list<std::wstring> values);
[[nodiscard]] std::wstring Text(UINT id);
void SetTextOf(DuiLib::CControlUI* control, UINT id);
void SetAccNameOf(DuiLib::CControlUI* control, UINT id);

// Places a floating control at (left, top, right, bottom) relative to its parent's content.
void PlaceFloat(DuiLib::CControlUI* control, int left, int top, int right, int bottom);
// A picture of the layout images by name, as the image attribute string the controls take.
[[nodiscard]] std::wstring Picture(const wchar_t* name);
void SetVisibleIf(DuiLib::CControlUI* control, bool visible);
void SetEnabledIf(DuiLib::CControlUI* control, bool enabled);
// Width and height of a text with the label's font and the style, in a box of the given width
// (0: one line of any length).
[[nodiscard]] SIZE MeasureLabelText(DuiLib::CPaintManagerUI* manager, const DuiLib::CLabelUI* label,
                                    const std::wstring& text, UINT style, int width);

} // namespace chat_ui
