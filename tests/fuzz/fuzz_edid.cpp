// EDID blocks come from the monitor over the cable (through /sys/class/drm). Any bytes parse or
// are refused; a model id is three letters and four hex digits.

#include "FuzzSupport.h"
#include "win/Edid.h"

#include <cwctype>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    win::EdidMonitor monitor;
    if (!win::ParseEdid(data, size, monitor))
        return 0;
    FUZZ_CHECK(monitor.modelId.size() == 7);
    for (size_t i = 0; i < 3; ++i)
        FUZZ_CHECK(monitor.modelId[i] >= L'A' && monitor.modelId[i] <= L'Z');
    for (size_t i = 3; i < 7; ++i)
        FUZZ_CHECK(std::iswxdigit(static_cast<wint_t>(monitor.modelId[i])) != 0);
    FUZZ_CHECK(monitor.name.size() <= 13);
    return 0;
}
