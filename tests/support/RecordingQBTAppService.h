#pragma once

// A room service for tests: records every operation with its arguments, answers with scripted
// values, keeps the registered event interfaces and delivers injected events (QBTEventInjector)
// only from within Pump, as the real SDK does.
//
// Unscripted answers: true for bool results, 0 for numbers, empty texts.

#include "qbt_sdk/QBTAppServiceDispatcher.h"

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct RecordedCall {
    std::string name;
    int slot{-1};                  // -1 for operations without a number
    std::vector<std::string> args; // each argument as text (strings quoted, secrets included)
    std::vector<std::any> values;  // copies; pointers to records as std::optional<Record>

    // The argument's value, or null when there is no such argument or it has another type.
    template <class T>
    const T* Value(std::size_t index) const
    {
        return index < values.size() ? std::any_cast<T>(&values[index]) : nullptr;
    }
    // "Name(a, b)".
    [[nodiscard]] std::string ToString() const;
};

class RecordingQBTAppService : public qbt_sdk::QBTAppServiceDispatcher {
public:
    RecordingQBTAppService() = default;
    ~RecordingQBTAppService() override = default;
    RecordingQBTAppService(const RecordingQBTAppService&) = delete;
    RecordingQBTAppService& operator=(const RecordingQBTAppService&) = delete;

    // Every call in order, Pump included.
    [[nodiscard]] const std::vector<RecordedCall>& Calls() const { return m_calls; }
    [[nodiscard]] std::vector<RecordedCall> CallsNamed(std::string_view name) const;
    [[nodiscard]] std::size_t CountOf(std::string_view name) const;
    // Names of the calls in order, Pump left out.
    [[nodiscard]] std::vector<std::string> CallNames() const;
    void Clear();

    // Scripted answers by operation name.
    void SetReturn(const std::string& name, int32_t value);
    void SetReturn(const std::string& name, bool value);
    void SetReturn(const std::string& name, const std::wstring& value);
    void SetReturn(const std::string& name, const wchar_t* value);
    void SetUltrasound(std::vector<int16_t> samples, UltrasoundFormat format);
    void ClearReturns();

    // The interfaces the program registered (null when none or unregistered).
    [[nodiscard]] qbt_sdk::IQBTAppWebEvent* WebEvents() const { return WebSink(); }
    [[nodiscard]] qbt_sdk::IQBTAppEvent* AppEvents() const { return AppSink(); }
    [[nodiscard]] qbt_sdk::IQBTAppConnectQBEvent* ConnectEvents() const { return ConnectSink(); }
    [[nodiscard]] qbt_sdk::IPushNotificationConnectEvent* PushEvents() const { return PushSink(); }

    // Queues an event for the next Pump. Events queued while a Pump delivers wait for the next one.
    void QueueEvent(std::function<void()> event);
    [[nodiscard]] std::size_t PendingEventCount() const { return m_pending.size(); }
    // Events whose interface was not registered when they were due.
    [[nodiscard]] std::size_t DroppedEventCount() const { return m_dropped; }
    void CountDroppedEvent() { ++m_dropped; }

protected:
    qbt_sdk::ServiceResult Dispatch(const qbt_sdk::ServiceCall& call) override;

private:
    void DeliverPending();

    std::vector<RecordedCall> m_calls;
    std::map<std::string, qbt_sdk::ServiceResult, std::less<>> m_returns;
    std::vector<int16_t> m_samples;
    UltrasoundFormat m_format{};
    std::deque<std::function<void()>> m_pending;
    std::size_t m_dropped{0};
};
