#pragma once

// The privacy policy window (dialog type 28): a pop-up over the main window with a title band, a
// done button and, below the band, the browser container that hands the privacy page to the
// desktop's browser. The dialog factory keeps the object and its window for the program's life;
// closing only hides it. Every showing opens the page again: the page lives in the desktop's
// browser, which the user may have closed meanwhile, and a start that failed is tried again.

#include <memory>
#include <string>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/QBTWindowBase.h"

class CIEBrowserContainerWnd;

class PrivacyPolicyDialog : public QBTWindowBase, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 151;
    // The title band above the browser area, in layout units.
    static constexpr int kTitleBandHeight = 36;

    PrivacyPolicyDialog();
    ~PrivacyPolicyDialog() override;
    // The one the dialog factory keeps, null before the first opening.
    [[nodiscard]] static PrivacyPolicyDialog* Current();

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return L"QBT_PrivacyPolicy_Dialog"; }
    [[nodiscard]] UINT GetSkinResourceId() const { return kLayoutId; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnDialogCancel() override { OnCancel(); }
    void OnNotification(QBTNotificationId, int, int) override {}

    void OnCancel();

    [[nodiscard]] CIEBrowserContainerWnd* GetBrowser() const { return m_browser.get(); }
    [[nodiscard]] int GetNavigationCount() const { return m_navigations; }

private:
    void InitWindow();
    void ShowBrowser();

    std::unique_ptr<CIEBrowserContainerWnd> m_browser;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_done = nullptr;
    DuiLib::CControlUI* m_browserArea = nullptr;
    int m_navigations = 0;
};
