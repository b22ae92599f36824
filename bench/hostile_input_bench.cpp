// What input from outside may cost at most. One chat row's text layout at the chat's width for the
// worst messages and sender names a meeting can carry, as they enter the program (capped by
// characters and by clusters): target a few ms each. One avatar check (header, budget, first
// frame) for files at the edge of the avatar's limits, and for files made to hold the decoder
// (a progressive JPEG of thousands of empty scans, a GIF of 80,000 frames): target under 100 ms
// and under 64 MiB of peak memory each ("peak_MiB", measured in a child process of its own).
// Showing an avatar that passed (every frame decoded) and decoding a panel background for a
// 1920 x 1080 screen, an 8192 x 8192 PNG and progressive JPEGs among them: target under 64 MiB of
// peak memory each, and no show past a decode's deadline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bsx/BsxString.h"
#include "core/QBTShownText.h"
#include "duilib/render/ImageCache.h"
#include "duilib/render/UIRender.h"
#include "services/store/chat/ChatMessageManager.h"
#include "support/HostilePictures.h"
#include "support/RepeatText.h"
#include "ui/framework/AvatarDownUtils.h"
#include "ui/panel/QBVBackgroundImage.h"

namespace {

// ----- Chat rows ------------------------------------------------------------------------------

std::string Repeat(const std::string& part, size_t times)
{
    return qbt_test::RepeatText(part, times);
}

// The message as the store keeps it, in the text the row lays out.
std::wstring Stored(const std::string& text)
{
    ChatMessageManager::DestroyInstance();
    ChatMessageInfo message;
    message.messageIndex = 1;
    message.messageText = text;
    ChatMessageManager::GetInstance()->AddMessages({message});
    const std::wstring wide = Bsx::Utf8ToWide(ChatMessageManager::GetInstance()->GetMessages().front().messageText);
    ChatMessageManager::DestroyInstance();
    return wide;
}

const std::string kAcute = "\xCC\x81";

std::string Message(int64_t kind)
{
    switch (kind) {
    case 0: // 200,000 letters without a break, then 50,000 combining marks
        return std::string(200000, 'w') + Repeat(kAcute, 50000);
    case 1: // one letter carrying every mark
        return "e" + Repeat(kAcute, 50000);
    case 2: // every letter carrying as many marks as are laid out, and more
        return Repeat("a" + Repeat(kAcute, 12), 2000);
    case 3: // Hebrew and Latin letters alternating without a space: a direction change each
        return Repeat("a\xD7\x90", 3000);
    case 4: // emoji with their selectors and joiners
        return Repeat("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB\xEF\xB8\x8F", 2000);
    case 5: // CJK without a space
        return Repeat("\xE4\xBC\x9A\xE8\xAE\xAE", 3000);
    case 7: // a sender name of 200,000 Hebrew and Latin letters alternating, as a name is kept
        return Repeat("a\xD7\x90", 100000);
    case 8: // a Hangul leading jamo with 50,000 vowel jamo
        return "\xE1\x84\x80" + Repeat("\xE1\x85\xA1", 50000);
    case 9: // a letter with 50,000 tag characters
        return "e" + Repeat("\xF3\xA0\x81\xA1", 50000);
    default: // the same length of letters in words
        return Repeat("lorem ipsum dolor sit amet ", 200);
    }
}

void BM_ChatRowLayout(benchmark::State& state)
{
    DuiLib::CRenderEngine::InitFonts();
    std::string entered = Message(state.range(0));
    // A sender name is kept as a name; the others as the message text they are.
    if (state.range(0) == 7)
        (void)QBTShownText::Cap(entered, QBTShownText::kNameChars);
    else
        (void)QBTShownText::Cap(entered, QBTShownText::kMessageChars);
    const std::wstring text = Stored(entered);
    DuiLib::TFontInfo font;
    font.family = L"DejaVu Sans";
    font.size = 14;
    for (auto _ : state) {
        const SIZE size = DuiLib::CRenderEngine::MeasureText(text, font, DT_WORDBREAK | DT_NOPREFIX, 560, 1.0);
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ChatRowLayout)->ArgName("message")->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->MinTime(0.2);

// ----- Avatar checks --------------------------------------------------------------------------

std::vector<uint8_t> Encoded(int width, int height, const char* type)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // Bands that compress well enough to stay within the avatar's 2 MiB.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            pixels[y * stride + x] = static_cast<guchar>((x / 3 + y) / 16 * 37);
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

// A progressive 2048 x 2048 JPEG of about `bytes`, all but its first scan empty.
std::vector<uint8_t> ScanFlood(size_t bytes)
{
    const size_t header = qbt_test::ProgressiveJpegBytes(2048, 2048, 0).size();
    return qbt_test::ProgressiveJpegBytes(2048, 2048, static_cast<int>((bytes - std::min(bytes, header)) / 14));
}

std::vector<uint8_t> Avatar(int64_t kind)
{
    switch (kind) {
    case 0: // 15 frames of 2048 x 2048: within the pixel budget, a few hundred bytes
        return qbt_test::AnimatedGifBytes(2048, 2048, 15);
    case 1: // 40 frames of 2000 x 2000: over the budget, refused by its header
        return qbt_test::AnimatedGifBytes(2000, 2000, 40);
    case 2:
        return Encoded(2048, 2048, "png");
    case 3:
        return Encoded(2048, 2048, "jpeg");
    case 5: // a progressive 2048 x 2048 JPEG of 60 KB: thousands of empty 14-byte scans
        return ScanFlood(60 * 1024);
    case 6: // the same of 240 KB (the avatar's limit allows seven times that)
        return ScanFlood(240 * 1024);
    case 7: // a 1 x 1 GIF of 80,000 frames, 1.8 MB
        return qbt_test::AnimatedGifBytes(1, 1, 80000);
    default: // an SVG of the largest avatar size: refused by its first bytes, never drawn
        return qbt_test::ToBytes(R"(<svg xmlns="http://www.w3.org/2000/svg" width="2048" height="2048">)" +
                                 Repeat(R"(<circle cx="1024" cy="1024" r="1000" fill="#3366cc" opacity="0.1"/>)", 50) +
                                 "</svg>");
    }
}

long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// The peak memory one call adds, in a child process whose peak is reset before it.
template <typename Call>
double PeakMiB(const Call& call)
{
    int pipes[2];
    if (::pipe(pipes) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipes[0]);
        ::malloc_trim(0); // what the parent freed is not counted as this check's
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKib("VmRSS:");
        call();
        const long grown = StatusKib("VmHWM:") - before;
        (void)!::write(pipes[1], &grown, sizeof grown);
        ::_exit(0);
    }
    ::close(pipes[1]);
    long grown = -1024;
    (void)!::read(pipes[0], &grown, sizeof grown);
    ::close(pipes[0]);
    ::waitpid(child, nullptr, 0);
    return static_cast<double>(grown) / 1024.0;
}

// The time of the first call, before a refused file is remembered (the rounds after it are
// look-ups then).
template <typename Call>
double FirstCallMs(const Call& call)
{
    const auto started = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void BM_AvatarCheck(benchmark::State& state)
{
    const std::string path =
        "/tmp/qbt_bench_avatar_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0));
    const std::vector<uint8_t> bytes = Avatar(state.range(0));
    qbt_test::WriteBytes(path, bytes);
    // Measured first, before the rounds below leave freed memory resident in this process.
    const double peak = PeakMiB([&path] { (void)AvatarDownUtils::IsValidAvatarFile(Bsx::Utf8ToWide(path)); });
    const double firstMs = FirstCallMs([&path] { (void)AvatarDownUtils::IsValidAvatarFile(Bsx::Utf8ToWide(path)); });
    bool valid = false;
    // A refused file is remembered: after the first round its check is a look-up.
    for (auto _ : state) {
        valid = AvatarDownUtils::IsValidAvatarFile(Bsx::Utf8ToWide(path));
        benchmark::DoNotOptimize(valid);
    }
    state.counters["valid"] = valid ? 1 : 0;
    state.counters["first_ms"] = firstMs;
    state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["peak_MiB"] = peak;
    std::remove(path.c_str());
}
BENCHMARK(BM_AvatarCheck)->ArgName("file")->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// Showing an avatar that passed its check: the whole picture decoded as a downloaded file,
// every frame of an animation.
void BM_AvatarShow(benchmark::State& state)
{
    const std::string path =
        "/tmp/qbt_bench_avatar_show_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0));
    const std::vector<uint8_t> bytes = Avatar(state.range(0));
    qbt_test::WriteBytes(path, bytes);
    const auto show = [&path] { return DuiLib::TImageData::FromFile(path, DuiLib::PictureSource::Downloaded); };
    const double peak = PeakMiB([&show] { (void)show(); });
    const double firstMs = FirstCallMs([&show] { (void)show(); });
    int frames = 0;
    for (auto _ : state) {
        const auto image = show();
        frames = image ? image->FrameCount() : 0;
        benchmark::DoNotOptimize(frames);
    }
    state.counters["frames"] = frames;
    state.counters["first_ms"] = firstMs;
    state.counters["peak_MiB"] = peak;
    std::remove(path.c_str());
}
BENCHMARK(BM_AvatarShow)
    ->ArgName("file")
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

// ----- Panel backgrounds ----------------------------------------------------------------------

std::vector<uint8_t> Background(int64_t kind)
{
    switch (kind) {
    case 0: // 8192 x 8192 PNG of two colours: a few hundred KB that would be 256 MiB decoded whole
        return qbt_test::LargePngBytes(8192, 8192, 0x2E8CFF, 0xC96333);
    case 1:
        return Encoded(8192, 4096, "jpeg");
    case 2: // the largest GIF screen taken from outside
        return qbt_test::AnimatedGifBytes(2048, 2048, 1);
    case 4: // a progressive 8192 x 4096 JPEG of 190 KB: refused, 192 MiB held while decoded
        return qbt_test::ProgressiveJpegBytes(8192, 4096, 9);
    case 5: // a progressive 4096 x 2048 JPEG: 48 MiB held, the most taken
        return qbt_test::ProgressiveJpegBytes(4096, 2048, 9);
    default: // an interlaced 8192 x 8192 PNG: refused, it cannot be scaled as it is read
        return qbt_test::LargePngBytes(8192, 8192, 0x2E8CFF, 0xC96333, true);
    }
}

// The background's check (header only) and its decode, darkened, for a 1920 x 1080 screen (as
// QBVBackgroundImage::ApplyBackgroundImage does it on the picture worker).
void BM_BackgroundDecode(benchmark::State& state)
{
    const std::string path =
        "/tmp/qbt_bench_background_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0));
    const std::vector<uint8_t> bytes = Background(state.range(0));
    qbt_test::WriteBytes(path, bytes);
    const auto decode = [&path](int& width, int& height) {
        std::vector<uint32_t> pixels;
        return QBVBackgroundImage::LoadDarkened(path, pixels, width, height, 1920, 1080);
    };
    const double peak = PeakMiB([&decode] {
        int width = 0;
        int height = 0;
        (void)decode(width, height);
    });
    bool valid = false;
    const double checkMs = FirstCallMs([&valid, &path] { valid = IsValidImageFile(Bsx::Utf8ToWide(path)); });
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        const bool decoded = decode(width, height);
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["valid"] = valid ? 1 : 0;
    state.counters["check_ms"] = checkMs;
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["peak_MiB"] = peak;
    std::remove(path.c_str());
}
BENCHMARK(BM_BackgroundDecode)->ArgName("file")->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MinTime(0.3);

} // namespace
