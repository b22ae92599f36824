#pragma once

// Short spoken announcements of state changes that have no focused control (the microphone state
// after the mute button, a new chat message): the text goes into the alert label of a hidden
// window and the alert event is raised for it. At most one announcement every 5 seconds; at most
// three wait, and a burst loses its oldest waiting texts rather than queueing minutes of speech.
// What the user just changed goes at once (NotifyNow): spoken keys later, it would be taken for
// the answer to another key.

#include <deque>
#include <memory>

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "duilib/UIAccNotify.h"
#include "ui/framework/QBTWindowBase.h"

// The hidden window (layout 163) whose "alert_info" label carries the announcement.
class CAccNotifyWnd : public QBTWindowBase {
public:
    static constexpr UINT kLayoutId = 163;
    static constexpr int kEventSystemAlert = static_cast<int>(DuiLib::EVENT_SYSTEM_ALERT);

    CAccNotifyWnd() = default;
    ~CAccNotifyWnd() override = default;

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return L"qb_acc_notify_wnd"; }
    [[nodiscard]] UINT GetClassStyle() const override { return 3; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    [[nodiscard]] UINT GetSkinResourceId() const { return kLayoutId; }
    void InitWindow();

    // Speaks the text when accessibility support is on and the alert label exists.
    bool AnnounceAlert(const Bsx::CStringT& text);

    // What was raised last, for assistive technology that reads it back (and tests).
    [[nodiscard]] int GetLastEvent() const { return m_lastEvent; }
    [[nodiscard]] DuiLib::CLabelUI* GetAlertLabel() const { return m_alertLabel; }
    [[nodiscard]] int GetAlertCount() const { return m_alertCount; }

private:
    DuiLib::CLabelUI* m_alertLabel = nullptr;
    DuiLib::CLabelUI* m_textLabel = nullptr;
    int m_lastEvent = 0;
    int m_alertCount = 0;
};

class CKWAccNotifyCenter : public Bsx::CTimerProc {
public:
    static constexpr uint32_t kPacingMs = 5000;
    static constexpr size_t kMaxWaiting = 3;

    static CKWAccNotifyCenter* GetInstance();
    ~CKWAccNotifyCenter() override;

    void Notify(Bsx::CStringT text);
    // A state the user just changed by a key or a touch (the microphone, the video): spoken at
    // once, not after the texts that wait, which keep their pace from it.
    void NotifyNow(Bsx::CStringT text);

    [[nodiscard]] CAccNotifyWnd* GetWindow() const { return m_window.get(); }
    [[nodiscard]] size_t GetWaitingCount() const { return m_queue.size(); }
    // Tests: the window, the queue and the timer go.
    void ResetForTesting();

protected:
    void OnTimer(uintptr_t id) override;

private:
    CKWAccNotifyCenter();
    bool EnsureWindow();
    // Whether a text can be spoken (the window made first while a reader runs).
    bool CanSpeak(const Bsx::CStringT& text);
    // Speaks the text now; the next waiting text comes a pace after it.
    void SpeakAndPace(const Bsx::CStringT& text);

    std::unique_ptr<CAccNotifyWnd> m_window;
    std::deque<Bsx::CStringT> m_queue;
    uintptr_t m_timer = 0;
};
