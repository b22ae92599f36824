#pragma once

// Fetches a person's avatar picture from its address into the local cache and tells every page
// waiting for it. The room SDK does the download (DownloadFile, answered by the web event of
// slot 10), so the program has no HTTP client of its own. Every file is checked (header, budget,
// first frame) on the picture worker, never on the UI thread: a cached file that is a valid
// picture is answered as soon as its check comes back, without a download; a downloaded one is
// told to the waiting pages once it is checked, and they read the verdict with
// IsCheckedAvatarFile.

#include <cstdint>
#include <map>
#include <set>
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
    // The file exists, is at most 2 MiB, decodes whole, and is 1 .. 2048 pixels each way. It
    // decodes: call it off the UI thread (the picture worker does).
    [[nodiscard]] static bool IsValidAvatarFile(const Bsx::CStringT& path);
    // The verdict of the last check of the file on the worker, while the file is unchanged since
    // (same size and time); false for a file not checked. Cheap: for the UI thread.
    [[nodiscard]] bool IsCheckedAvatarFile(const Bsx::CStringT& path) const;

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
    // Checks the file on the worker; then, on the UI thread, keeps the verdict and calls done.
    void CheckOffThread(const Bsx::CStringT& path, void (AvatarDownUtils::*done)(const std::wstring&, bool),
                        const std::wstring& url);
    void OnCachedFileChecked(const std::wstring& url, bool valid);
    void OnDownloadChecked(const std::wstring& url, bool valid);
    void StartDownload(const std::wstring& url);

    struct Verdict {
        bool valid{false};
        uintmax_t size{0};
        int64_t modified{0};
    };

    std::map<Bsx::CStringT, Bsx::CStringT> m_pathToUrl;
    std::map<Bsx::CStringT, std::vector<IDownloadFinishSink*>> m_urlToSinks;
    std::map<Bsx::CStringT, Bsx::CStringT> m_urlToPath;
    // Addresses whose cached file is being checked: a further page waits with the others.
    std::set<Bsx::CStringT> m_busy;
    std::map<Bsx::CStringT, Verdict> m_verdicts;
};
