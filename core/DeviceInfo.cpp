/*
 * Builds two UTF-8 texts from values passed in, keeping no state between calls.
 */
#include "core/DeviceInfo.h"

#include <json/json.h>

namespace device_info {

std::string BuildExtJson(const std::string& modelUtf8, const std::string& ipUtf8)
{
    Json::Value root(Json::objectValue);
    root["model"] = modelUtf8;
    root["ip"] = ipUtf8;
    Json::StreamWriterBuilder writer;
    // An empty indentation makes jsoncpp write everything on one line.
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, root);
}

std::string JoinMacAddresses(const std::vector<Bsx::CStringT>& addresses)
{
    std::wstring joined;
    for (const Bsx::CStringT& address : addresses) {
        // Tests the text so far, so no comma leads the list.
        if (!joined.empty())
            joined += L",";
        joined += address;
    }
    return Bsx::WideToUtf8(joined);
}

} // namespace device_info
