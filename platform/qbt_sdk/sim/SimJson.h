#pragma once

// Readers of scenario fields shared by the simulated room's families: a field that is missing keeps
// the caller's default; one of the wrong type keeps it too and is named in the warnings.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qbt_sdk::sim {

// `is` tells whether the JSON value has the field's type, `as` converts it; `kind` names the type
// in the warning ("a text").
template <typename T, typename Is, typename As>
inline void ReadTyped(const Json::Value& object, const char* key, T& out, std::vector<std::string>& warnings, Is is,
                      As as, const char* kind)
{
    if (!object.isMember(key))
        return;
    const Json::Value& value = object[key];
    if (!(value.*is)()) {
        warnings.push_back(std::string("\"") + key + "\" is not " + kind);
        return;
    }
    out = static_cast<T>((value.*as)());
}

inline void ReadString(const Json::Value& object, const char* key, std::string& out, std::vector<std::string>& warnings)
{
    ReadTyped(object, key, out, warnings, &Json::Value::isString, &Json::Value::asString, "a text");
}

inline void ReadInt(const Json::Value& object, const char* key, int& out, std::vector<std::string>& warnings)
{
    ReadTyped(object, key, out, warnings, &Json::Value::isInt, &Json::Value::asInt, "a whole number");
}

inline void ReadInt64(const Json::Value& object, const char* key, int64_t& out, std::vector<std::string>& warnings)
{
    ReadTyped(object, key, out, warnings, &Json::Value::isInt64, &Json::Value::asInt64, "a whole number");
}

inline void ReadBool(const Json::Value& object, const char* key, bool& out, std::vector<std::string>& warnings)
{
    ReadTyped(object, key, out, warnings, &Json::Value::isBool, &Json::Value::asBool, "true or false");
}

} // namespace qbt_sdk::sim
