/*
 * Attach caps typing in the edit itself and subscribes to text changes; each change then runs
 * OnControlNotify, which writes back a cut copy only when the text is too long.
 */
#include "ui/framework/MaxCharHelper.h"

#include <algorithm>

void MaxCharHelper::Attach(DuiLib::CControlUI* control)
{
    if (!control)
        return;
    m_control = control;
    m_maxChars = kMaxChars;
    // Typing stops at the limit, so a typed name is never cut afterwards.
    if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(control))
        edit->SetMaxChar(m_maxChars);
    DuiLib::OnNotifyType(control, DuiLib::DUI_MSGTYPE_TEXTCHANGED, this, &MaxCharHelper::OnControlNotify);
}

void MaxCharHelper::OnControlNotify()
{
    if (!m_control)
        return;
    const std::wstring text = m_control->GetText();
    if (text.size() > static_cast<size_t>(m_maxChars))
        m_control->SetText(CutToLimit(text, m_maxChars));
}

std::wstring MaxCharHelper::CutToLimit(const std::wstring& text, int maxChars)
{
    // A negative maxChars becomes 0 before the cast, which would otherwise turn -1 into a huge
    // limit and cut nothing.
    const size_t limit = static_cast<size_t>(std::max(0, maxChars));
    return text.size() <= limit ? text : text.substr(0, limit);
}
