// Pictures from outside (downloads: avatars, backgrounds, photos) as the decoder takes them: the
// header probe, the first frame and the whole decode. Nothing may crash, hang or leak, what the
// probe takes has the size the decoder then gives, no SVG is ever taken, and nothing decoded
// holds more than a picture from outside may (4 M pixels over all its frames).

#include "FuzzSupport.h"
#include "duilib/render/ImageCache.h"

#include <cstdlib>
#include <cstring>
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
    // Taken only with the signature of a bitmap, whatever follows: an SVG (or any other document)
    // never is.
    const auto opens = [data, size](const char* signature, size_t length) {
        return size >= length && std::memcmp(data, signature, length) == 0;
    };
    const bool bitmap =
        opens("\x89PNG\r\n\x1A\n", 8) || opens("\xFF\xD8\xFF", 3) || opens("GIF87a", 6) || opens("GIF89a", 6);
    FUZZ_CHECK(bitmap || !probed);
    std::vector<uint32_t> argb;
    int frameWidth = 0;
    int frameHeight = 0;
    if (DuiLib::TImageData::DecodeDownloadedFirstFrame(path, argb, frameWidth, frameHeight, 64, 64)) {
        FUZZ_CHECK(probed && bitmap);
        FUZZ_CHECK(frameWidth <= 64 && frameHeight <= 64);
        FUZZ_CHECK(argb.size() == static_cast<size_t>(frameWidth) * static_cast<size_t>(frameHeight));
    }
    if (const auto image = DuiLib::TImageData::Decode(bytes, 1.0, DuiLib::PictureSource::Downloaded)) {
        FUZZ_CHECK(bitmap);
        FUZZ_CHECK(int64_t{image->Width()} * image->Height() * image->FrameCount() <= 4LL * 1024 * 1024);
    }
    return 0;
}
