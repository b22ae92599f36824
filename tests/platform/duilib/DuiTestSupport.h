#pragma once

// Shared helpers of the UI library tests: a headless paint manager built from XML text, input
// injection through the paint manager's message handling, and a notify recorder.

#include <memory>
#include <string>
#include <vector>

#include "clock/ManualClock.h"
#include "duilib/UIlib.h"

namespace duitest {

struct NotifyRecord {
    std::wstring type;
    std::wstring sender;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class NotifyRecorder : public DuiLib::INotifyUI {
public:
    void Notify(DuiLib::TNotifyUI& msg) override;
    [[nodiscard]] int Count(const std::wstring& type, const std::wstring& sender = {}) const;
    [[nodiscard]] std::vector<std::wstring> Types(const std::wstring& sender) const;
    void Clear() { records.clear(); }

    std::vector<NotifyRecord> records;
};

// A paint manager without a window, holding one layout.
class Page {
public:
    explicit Page(const std::string& xml, int width = 400, int height = 300,
                  DuiLib::IDialogBuilderCallback* callback = nullptr);
    ~Page();

    [[nodiscard]] DuiLib::CControlUI* Find(const std::wstring& name) const { return manager->FindControl(name); }
    template <class T>
    [[nodiscard]] T* FindAs(const std::wstring& name) const
    {
        return dynamic_cast<T*>(Find(name));
    }
    [[nodiscard]] POINT CenterOf(const std::wstring& name) const;
    [[nodiscard]] POINT CenterOf(const DuiLib::CControlUI* control) const;

    // Pointer input (client pixels).
    void Down(POINT pt, UINT pointerId = 1);
    void Move(POINT pt, UINT pointerId = 1);
    void Up(POINT pt, UINT pointerId = 1);
    void Tap(POINT pt, UINT pointerId = 1);
    void Tap(const std::wstring& name) { Tap(CenterOf(name)); }
    // Mouse input.
    void MouseDown(POINT pt);
    void MouseUp(POINT pt);
    void MouseMove(POINT pt);
    // Keys.
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    void Char(wchar_t c);
    void Type(const std::wstring& text);
    // Runs what the loop has due now (asynchronous notifications).
    void RunPending() { clock.RunPending(); }

    qbt::ManualClock clock;
    std::unique_ptr<DuiLib::CPaintManagerUI> manager;
    NotifyRecorder notes;
    DuiLib::CControlUI* root = nullptr;
};

} // namespace duitest
