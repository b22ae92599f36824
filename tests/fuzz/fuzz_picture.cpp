// Pictures from outside (downloads: avatars, backgrounds, photos) as the decoder takes them: the
// header probe, the first frame and the whole decode. Nothing may crash, hang or leak, and what
// the probe takes has the size the decoder then gives.

#include "FuzzSupport.h"
#include "duilib/render/ImageCache.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/qbt_fuzz_picture_" + std::to_string(::getpid());
    const std::vector<uint8_t> bytes(data, data + size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int width = 0;
    int height = 0;
    const bool probed = DuiLib::TImageData::ProbeDownloadedFile(path, width, height);
    std::vector<uint32_t> argb;
    int frameWidth = 0;
    int frameHeight = 0;
    if (DuiLib::TImageData::DecodeDownloadedFirstFrame(path, argb, frameWidth, frameHeight, 64, 64)) {
        FUZZ_CHECK(probed);
        FUZZ_CHECK(frameWidth <= 64 && frameHeight <= 64);
        FUZZ_CHECK(argb.size() == static_cast<size_t>(frameWidth) * static_cast<size_t>(frameHeight));
    }
    (void)DuiLib::TImageData::Decode(bytes, 1.0, DuiLib::PictureSource::Downloaded);
    return 0;
}
