#pragma once

// Explains where a pairing code comes from (dialog type 48): a title and a text naming the
// service's web address. The dialog factory builds a new one on every show; a tap on the close
// button or on the dimmed background closes it, a tap on the text box does not.

#include "duilib/UIlib.h"

class PairingCodeInfoDialog : public DuiLib::CContainerUI {
public:
    static constexpr unsigned int kLayoutId = 198;
    // A title measured wider than this (after its margin) takes two lines.
    static constexpr int kOneLineTitleWidth = 550;

    PairingCodeInfoDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);

    void DoInit() override;

private:
    bool OnNotifyClose(DuiLib::TNotifyUI* msg);
    bool OnPointerEvent(DuiLib::TEventUI* event);
    // The card keeps its layout's height unless the explanation needs more (a longer language).
    void FitCardToContent(const std::wstring& text);

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CControlUI* m_content = nullptr;
    DuiLib::CControlUI* m_close = nullptr;
    DuiLib::CControlUI* m_background = nullptr;
    DuiLib::CControlUI* m_contentBox = nullptr;
    bool m_closeArmed = false;
};
