#include "core/QBTController.h"

#include "bsx/Logging.h"
#include "qbt_sdk/IQBTAppService.h"

#include <cstdint>
#include <limits>
#include <new>

bool QBTController::GenerateUltrasound(const Bsx::CStringT& code, int action, std::unique_ptr<int16_t[]>& block,
                                       int32_t& count, UltrasoundFormat& format)
{
    IQBTAppService* service = GetService();
    if (!service)
        return false;
    if (!service->GenerateUltrasound(std::wstring(code), action))
        return false;
    const int16_t* samples = service->GetUltrasoundSamples();
    const int32_t n = service->GetUltrasoundSampleCount();
    block.reset();
    // A count that is negative, does not fit in 32 bits of bytes, or comes without samples cannot
    // be copied.
    const bool fits = n > 0 && static_cast<uint64_t>(n) * 2 <= std::numeric_limits<uint32_t>::max() && samples;
    if (fits)
        block.reset(new (std::nothrow) int16_t[static_cast<std::size_t>(n)]);
    if (!block) {
        count = 0;
        service->ReleaseUltrasound();
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]Class: QBTController, GenerateUltrasound(), no copy for count = " << n;
        return false;
    }
    std::copy(samples, samples + n, block.get());
    count = n;
    format = service->GetUltrasoundFormat();
    // The copy is ours: the SDK's buffer is not needed any more.
    service->ReleaseUltrasound();
    return true;
}
