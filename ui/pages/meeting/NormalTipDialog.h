#pragma once

// The short-lived notice of the whole program (dialog type 2): a line of text on a band, with the
// waiting animation when asked, that goes away by itself after its period. Only the dialog factory
// creates it (DialogFactory::ShowNormalTipDialog), and every new tip replaces the one on screen.
//
// When its period is over the tip asks the factory to take it away, which destroys it. That request
// is posted to the next turn of the loop, so the tip is never destroyed inside its own timer call.

#include <memory>

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "duilib/UIlib.h"

class NormalTipDialog : public DuiLib::CContainerUI, public Bsx::CTimerProc {
public:
    static constexpr UINT kLayoutId = 125;
    static constexpr int kDefaultPeriodMs = 3000;
    static constexpr int kBandMargin = 40;
    static constexpr int kScreenMargin = 96;
    static constexpr DWORD kFirstBackground = 0x000F2337;
    static constexpr DWORD kSecondBackground = 0x002D73AA;

    NormalTipDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* builderCallback);
    ~NormalTipDialog() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;

    // Filled by the factory between construction and the first show.
    void SetTipText(const std::wstring& text);
    void SetPeriod(int periodMs) { m_periodMs = periodMs; }
    void SetShowGif(bool showGif) { m_showGif = showGif; }

    [[nodiscard]] const std::wstring& GetTipText() const { return m_tipText; }
    [[nodiscard]] int GetPeriod() const { return m_periodMs; }
    [[nodiscard]] bool IsTimerRunning() const { return m_timer != 0; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void FitText();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    std::wstring m_tipText;
    int m_periodMs = kDefaultPeriodMs;
    uintptr_t m_timer = 0;
    bool m_showGif = false;
    DuiLib::CContainerUI* m_root = nullptr;
    DuiLib::CContainerUI* m_band = nullptr;
    DuiLib::CLabelUI* m_label = nullptr;
    DuiLib::CControlUI* m_gifLayout = nullptr;
    // Lets a posted close find out whether this tip still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
