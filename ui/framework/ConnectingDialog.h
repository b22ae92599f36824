#pragma once

// The waiting dialog (dialog type 1): an animation and an optional line of text in a card over a
// gradient backdrop, shown while a request runs. The factory makes a new one for every show and
// removes it when the request ends; a time-out of its own ends it when the answer never comes.

#include "bsx/TimerProc.h"
#include "duilib/UIlib.h"

class ConnectingDialog final : public DuiLib::CContainerUI, public Bsx::CTimerProc {
public:
    static constexpr unsigned int kLayoutId = 113;

    // The box width for a text measured at textWidth units in a window windowWidth units wide,
    // and whether the box also gets its fixed height (short texts).
    struct BoxSize {
        int width = 0;
        bool fixedHeight = false;
    };
    [[nodiscard]] static BoxSize BoxSizeFor(int textWidth, int windowWidth);

    ConnectingDialog(DuiLib::IDialogBuilderCallback* callback, DuiLib::CPaintManagerUI* paintManager);
    ~ConnectingDialog() override;

    void SetText(const std::wstring& text) override { m_text = text; }
    void SetMode(int mode) { m_mode = mode; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    void SetTimeoutMs(uint32_t ms) { m_timeoutMs = ms; }
    [[nodiscard]] int GetMode() const { return m_mode; }
    [[nodiscard]] uint32_t GetTimeoutMs() const { return m_timeoutMs; }
    [[nodiscard]] bool IsTimerArmed() const { return m_timerId != 0; }

    void SetVisible(bool visible = true) override;
    void DoInit() override;
    void UpdateLayout();

protected:
    void OnTimer(uintptr_t id) override;

private:
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    int m_mode = 0;
    std::wstring m_text;
    bool m_transparent = false;
    uintptr_t m_timerId = 0;
    uint32_t m_timeoutMs = 0;
    DuiLib::CControlUI* m_root = nullptr;
    DuiLib::CControlUI* m_box = nullptr;
    DuiLib::CControlUI* m_content = nullptr;
    DuiLib::CControlUI* m_gifRow = nullptr;
    DuiLib::CGifAnimUI* m_gif = nullptr;
    DuiLib::CLabelUI* m_label = nullptr;
};
