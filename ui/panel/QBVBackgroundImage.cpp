/*
 * Fetches the panel's background picture, keeps it in a cache folder and shows it darkened.
 * RequestBackgroundImage answers from the cache or starts a download, whose end comes back through
 * OnDownloadFinished to the waiting sink. ApplyBackgroundImage decodes the file away from the UI
 * thread and Finish registers and sets the result. Sinks and controls are held as plain pointers,
 * so their owners must call ForgetSink and ForgetControl before they go away.
 */
#include "ui/panel/QBVBackgroundImage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "bsx/Logging.h"
#include "core/KelpoMD5.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "duilib/render/ImageCache.h"
#include "qbt_sdk/IQBTAppService.h"
#include "ui/framework/PictureWorker.h"
#include "win/Display.h"
#include "win/MessageLoop.h"

namespace {

std::unique_ptr<QBVBackgroundImage>& BackgroundImageInstance()
{
    static std::unique_ptr<QBVBackgroundImage> instance;
    return instance;
}

constexpr const wchar_t* kCacheFolderName = L"qbPanel";

} // namespace

bool IsValidImageFile(const Bsx::CStringT& path)
{
    const std::string file = Bsx::WideToUtf8(path);
    // The error code overload makes an unreadable path count as no file instead of throwing.
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return false;
    int width = 0;
    int height = 0;
    // The header is enough to know a picture and its size; nothing is decoded. Only PNG, JPEG
    // and GIF are taken from outside.
    return DuiLib::TImageData::ProbeDownloadedFile(file, width, height) && width > 0 && height > 0;
}

QBVBackgroundImage* QBVBackgroundImage::GetInstance()
{
    auto& instance = BackgroundImageInstance();
    // Created on first use, so a call after DestroyInstance starts over with empty waiting lists.
    if (!instance)
        instance.reset(new QBVBackgroundImage());
    return instance.get();
}

void QBVBackgroundImage::DestroyInstance()
{
    BackgroundImageInstance().reset();
}

QBVBackgroundImage::~QBVBackgroundImage()
{
    // A decode still running hands its result to nobody.
    *m_alive = false;
}

Bsx::CStringT QBVBackgroundImage::MakeCacheFileName(const std::string& text)
{
    if (text.empty())
        return {};
    // Hashing turns a URL of any length and any characters into a short name fit for a file. The
    // same function makes the image key from a file path.
    Kelpo::MD5 md5;
    md5.Update(text.data(), static_cast<uint32_t>(text.size()));
    return Bsx::Utf8ToWide(md5.ToHexString());
}

Bsx::CStringT QBVBackgroundImage::GetCacheFolder()
{
    const Bsx::CStringT folder = QBTAppData::GetInstance()->GetLocalDataFilePath(kCacheFolderName);
    std::error_code ec;
    const std::filesystem::path path(Bsx::WideToUtf8(folder));
    // Only the last folder level is created. A failure is just logged and the path is returned
    // anyway.
    if (!std::filesystem::is_directory(path, ec) && !std::filesystem::create_directory(path, ec))
        QBT_LOG(1) << "[WinQBT]Class: QBVBackgroundImage, GetCacheFolder(), cannot create the cache folder";
    return folder;
}

void QBVBackgroundImage::RequestBackgroundImage(IDownloadQBVBackgroundImageSink* sink, const std::string& url)
{
    if (url.empty())
        return;
    const Bsx::CStringT path = GetCacheFolder() + L"/" + MakeCacheFileName(url);
    // On a cache hit the sink is called before this function returns, so the caller must be ready
    // for it.
    if (IsValidImageFile(path)) {
        if (sink)
            sink->OnBackgroundImageDownloaded(path);
        return;
    }
    // A URL already waiting starts no second download; the sink of the first request remains the
    // one that is told.
    for (const BackgroundImageRequest& waiting : m_waiting)
        if (waiting.url == url)
            return;
    // Queued before the download starts, so that a finish reported at once already finds its
    // entry.
    m_waiting.push_back({url, path, sink});
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        (void)service->DownloadFile(Bsx::Utf8ToWide(url), path, 1, 1);
}

void QBVBackgroundImage::OnDownloadFinished(const Bsx::CStringT& localPath)
{
    const auto it = std::find_if(m_waiting.begin(), m_waiting.end(),
                                 [&localPath](const BackgroundImageRequest& r) { return r.localPath == localPath; });
    if (it == m_waiting.end())
        return;
    // The sink is copied and the entry erased before the call, because the sink may request
    // another picture and change the list under the iterator.
    IDownloadQBVBackgroundImageSink* sink = it->sink;
    m_waiting.erase(it);
    if (sink)
        sink->OnBackgroundImageDownloaded(localPath);
}

void QBVBackgroundImage::ForgetSink(IDownloadQBVBackgroundImageSink* sink)
{
    for (BackgroundImageRequest& request : m_waiting)
        if (request.sink == sink)
            request.sink = nullptr;
}

void QBVBackgroundImage::ForgetControl(DuiLib::CControlUI* control)
{
    // With its entry gone, a decode that ends later finds no ticket in Finish and touches neither
    // the control nor the paint manager.
    std::erase_if(m_pendingApply, [control](const PendingApply& p) { return p.control == control; });
}

uint32_t QBVBackgroundImage::DarkenPixel(uint32_t argb)
{
    const auto channel = [argb](int shift) { return (argb >> shift) & 0xFFu; };
    const auto dark = [](uint32_t v) { return static_cast<uint32_t>(0.7 * v); };
    // This is the blend of a black layer of alpha 76 over the pixel: colours keep 70 percent and
    // alpha gains 76. Opaque white 0xFFFFFFFF becomes 0xFEB2B2B2, as 178.5 + 76 truncates to 254
    // and 178.5 to 178, so no channel can overflow its byte.
    const uint32_t a = static_cast<uint32_t>(0.7 * channel(24) + 76);
    return (a << 24) | (dark(channel(16)) << 16) | (dark(channel(8)) << 8) | dark(channel(0));
}

bool QBVBackgroundImage::LoadDarkened(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
                                      int fitWidth, int fitHeight)
{
    int w = 0;
    int h = 0;
    if (!DuiLib::TImageData::ProbeDownloadedFile(path, w, h) || w <= 0 || h <= 0) {
        QBT_LOG(1) << "[WinQBT]Class: QBVBackgroundImage, LoadDarkened(), the file is no picture";
        return false;
    }
    // The size is checked from the header, before the decoder allocates memory for the pixels.
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        QBT_LOG(1) << "[WinQBT]Class: QBVBackgroundImage, LoadDarkened(), picture too large: " << w << " x " << h;
        return false;
    }
    std::vector<uint32_t> decoded;
    // The width and height returned are those of the decoded pixels, which may differ from the
    // file's own size checked above.
    if (!DuiLib::TImageData::DecodeDownloadedFirstFrame(path, decoded, width, height, fitWidth, fitHeight)) {
        QBT_LOG(1) << "[WinQBT]Class: QBVBackgroundImage, LoadDarkened(), the picture cannot be decoded";
        return false;
    }
    // One pass: each pixel is read, darkened and written once.
    pixels.resize(decoded.size());
    std::transform(decoded.begin(), decoded.end(), pixels.begin(), DarkenPixel);
    return true;
}

void QBVBackgroundImage::ApplyBackgroundImage(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* control,
                                              const Bsx::CStringT& path)
{
    if (!paintManager || !control || path.empty())
        return;
    // The key comes from the path, not the content: a path already registered with this paint
    // manager is shown at once without reading the file again.
    const std::wstring key = MakeCacheFileName(Bsx::WideToUtf8(path));
    if (paintManager->HasImage(key)) {
        control->SetBkImage(key);
        return;
    }
    // A ticket tells this request from a later one, even if a new control is created at the same
    // address.
    const uint64_t ticket = m_nextTicket++;
    m_pendingApply.push_back({ticket, control});
    win::MessageLoop* loop = win::MessageLoop::Current();
    std::weak_ptr<bool> alive = m_alive;
    // The largest screen bounds what is decoded (read here, on the UI thread).
    int screenWidth = 0;
    int screenHeight = 0;
    for (const win::DisplayInfo& display : win::EnumDisplays()) {
        // Width and height are maximised separately: screens of 1920 x 1080 and 1080 x 1920 give a
        // bound of 1920 x 1920.
        screenWidth = std::max(screenWidth, static_cast<int>(display.bounds.right - display.bounds.left));
        screenHeight = std::max(screenHeight, static_cast<int>(display.bounds.bottom - display.bounds.top));
    }
    auto work = [this, alive, loop, paintManager, control, key, ticket, file = Bsx::WideToUtf8(path), screenWidth,
                 screenHeight] {
        // Shared, so that copying the finish step to the loop does not copy the pixels.
        auto pixels = std::make_shared<std::vector<uint32_t>>();
        int width = 0;
        int height = 0;
        const bool decoded = LoadDarkened(file, *pixels, width, height, screenWidth, screenHeight);
        auto finish = [this, alive, paintManager, control, key, ticket, decoded, pixels, width, height] {
            const auto live = alive.lock();
            if (live && *live)
                Finish(paintManager, control, key, decoded, *pixels, width, height, ticket);
        };
        // Finish changes controls and the pending list, so from a worker thread it is sent to the
        // loop that made the request. Work already running on that loop, or started without one,
        // finishes directly.
        if (!loop || loop->IsLoopThread())
            finish();
        else
            PictureWorker::Instance().Deliver(loop, finish);
    };
    // A runner that has been set takes the work in place of the picture worker.
    if (m_runner) {
        m_runner(work);
        return;
    }
    PictureWorker::Instance().Post(work);
}

void QBVBackgroundImage::Finish(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* control,
                                const std::wstring& key, bool decoded, const std::vector<uint32_t>& pixels, int width,
                                int height, uint64_t ticket)
{
    const auto it = std::find_if(m_pendingApply.begin(), m_pendingApply.end(),
                                 [ticket](const PendingApply& p) { return p.ticket == ticket; });
    if (it == m_pendingApply.end() || it->control != control)
        return; // the control went away meanwhile
    // Removed before the result is looked at, so a refused picture leaves no entry behind either.
    m_pendingApply.erase(it);
    if (!decoded) {
        // Not a picture, or too large: the panel keeps the background it shows now.
        QBT_LOG(1) << "[WinQBT]Class: QBVBackgroundImage, Finish(), the download is refused; the background stays";
        return;
    }
    // The image has to be registered under the key before the control is told to use it.
    if (!paintManager->AddImage(key, reinterpret_cast<const uint8_t*>(pixels.data()), width, height, false)) {
        QBT_LOG(1) << "[WinQBT]Class: QBVBackgroundImage, Finish(), the picture cannot be registered";
        return;
    }
    control->SetBkImage(key);
}
