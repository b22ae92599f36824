#pragma once

// The browser container's window. The page itself opens in the desktop's browser; this window
// stands where the page would be shown and tells the people in the room which address was opened
// there, or that the browser could not be started. A pop-up owned by the container's window
// (which keeps it filling its client area), drawn with the UI library on a light card.

#include <memory>
#include <string>

#include "duilib/UIWindowWnd.h"

namespace DuiLib {
class CControlUI;
class CLabelUI;
class CPaintManagerUI;
} // namespace DuiLib

class BrcAddressWindow : public DuiLib::CWindowWnd {
public:
    static constexpr const wchar_t* kClassName = L"QBT_Brc_Address_Cls";

    BrcAddressWindow();
    ~BrcAddressWindow() override;

    // A hidden 1 x 1 pop-up owned by parent; its owner sizes and shows it. False when it could not
    // be created.
    bool CreateFor(HWND parent);

    // The two captions (the owner's language): while the page is open, and when it could not be.
    void SetTexts(std::wstring opening, std::wstring failed);
    // The address being opened, as given (UTF-8).
    void ShowAddress(const std::string& utf8Url);
    // The browser could not be started or gave up.
    void ShowFailure();

    [[nodiscard]] std::wstring GetCaption() const;
    [[nodiscard]] std::wstring GetAddress() const;
    [[nodiscard]] bool IsShowingFailure() const { return m_failed; }
    [[nodiscard]] DuiLib::CPaintManagerUI* GetPaintManager() const { return m_manager.get(); }

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return kClassName; }
    [[nodiscard]] UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Refresh();

    std::unique_ptr<DuiLib::CPaintManagerUI> m_manager;
    DuiLib::CLabelUI* m_caption = nullptr;
    DuiLib::CLabelUI* m_address = nullptr;
    std::wstring m_openingText;
    std::wstring m_failedText;
    std::wstring m_url;
    bool m_failed = false;
};
