#include "ui/framework/MaxCharHelper.h"

void MaxCharHelper::Attach(DuiLib::CControlUI* control)
{
    if (!control)
        return;
    m_control = control;
    m_maxChars = kMaxChars;
    control->OnNotify += DuiLib::MakeDelegate(this, &MaxCharHelper::OnControlNotify);
}

bool MaxCharHelper::OnControlNotify(void* param)
{
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (!msg || !m_control || msg->sType != DuiLib::DUI_MSGTYPE_TEXTCHANGED)
        return true;
    const std::wstring text = m_control->GetText();
    if (text.size() > static_cast<size_t>(m_maxChars))
        m_control->SetText(text.substr(0, static_cast<size_t>(m_maxChars)));
    return true;
}
