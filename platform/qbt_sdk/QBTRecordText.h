#pragma once

// Text renderings of the values that cross the SDK boundary, for log lines and for the recording
// test doubles. Records render a few identifying fields; tokens, keys and passwords inside records
// are never rendered, and arguments marked secret are masked in log text.

#include "qbt_sdk/QBTRecords.h"

#include <any>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qbt_sdk {

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

std::string ToText(bool value);
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(const std::string& value);
std::string ToText(const std::wstring& value);
std::string ToText(const char* value);
std::string ToText(const wchar_t* value);

template <std::integral T>
requires(!std::same_as<T, bool>) std::string ToText(T value)
{
    return std::to_string(value);
}

std::string ToText(const MeetingItem& value);
std::string ToText(const LoginInfo& value);
std::string ToText(const RoomInfo& value);
std::string ToText(const RoomListEntry& value);
std::string ToText(const SipCallInfo& value);
std::string ToText(const RoomInvitationInfo& value);
std::string ToText(const DeviceItem& value);
std::string ToText(const DeviceInfo& value);
std::string ToText(const ConnectDeviceRecord& value);
std::string ToText(const CertificateInfo& value);
std::string ToText(const CallOutInfo& value);
std::string ToText(const AudioDeviceInfo& value);
std::string ToText(const UltrasoundFormat& value);

// Records without a rendering of their own.
template <class T>
requires std::is_class_v<T> std::string ToText(const T&)
{
    return "{record}";
}

template <class T, std::size_t N>
std::string ToText(const std::array<T, N>& value)
{
    std::string out = "[";
    for (std::size_t i = 0; i < N; ++i) {
        out += (i ? "," : "") + ToText(value[i]);
    }
    return out + "]";
}

template <class T>
std::string ToText(const std::vector<T>& value)
{
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
        out += (i ? "," : "") + ToText(value[i]);
    }
    return out + "]";
}

template <class K, class V>
std::string ToText(const std::map<K, V>& value)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, item] : value) {
        out += (first ? "" : ",") + ToText(key) + ":" + ToText(item);
        first = false;
    }
    return out + "}";
}

template <class T>
std::string ToText(const std::optional<T>& value)
{
    return value ? ToText(*value) : std::string("null");
}

template <class T>
std::string ToText(const T* value)
{
    if (value == nullptr) {
        return "null";
    }
    if constexpr (std::is_polymorphic_v<T>) {
        return "sink";
    } else {
        return ToText(*value);
    }
}

// One argument of an operation or event: its text and a copy of its value. Pointers to records are
// kept as copies of what they point at (std::optional<T>, empty for null); pointers to event
// interfaces are kept as they are.
struct RecordedArg {
    std::string text;
    std::any value;
    bool secret{false};
};

template <class T>
RecordedArg MakeArg(const T& value, bool secret)
{
    RecordedArg arg{ToText(value), {}, secret};
    if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_polymorphic_v<Pointee>) {
            arg.value = value;
        } else {
            arg.value = value ? std::optional<Pointee>(*value) : std::optional<Pointee>();
        }
    } else {
        arg.value = value;
    }
    return arg;
}

template <class T>
RecordedArg Arg(const T& value)
{
    return MakeArg(value, false);
}

template <class T>
RecordedArg SecretArg(const T& value)
{
    return MakeArg(value, true);
}

// "a, b, c"; secret arguments as "***" when masked.
std::string JoinArgs(const std::vector<RecordedArg>& args, bool maskSecrets);

} // namespace qbt_sdk
