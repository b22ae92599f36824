#include "ui/framework/AvatarDownUtils.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "bsx/Logging.h"
#include "core/KelpoMD5.h"
#include "core/QBTController.h"
#include "duilib/render/ImageCache.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "ui/framework/PictureWorker.h"

#define AVATAR_LOG QBT_LOG(logging::LOG_INFO) << "[WinQBT] " << __FILE__ << ":" << __LINE__ << " "

AvatarDownUtils* AvatarDownUtils::GetInstance()
{
    static AvatarDownUtils instance;
    return &instance;
}

Bsx::CStringT AvatarDownUtils::MakeAvatarCacheFileName(const std::string& url)
{
    if (url.empty())
        return {};
    Kelpo::MD5 md5;
    md5.Update(url.data(), static_cast<uint32_t>(url.size()));
    return Bsx::Utf8ToWide("conf_avatar_" + md5.ToHexString());
}

bool AvatarDownUtils::IsValidAvatarFile(const Bsx::CStringT& path)
{
    if (path.empty())
        return false;
    const std::string file = Bsx::WideToUtf8(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size == 0 || size > kMaxFileBytes)
        return false;
    // The header first (only PNG, JPEG and GIF are taken from outside), so a picture over the
    // limits is never decoded.
    int width = 0;
    int height = 0;
    if (!DuiLib::TImageData::ProbeDownloadedFile(file, width, height))
        return false;
    if (width < 1 || height < 1 || width > kMaxPixels || height > kMaxPixels)
        return false;
    // A cut download may still have a valid header: the decoder checks the file's own end marks.
    // Only the first frame is decoded, and at most at the size an avatar is shown, so the check
    // costs one small frame whatever the animation holds (its frames were counted against the
    // budget by the probe).
    std::vector<uint32_t> pixels;
    return DuiLib::TImageData::DecodeDownloadedFirstFrame(file, pixels, width, height, kCheckSide, kCheckSide);
}

Bsx::CStringT AvatarDownUtils::GetAvatarLocalPath(const std::string& url)
{
    const Bsx::CStringT name = MakeAvatarCacheFileName(url);
    if (name.empty())
        return {};
    // One folder per signed-in account, its name made safe from the account text.
    return QBTParticipantsUtil::GetInstance()->GetAvatarFolder() + name;
}

void AvatarDownUtils::TellAll(const std::wstring& url, const Bsx::CStringT& path)
{
    auto it = m_urlToSinks.find(url);
    if (it == m_urlToSinks.end())
        return;
    // Taken out first: a sink may request or release while it is told.
    std::vector<IDownloadFinishSink*> sinks = std::move(it->second);
    m_urlToSinks.erase(it);
    for (IDownloadFinishSink* sink : sinks) {
        if (sink)
            sink->OnDownloadFinish(path);
    }
}

namespace {

// A file's size and time, to tell whether a verdict on it still holds; false for no plain file.
bool FileStamp(const Bsx::CStringT& path, uintmax_t& size, int64_t& modified)
{
    std::error_code error;
    const std::filesystem::path file(Bsx::WideToUtf8(path));
    size = std::filesystem::file_size(file, error);
    if (error)
        return false;
    modified = std::filesystem::last_write_time(file, error).time_since_epoch().count();
    return !error;
}

} // namespace

bool AvatarDownUtils::IsCheckedAvatarFile(const Bsx::CStringT& path) const
{
    const auto it = m_verdicts.find(path);
    uintmax_t size = 0;
    int64_t modified = 0;
    return it != m_verdicts.end() && it->second.valid && FileStamp(path, size, modified) && size == it->second.size &&
           modified == it->second.modified;
}

void AvatarDownUtils::CheckOffThread(const Bsx::CStringT& path,
                                     void (AvatarDownUtils::*done)(const std::wstring&, bool), const std::wstring& url)
{
    struct Checked {
        bool valid{false};
        bool stamped{false};
        uintmax_t size{0};
        int64_t modified{0};
    };
    PictureWorker::Instance().Run<Checked>(
        [path] {
            Checked checked;
            // Stamped before the check: a file rewritten meanwhile does not keep this verdict.
            checked.stamped = FileStamp(path, checked.size, checked.modified);
            checked.valid = checked.stamped && IsValidAvatarFile(path);
            return checked;
        },
        [path, done, url](Checked checked) {
            AvatarDownUtils* self = GetInstance();
            if (checked.stamped)
                self->m_verdicts[path] = Verdict{checked.valid, checked.size, checked.modified};
            else
                self->m_verdicts.erase(path);
            (self->*done)(url, checked.valid);
        });
}

void AvatarDownUtils::RequestAvatar(IDownloadFinishSink* sink, std::string url)
{
    if (sink == nullptr || url.empty())
        return;
    const Bsx::CStringT path = GetAvatarLocalPath(url);
    const Bsx::CStringT wideUrl = Bsx::Utf8ToWide(url);
    m_pathToUrl[path] = wideUrl;
    m_urlToPath[wideUrl] = path;
    std::vector<IDownloadFinishSink*>& sinks = m_urlToSinks[wideUrl];
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
        sinks.push_back(sink);
    // A check or a download of the address already under way tells this page with the others.
    if (!m_busy.insert(wideUrl).second)
        return;
    CheckOffThread(path, &AvatarDownUtils::OnCachedFileChecked, wideUrl);
}

void AvatarDownUtils::OnCachedFileChecked(const std::wstring& url, bool valid)
{
    if (valid) {
        m_busy.erase(url);
        TellAll(url, m_urlToPath[url]);
        return;
    }
    StartDownload(url);
}

void AvatarDownUtils::StartDownload(const std::wstring& url)
{
    const Bsx::CStringT path = m_urlToPath[url];
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    const bool started = service != nullptr && !path.empty() && service->DownloadFile(url, path, 0, 0);
    // A page asking while the download runs checks the file again (and asks again), as one
    // asking before it did: a download the room never answers holds no address for good.
    m_busy.erase(url);
    if (!started) {
        // Nothing will answer: the waiting pages hear now and show their initials.
        AVATAR_LOG << "AvatarDownUtils::RequestAvatar(), no download started ";
        TellAll(url, path);
    }
}

void AvatarDownUtils::OnAvatarDownloaded(const std::wstring& path)
{
    auto it = m_pathToUrl.find(path);
    if (it == m_pathToUrl.end() || it->second.empty())
        return;
    CheckOffThread(path, &AvatarDownUtils::OnDownloadChecked, it->second);
}

void AvatarDownUtils::OnDownloadChecked(const std::wstring& url, bool /*valid*/)
{
    // Told whatever the verdict: a failed download still reaches the page, which then shows the
    // default picture.
    TellAll(url, m_urlToPath[url]);
}

void AvatarDownUtils::ReleaseSink(std::string url, IDownloadFinishSink* sink)
{
    auto it = m_urlToSinks.find(Bsx::Utf8ToWide(url));
    if (it == m_urlToSinks.end())
        return;
    auto& sinks = it->second;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    if (sinks.empty())
        m_urlToSinks.erase(it);
}

void AvatarDownUtils::ReleaseSink(IDownloadFinishSink* sink)
{
    for (auto it = m_urlToSinks.begin(); it != m_urlToSinks.end();) {
        auto& sinks = it->second;
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
        it = sinks.empty() ? m_urlToSinks.erase(it) : std::next(it);
    }
}

size_t AvatarDownUtils::WaitingSinkCount(const std::string& url) const
{
    auto it = m_urlToSinks.find(Bsx::Utf8ToWide(url));
    return it == m_urlToSinks.end() ? 0 : it->second.size();
}
