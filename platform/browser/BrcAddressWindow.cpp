/*
 * Shows an address under a caption that says either that it is being opened or that this failed.
 * The setters change the stored texts, address or failure flag and then call Refresh, which copies
 * the whole state to the labels. They may therefore run before CreateFor, whose own Refresh brings
 * the new labels up to date. The paint manager comes into being while the window is created, and
 * CreateFor then builds the layout on it.
 */
#include "browser/BrcAddressWindow.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UILabel.h"
#include "duilib/UIManager.h"

namespace {

// A light card centred in the window: the browser picture, the caption and the address under it.
// The address may be long: it wraps over up to three lines and ends in an ellipsis beyond.
constexpr const char* kLayout = R"(<Window>
  <VerticalLayout bkcolor="#FFF3F4F7" childalign="center" childvalign="center">
    <VerticalLayout name="Brc_Card" width="720" height="336" bkcolor="#FFFFFFFF" bordercolor="#FFE1E4EA"
                    bordersize="1" borderround="12,12" inset="32,32,32,32" childalign="center">
      <Control name="Brc_Icon" width="96" height="96" bkimage="res='browser_open.svg' restype='REVIRADAVAZ'"/>
      <Label name="Brc_Caption" font="2" height="72" padding="0,24,0,0" textcolor="#FF17202B" align="center"
             valign="vcenter" wordbreak="true" singleline="false"/>
      <Label name="Brc_Address" font="22" height="88" padding="0,8,0,0" textcolor="#FF5C6673" align="center"
             valign="top" wordbreak="true" singleline="false" endellipsis="true"/>
    </VerticalLayout>
  </VerticalLayout>
</Window>)";

constexpr UINT kClassStyle = DuiLib::UI_CS_HREDRAW | DuiLib::UI_CS_VREDRAW | DuiLib::UI_CS_DBLCLKS;
constexpr DWORD kFailedTextColor = 0xFFE0383E;
// Equals the textcolor of Brc_Caption in kLayout. Refresh puts it back after a failure, so the two
// must change together.
constexpr DWORD kCaptionTextColor = 0xFF17202B;

} // namespace

BrcAddressWindow::BrcAddressWindow() = default;

BrcAddressWindow::~BrcAddressWindow()
{
    // The window goes first: its manager still receives WM_DESTROY.
    DestroyWindow();
    // Both pointers were obtained from the manager, so they are cleared before it is destroyed.
    m_caption = nullptr;
    m_address = nullptr;
    m_manager.reset();
}

UINT BrcAddressWindow::GetClassStyle() const
{
    return kClassStyle;
}

bool BrcAddressWindow::CreateFor(HWND parent)
{
    // A repeated call keeps the existing window and its first parent.
    if (GetHWND())
        return true;
    // Create delivers WM_CREATE before it returns, and HandleMessage makes m_manager there; a null
    // manager means that step did not happen.
    if (!Create(parent, L"", DuiLib::UI_WS_POPUP, DuiLib::UI_WS_EX_TOOLWINDOW, 0, 0, 1, 1) || !m_manager) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "BrcAddressWindow: CreateFor, the window could not be created ";
        return false;
    }
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.CreateFromXml(kLayout, nullptr, m_manager.get(), nullptr);
    if (!root || !m_manager->AttachDialog(root)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "BrcAddressWindow: CreateFor, the content could not be built ";
        return true;
    }
    // The names must match kLayout. A missing control or one of another type gives null, which
    // Refresh and the getters allow for.
    m_caption = dynamic_cast<DuiLib::CLabelUI*>(m_manager->FindControl(L"Brc_Caption"));
    m_address = dynamic_cast<DuiLib::CLabelUI*>(m_manager->FindControl(L"Brc_Address"));
    Refresh();
    return true;
}

void BrcAddressWindow::SetTexts(std::wstring opening, std::wstring failed)
{
    m_openingText = std::move(opening);
    m_failedText = std::move(failed);
    Refresh();
}

void BrcAddressWindow::ShowAddress(const std::string& utf8Url)
{
    m_url = Bsx::Utf8ToWide(utf8Url);
    // A new address ends an earlier failure, so the caption goes back to the opening text.
    m_failed = false;
    Refresh();
}

void BrcAddressWindow::ShowFailure()
{
    // The address is left as it was, so the failure caption stands above the address it concerns.
    m_failed = true;
    Refresh();
}

std::wstring BrcAddressWindow::GetCaption() const
{
    // Reads the label, not the stored text, so the result is empty until CreateFor has built the
    // content.
    return m_caption ? std::wstring(m_caption->GetText()) : std::wstring();
}

std::wstring BrcAddressWindow::GetAddress() const
{
    return m_address ? std::wstring(m_address->GetText()) : std::wstring();
}

void BrcAddressWindow::Refresh()
{
    if (m_caption) {
        // Text and colour are both set each time, since either state can follow the other.
        m_caption->SetText(m_failed ? m_failedText : m_openingText);
        m_caption->SetTextColor(m_failed ? kFailedTextColor : kCaptionTextColor);
    }
    if (m_address)
        m_address->SetText(m_url);
    if (m_manager)
        m_manager->NeedUpdate();
}

LRESULT BrcAddressWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before this one find no manager and go to DefWindowProc.
    if (msg == WM_CREATE) {
        m_manager = std::make_unique<DuiLib::CPaintManagerUI>();
        m_manager->Init(GetHWND(), kClassName);
        BindPaintManager(m_manager.get());
        return 0;
    }
    LRESULT result = 0;
    // The manager sees each later message first; its result counts only when it reports the
    // message as handled.
    if (m_manager && m_manager->MessageHandler(msg, wParam, lParam, result))
        return result;
    return DefWindowProc(msg, wParam, lParam);
}
