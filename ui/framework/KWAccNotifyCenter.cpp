/*
 * Speaks short texts through a hidden window's alert label and spaces them out with one timer.
 * Notify speaks at once when no timer runs and queues otherwise; OnTimer then takes one waiting
 * text per tick. NotifyNow passes the queue by and restarts the timer. A running timer therefore
 * means that a text went out within the last pace, and both ways of speaking meet in SpeakAndPace,
 * which keeps that true.
 */
#include "ui/framework/KWAccNotifyCenter.h"

#include "bsx/Logging.h"
#include "ui/framework/FrameworkServices.h"
#include "win/Window.h"

// ----- CAccNotifyWnd ------------------------------------------------------------------------

LRESULT CAccNotifyWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CREATE) {
        SetWindowIcon();
        m_paintManager.reset();
        if (CreatePaintManagerAndLayout(GetSkinResourceId(), L"xml"))
            InitWindowFont();
        InitWindow();
        return 0;
    }
    // The labels go with the window's controls; once they are null, AnnounceAlert refuses instead
    // of touching them.
    if (uMsg == WM_DESTROY) {
        m_alertLabel = nullptr;
        m_textLabel = nullptr;
    }
    return QBTWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CAccNotifyWnd::InitWindow()
{
    if (!m_paintManager)
        return;
    m_alertLabel = dynamic_cast<DuiLib::CLabelUI*>(m_paintManager->FindControl(L"alert_info"));
    m_textLabel = dynamic_cast<DuiLib::CLabelUI*>(m_paintManager->FindControl(L"text_info"));
    if (m_alertLabel) {
        // Type 1 makes the label an alert to screen readers.
        if (DuiLib::CAccProxyObject* proxy = m_alertLabel->GetAccProxyObject())
            proxy->SetLabelProxyType(1);
    }
    if (m_textLabel) {
        if (DuiLib::CAccProxyObject* proxy = m_textLabel->GetAccProxyObject())
            proxy->SetLabelProxyType(2);
    }
}

bool CAccNotifyWnd::AnnounceAlert(const Bsx::CStringT& text)
{
    if (!DuiLib::IsAccSupportEnabled() || !m_alertLabel)
        return false;
    // The text has to be in place before the event, because a reader asks for the name in answer
    // to it.
    m_alertLabel->SetText(text);
    // The alert event for the label: its name is the announcement. On the accessibility bus it
    // goes out as the alert object's name and showing changes.
    DuiLib::CAccProxyObject* proxy = m_alertLabel->GetAccProxyObject();
    DuiLib::AccNotifyEvent(DuiLib::EVENT_SYSTEM_ALERT, GetHWND(), DuiLib::OBJID_CLIENT,
                           proxy ? proxy->GetChildId() : 0);
    m_lastEvent = kEventSystemAlert;
    ++m_alertCount;
    return true;
}

// ----- CKWAccNotifyCenter -------------------------------------------------------------------

CKWAccNotifyCenter* CKWAccNotifyCenter::GetInstance()
{
    static CKWAccNotifyCenter center;
    return &center;
}

CKWAccNotifyCenter::CKWAccNotifyCenter()
{
    QBT_LOG(logging::LOG_INFO) << "!!!!!!======ConfAccNotifyCenter()";
}

CKWAccNotifyCenter::~CKWAccNotifyCenter()
{
    QBT_LOG(logging::LOG_INFO) << "!!!!!!====== &  ~CKWAccNotifyCenter()";
    ResetForTesting();
}

void CKWAccNotifyCenter::ResetForTesting()
{
    if (m_timer) {
        KillTimer(m_timer);
        m_timer = 0;
    }
    m_queue.clear();
    if (m_window && win::IsWindow(m_window->GetHWND()))
        m_window->DestroyWindow();
    m_window.reset();
}

bool CKWAccNotifyCenter::EnsureWindow()
{
    if (!m_window)
        m_window = std::make_unique<CAccNotifyWnd>();
    // The object can outlive its window handle, so a destroyed window is created again on the same
    // object.
    if (!win::IsWindow(m_window->GetHWND())) {
        if (!m_window->Create(nullptr, L"", DuiLib::UI_WS_POPUP,
                              DuiLib::UI_WS_EX_TOOLWINDOW | DuiLib::UI_WS_EX_NOACTIVATE, 0, 0, 0, 0))
            return false;
        m_window->ShowWindow(true, false);
    }
    return true;
}

bool CKWAccNotifyCenter::CanSpeak(const Bsx::CStringT& text)
{
    // A reader is needed only to create the window; once it exists, texts pass even if the reader
    // has stopped.
    if (FrameworkServices::IsScreenReaderRunning())
        (void)EnsureWindow();
    return m_window && win::IsWindow(m_window->GetHWND()) && !text.empty();
}

void CKWAccNotifyCenter::SpeakAndPace(const Bsx::CStringT& text)
{
    (void)m_window->AnnounceAlert(text);
    // Dropping the old timer gives the waiting texts a full pace after this one, also when
    // NotifyNow cuts in.
    if (m_timer)
        KillTimer(m_timer);
    m_timer = SetTimer(0, kPacingMs);
}

void CKWAccNotifyCenter::NotifyNow(Bsx::CStringT text)
{
    if (CanSpeak(text))
        SpeakAndPace(text);
}

void CKWAccNotifyCenter::Notify(Bsx::CStringT text)
{
    if (!CanSpeak(text))
        return;
    if (!m_timer) {
        SpeakAndPace(text);
        return;
    }
    // If A is spoken and B, C, D and E follow within the pace, B is dropped and C, D and E go out
    // 5, 10 and 15 s after A.
    m_queue.push_back(std::move(text));
    if (m_queue.size() > kMaxWaiting)
        m_queue.pop_front();
}

void CKWAccNotifyCenter::OnTimer(uintptr_t id)
{
    if (id != m_timer)
        return;
    KillTimer(m_timer);
    // Cleared before the queue is looked at: with nothing waiting the timer stays off, and the
    // next Notify speaks without delay.
    m_timer = 0;
    if (m_queue.empty())
        return;
    const Bsx::CStringT text = m_queue.front();
    m_queue.pop_front();
    if (m_window)
        SpeakAndPace(text);
}
