#include "ui/framework/AvatarDownUtils.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "bsx/Logging.h"
#include "core/KelpoMD5.h"
#include "core/QBTController.h"
#include "duilib/render/ImageCache.h"
#include "qbt_sdk/IQBTAppService.h"
#include "services/participants/QBTParticipantsUtil.h"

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
    // The header first (only PNG, JPEG, GIF or SVG are taken from outside), so a picture over the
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

void AvatarDownUtils::RequestAvatar(IDownloadFinishSink* sink, std::string url)
{
    if (sink == nullptr || url.empty())
        return;
    const Bsx::CStringT path = GetAvatarLocalPath(url);
    const Bsx::CStringT wideUrl = Bsx::Utf8ToWide(url);
    if (!path.empty() && IsValidAvatarFile(path)) {
        ReleaseSink(url, sink);
        sink->OnDownloadFinish(path);
        return;
    }
    m_pathToUrl[path] = wideUrl;
    std::vector<IDownloadFinishSink*>& sinks = m_urlToSinks[wideUrl];
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end())
        sinks.push_back(sink);
    IQBTAppService* service = QBTController::GetInstance()->GetService();
    const bool started = service != nullptr && service->DownloadFile(wideUrl, path, 0, 0);
    if (!started) {
        // Nothing will answer: the waiting pages hear now and show their initials.
        AVATAR_LOG << "AvatarDownUtils::RequestAvatar(), no download started ";
        TellAll(wideUrl, path);
    }
}

void AvatarDownUtils::OnAvatarDownloaded(const std::wstring& path)
{
    auto it = m_pathToUrl.find(path);
    if (it == m_pathToUrl.end() || it->second.empty())
        return;
    TellAll(it->second, path);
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
