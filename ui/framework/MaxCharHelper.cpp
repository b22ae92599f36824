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
    control->OnNotify += DuiLib::MakeDelegate(this, &MaxCharHelper::OnControlNotify);
}

bool MaxCharHelper::OnControlNotify(void* param)
{
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (!msg || !m_control || msg->sType != DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        return true;
    const std::wstring text = m_control->GetText();
    if (text.size() > static_cast<size_t>(m_maxChars))
        m_control->SetText(CutToLimit(text, m_maxChars));
    return true;
}

std::wstring MaxCharHelper::CutToLimit(const std::wstring& text, int maxChars)
{
    const size_t limit = static_cast<size_t>(std::max(0, maxChars));
    if (text.size() <= limit)
        return text;
    // A name cut in the middle of a word reads as a typing slip: keep the whole words that fit,
    // unless the first word alone is longer than the limit.
    size_t end = limit;
    if (text[limit] != L' ') {
        const size_t blank = text.find_last_of(L' ', limit);
        if (blank != std::wstring::npos && blank > 0)
            end = blank;
    }
    while (end > 0 && text[end - 1] == L' ')
        --end;
    return end == 0 ? text.substr(0, limit) : text.substr(0, end);
}
