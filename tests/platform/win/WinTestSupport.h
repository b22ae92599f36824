#pragma once

// Small helpers of the windowing suites: a recording message-only window and a log capture.

#include "clock/Clock.h"
#include "win/Log.h"
#include "win/MessageLoop.h"
#include "win/Window.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    int64_t at;
    bool operator==(const Received&) const = default;
};

class RecordingWindow : public win::MessageTarget {
public:
    // Runs for each message before it is recorded; may set handled and a result.
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool&)> onMessage;
    std::vector<Received> received;

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        received.push_back({msg, wParam, lParam, qbt::Clock::NowMs()});
        handled = true;
        return onMessage ? onMessage(msg, wParam, lParam, handled) : 0;
    }

    [[nodiscard]] std::vector<Received> Only(UINT msg) const
    {
        std::vector<Received> out;
        for (const Received& r : received)
            if (r.msg == msg)
                out.push_back(r);
        return out;
    }
};

class LogCapture {
public:
    LogCapture()
    {
        win::SetLogSink([this](int level, const std::string& line) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lines.push_back(line);
            m_highestLevel = std::max(m_highestLevel, level);
        });
    }
    ~LogCapture() { win::SetLogSink({}); }

    [[nodiscard]] bool Contains(const std::string& text) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The most severe level logged so far (1 info, 2 warning, 3 error), 0 for none.
    [[nodiscard]] int HighestLevel() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_highestLevel;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_highestLevel = 0;
};

inline void Drain()
{
    win::MessageLoop::Current()->RunPending();
}
