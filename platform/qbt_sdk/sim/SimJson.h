#pragma once

// Readers of scenario fields shared by the simulated room's families: a field that is missing keeps
// the caller's default; one of the wrong type keeps it too and is named in the warnings.

#include <json/json.h>

#include <string>
#include <vector>

namespace qbt_sdk::sim {

inline void ReadString(const Json::Value& object, const char* key, std::string& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& value = object[key];
    if (!value.isString()) {
        warnings.push_back(std::string("\"") + key + "\" is not a text");
        return;
    }
    out = value.asString();
}

inline void ReadInt(const Json::Value& object, const char* key, int& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& value = object[key];
    if (!value.isInt()) {
        warnings.push_back(std::string("\"") + key + "\" is not a whole number");
        return;
    }
    out = value.asInt();
}

inline void ReadBool(const Json::Value& object, const char* key, bool& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& value = object[key];
    if (!value.isBool()) {
        warnings.push_back(std::string("\"") + key + "\" is not true or false");
        return;
    }
    out = value.asBool();
}

inline void ReadInt64(const Json::Value& object, const char* key, int64_t& out, std::vector<std::string>& warnings)
{
    if (!object.isMember(key)) {
        return;
    }
    const Json::Value& value = object[key];
    if (!value.isInt64()) {
        warnings.push_back(std::string("\"") + key + "\" is not a whole number");
        return;
    }
    out = value.asInt64();
}

} // namespace qbt_sdk::sim
