#pragma once

// The small window of the call-in numbers that the meeting information dialog has no room for:
// one row per number (a toll-free number with its mark in a label of its own). It shows in the
// main window's top layer and runs its own message loop, so Popup returns once it has closed; any
// press outside it, a row, Esc, Enter, a cancel-mode message or the program's quit closes it.

#include <functional>
#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "ui/pages/home/TopLayerPopup.h"
#include "win/WinTypes.h"

class PhoneNumberListItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr unsigned int kLayoutId = 165;
    static constexpr int kRowHeight = 50;

    PhoneNumberListItem(DuiLib::IDialogBuilderCallback* callback, DuiLib::CPaintManagerUI* paintManager);

    void DoInit() override;
    std::wstring GetAccDisplayName() override;
    void SetNumber(const std::wstring& text);
    // The row's four number sizes, largest first (font indices of the shared table): a number
    // too long for the window steps down through them.
    static constexpr int kFitFonts[4] = {22, 20, 18, 16};

    [[nodiscard]] int GetTextWidth() const;
    // The first of the row's number sizes in which the row fits the width; the smallest when none
    // does, so that a long number is never drawn larger than the row's own size.
    [[nodiscard]] int FitFont(int maxWidth) const;
    [[nodiscard]] DuiLib::CLabelUI* GetNumberLabel() const { return m_number; }
    [[nodiscard]] DuiLib::CLabelUI* GetTollFreeLabel() const { return m_tollFree; }

private:
    DuiLib::CControlUI* m_validPart = nullptr;
    DuiLib::CLabelUI* m_number = nullptr;
    DuiLib::CLabelUI* m_tollFree = nullptr;
};

class MoreCallInNumberDialog : public DuiLib::INotifyUI {
public:
    static constexpr unsigned int kLayoutId = 164;

    MoreCallInNumberDialog() = default;
    ~MoreCallInNumberDialog() override;
    MoreCallInNumberDialog(const MoreCallInNumberDialog&) = delete;
    MoreCallInNumberDialog& operator=(const MoreCallInNumberDialog&) = delete;

    void SetNumbers(std::vector<std::wstring> numbers) { m_numbers = std::move(numbers); }
    // Set by the caller before Popup; Popup may lower the height to fit the rows.
    int width{0};
    int height{0};

    void Popup(HWND owner, POINT topLeft);
    void Close();
    void Notify(DuiLib::TNotifyUI& msg) override;

    [[nodiscard]] bool IsOpen() const { return m_popup.IsCreated(); }
    // Close was asked while the window's loop runs: the loop returns next.
    [[nodiscard]] bool IsClosing() const { return m_popup.IsEnding(); }
    // What the window's loop does with each message before it is dispatched; true for one it
    // used up (a press outside, Escape, Enter).
    bool FilterMessage(const MSG& msg);
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_popup.GetList(); }

    // Tests: runs instead of the nested message loop while the window is open.
    static void SetLoopForTesting(std::function<void(MoreCallInNumberDialog&)> loop);

private:
    void FillList();

    std::vector<std::wstring> m_numbers;
    TopLayerPopup m_popup{kLayoutId, L"callinnumberlist", "MoreCallInNumberDialog"};
};
