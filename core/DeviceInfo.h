#pragma once

// The device description the room SDK receives (the DeviceInfo record of the SDK layer) and the
// two texts built for it: the model-and-address JSON and the joined MAC list. QBTUtils fills the
// record; these helpers keep the text rules in one place.

#include "bsx/BsxString.h"
#include "qbt_sdk/QBTRecords.h"

#include <string>
#include <vector>

namespace device_info {

// {"ip":"...","model":"..."} written by jsoncpp, so quotes, backslashes and control characters in
// the firmware's texts stay inside their values; non-ASCII text is kept as UTF-8.
[[nodiscard]] std::string BuildExtJson(const std::string& modelUtf8, const std::string& ipUtf8);

// The addresses in list order, joined with "," (no space); empty for an empty list.
[[nodiscard]] std::string JoinMacAddresses(const std::vector<Bsx::CStringT>& addresses);

} // namespace device_info
