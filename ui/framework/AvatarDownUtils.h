#pragma once

// Fetches a person's avatar picture from its address into the local cache and tells every page
// waiting for it. The room SDK does the download (DownloadFile, answered by the web event of
// slot 10), so the program has no HTTP client of its own. A cached file that is a valid picture
// is answered at once.

#include <map>
#include <string>
#include <vector>

#include "bsx/BsxString.h"

class IDownloadFinishSink {
public:
    // The cache file's path; the sink decides whether the file is usable (a failed download
    // leaves it missing or invalid).
    virtual void OnDownloadFinish(Bsx::CStringT path) = 0;

protected:
    virtual ~IDownloadFinishSink() = default;
};

class AvatarDownUtils {
public:
    // Files larger than this, or pictures larger than this in either direction, are not avatars.
    static constexpr uintmax_t kMaxFileBytes = 2u * 1024u * 1024u;
    static constexpr int kMaxPixels = 2048;
    // The largest side the validity check decodes an avatar at (it is shown far smaller).
    static constexpr int kCheckSide = 256;

    static AvatarDownUtils* GetInstance();
    AvatarDownUtils(const AvatarDownUtils&) = delete;
    AvatarDownUtils& operator=(const AvatarDownUtils&) = delete;

    // "conf_avatar_" and the MD5 digest of the UTF-8 address; empty for an empty address.
    [[nodiscard]] static Bsx::CStringT MakeAvatarCacheFileName(const std::string& url);
    // The file exists, is at most 2 MiB, decodes whole, and is 1 .. 2048 pixels each way.
    [[nodiscard]] static bool IsValidAvatarFile(const Bsx::CStringT& path);

    // The account's avatar folder followed by the cache name; empty for an empty address. The
    // folder follows the signed-in account.
    [[nodiscard]] Bsx::CStringT GetAvatarLocalPath(const std::string& url);

    void RequestAvatar(IDownloadFinishSink* sink, std::string url);
    // A finished download of a target path, whatever its result.
    void OnAvatarDownloaded(const std::wstring& path);
    // Forgets the sink waiting for the address (a page going away); the other waiting pages stay.
    void ReleaseSink(std::string url, IDownloadFinishSink* sink);
    // Forgets the sink for every address.
    void ReleaseSink(IDownloadFinishSink* sink);

    [[nodiscard]] size_t WaitingSinkCount(const std::string& url) const;

private:
    AvatarDownUtils() = default;
    void TellAll(const std::wstring& url, const Bsx::CStringT& path);

    std::map<Bsx::CStringT, Bsx::CStringT> m_pathToUrl;
    std::map<Bsx::CStringT, std::vector<IDownloadFinishSink*>> m_urlToSinks;
};
