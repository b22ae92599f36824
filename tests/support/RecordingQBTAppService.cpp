/*
 * Stands in for the room service by sending each operation through Dispatch, which records the
 * call, delivers queued events if it is a Pump, and then looks up the answer. Scripted answers are
 * kept by operation name and stay until ClearReturns; recorded calls and pending events are
 * separate, so clearing one leaves the others alone.
 */
#include "support/RecordingQBTAppService.h"

#include <utility>

std::string RecordedCall::ToString() const
{
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        out += (i ? ", " : "") + args[i];
    }
    return out + ")";
}

std::vector<RecordedCall> RecordingQBTAppService::CallsNamed(std::string_view name) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& call : m_calls) {
        if (call.name == name) {
            out.push_back(call);
        }
    }
    return out;
}

std::size_t RecordingQBTAppService::CountOf(std::string_view name) const
{
    std::size_t count = 0;
    for (const RecordedCall& call : m_calls) {
        count += call.name == name ? 1 : 0;
    }
    return count;
}

std::vector<std::string> RecordingQBTAppService::CallNames() const
{
    std::vector<std::string> out;
    for (const RecordedCall& call : m_calls) {
        if (call.name != "Pump") {
            out.push_back(call.name);
        }
    }
    return out;
}

void RecordingQBTAppService::Clear()
{
    m_calls.clear();
}

void RecordingQBTAppService::SetReturn(const std::string& name, int32_t value)
{
    // Each overload sets only its own field, so a number and a text scripted under one name stand
    // side by side.
    m_returns[name].number = value;
}

void RecordingQBTAppService::SetReturn(const std::string& name, bool value)
{
    m_returns[name].flag = value;
}

void RecordingQBTAppService::SetReturn(const std::string& name, const std::wstring& value)
{
    m_returns[name].text = value;
}

// Without this overload a wide string literal would pick the bool one, since pointer to bool is a
// built-in conversion and wstring is not.
void RecordingQBTAppService::SetReturn(const std::string& name, const wchar_t* value)
{
    m_returns[name].text = value ? value : L"";
}

void RecordingQBTAppService::SetUltrasound(std::vector<int16_t> samples, UltrasoundFormat format)
{
    m_samples = std::move(samples);
    m_format = format;
}

void RecordingQBTAppService::ClearReturns()
{
    m_returns.clear();
    m_samples.clear();
    m_format = {};
}

void RecordingQBTAppService::QueueEvent(std::function<void()> event)
{
    m_pending.push_back(std::move(event));
}

qbt_sdk::ServiceResult RecordingQBTAppService::Dispatch(const qbt_sdk::ServiceCall& call)
{
    RecordedCall recorded{std::string(call.name), call.slot, {}, {}};
    for (const qbt_sdk::RecordedArg& arg : call.args) {
        recorded.args.push_back(arg.text);
        recorded.values.push_back(arg.value);
    }
    // Recorded before delivery, so calls that handlers make during a Pump stand after it in the
    // list.
    m_calls.push_back(std::move(recorded));

    if (call.name == "Pump") {
        DeliverPending();
    }

    qbt_sdk::ServiceResult result;
    if (const auto it = m_returns.find(call.name); it != m_returns.end()) {
        result = it->second;
    }
    if (call.name == "GetUltrasoundSamples") {
        result.samples = m_samples.empty() ? nullptr : m_samples.data();
    } else if (call.name == "GetUltrasoundSampleCount" && m_returns.find(call.name) == m_returns.end()) {
        // The count follows the samples only when none is scripted, so a test can make the two
        // disagree.
        result.number = static_cast<int64_t>(m_samples.size());
    } else if (call.name == "GetUltrasoundFormat") {
        result.format = m_format;
    }
    return result;
}

void RecordingQBTAppService::DeliverPending()
{
    // The number is fixed before the loop, so events queued by a handler wait for the next Pump.
    std::size_t due = m_pending.size();
    // A handler may pump again and empty the queue: with three due, the first can deliver the
    // other two, and the outer loop must then stop.
    while (due-- > 0 && !m_pending.empty()) {
        // Taken off the queue before it runs, so a nested Pump cannot deliver it twice.
        std::function<void()> event = std::move(m_pending.front());
        m_pending.pop_front();
        event();
    }
}
