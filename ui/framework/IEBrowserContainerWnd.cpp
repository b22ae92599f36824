#include "ui/framework/IEBrowserContainerWnd.h"

#include "bsx/Logging.h"

CIEBrowserContainerWnd::~CIEBrowserContainerWnd()
{
    if (m_container)
        BrcDestroyContainer(m_container);
    m_container = nullptr;
}

void CIEBrowserContainerWnd::Create(HWND parent)
{
    m_parent = parent;
    InitIEContainer();
}

void CIEBrowserContainerWnd::Destroy()
{
    if (m_container)
        (void)m_container->Close();
    TermIEContainer();
    m_parent = nullptr;
}

void CIEBrowserContainerWnd::InitIEContainer()
{
    QBT_LOG(logging::LOG_INFO) << "[CIEBrowserContainerWnd::InitIEContainer()] enter";
    if (!m_container)
        m_container = BrcCreateContainer(this);
    if (m_parent && m_container && !m_container->GetWindow())
        (void)m_container->Create(m_parent, 1, 1);
    QBT_LOG(logging::LOG_INFO) << "[CIEBrowserContainerWnd::InitIEContainer()] leave";
}

void CIEBrowserContainerWnd::TermIEContainer()
{
    QBT_LOG(logging::LOG_INFO) << "[CIEBrowserContainerWnd::TermIEContainer()]";
    m_lastUrl.clear();
    if (!m_container)
        return;
    (void)m_container->Release();
    BrcDestroyContainer(m_container);
    m_container = nullptr;
}

void CIEBrowserContainerWnd::NavigateUrl(std::string url)
{
    InitIEContainer();
    if (!m_container)
        return;
    (void)m_container->Navigate(url.c_str(), 1);
    m_lastUrl = url;
    QBT_LOG(logging::LOG_INFO) << "CIEBrowserContainerWnd::NavigateUrl() url:" << m_lastUrl;
}

void CIEBrowserContainerWnd::NotifyNavigateError(const char* url, int error, int nativeCode)
{
    if (!url)
        return;
    ++m_errors;
    QBT_LOG(logging::LOG_INFO) << "[WinQBT]"
                               << "[CIEBrowserContainerWnd::NotifyNavigateError] URL:" << url << " error:" << error
                               << " Original error code:" << nativeCode;
}
