#pragma once

// The scheduling panel's background picture: a cache of downloaded pictures in the data folder's
// "qbPanel" (one file per address, named by the MD5 digest of the address), downloads through the
// room SDK for pictures not cached yet, and the darkened picture set as a control's background.
// Requests and completions run on the UI thread; decoding and darkening run on the picture worker
// and come back by a task posted to the UI thread. Pictures over 8192 x 8192 are refused; larger
// than the screen they are decoded at the screen's size (a PNG row by row), never whole.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"

class IDownloadQBVBackgroundImageSink {
public:
    virtual void OnBackgroundImageDownloaded(const Bsx::CStringT& localPath) = 0;

protected:
    virtual ~IDownloadQBVBackgroundImageSink() = default;
};

struct BackgroundImageRequest {
    std::string url;
    Bsx::CStringT localPath;
    IDownloadQBVBackgroundImageSink* sink = nullptr;
};

// The file exists and its header is that of a whole picture taken from outside (PNG, JPEG or GIF)
// with a width and a height within the decoder's limits.
[[nodiscard]] bool IsValidImageFile(const Bsx::CStringT& path);

class QBVBackgroundImage {
public:
    static constexpr int kMaxPictureSide = 8192;
    static constexpr const wchar_t* kBuiltInBackground =
        L"res='ZeradPanel_Bkg.png' restype='REVIRADAVAZ' source='0,0,0,0'";

    static QBVBackgroundImage* GetInstance();
    static void DestroyInstance();
    virtual ~QBVBackgroundImage();

    void RequestBackgroundImage(IDownloadQBVBackgroundImageSink* sink, const std::string& url);
    void OnDownloadFinished(const Bsx::CStringT& localPath);
    // Sets the darkened picture as the control's background once it is decoded (at once when the
    // paint manager already holds it); a file that is no picture, or is over the limits, leaves the
    // control's background as it was.
    void ApplyBackgroundImage(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* control,
                              const Bsx::CStringT& path);
    // A control about to be destroyed: a decode still running for it applies nothing.
    void ForgetControl(DuiLib::CControlUI* control);
    // A requester about to be destroyed: its waiting requests tell nobody.
    void ForgetSink(IDownloadQBVBackgroundImageSink* sink);

    [[nodiscard]] Bsx::CStringT GetCacheFolder();
    [[nodiscard]] static Bsx::CStringT MakeCacheFileName(const std::string& text);

    // One darkened pixel (ARGB): R, G and B times 0.7, alpha times 0.7 plus 76, truncated.
    [[nodiscard]] static uint32_t DarkenPixel(uint32_t argb);
    // Decodes a picture file into ARGB pixels, darkened in one pass; false for no picture or one
    // over the size limit (with a log line). With a fit size (the screen's), a larger picture is
    // decoded scaled down to fit within it: a background is never held at more than the screen.
    [[nodiscard]] static bool LoadDarkened(const std::string& path, std::vector<uint32_t>& pixels, int& width,
                                           int& height, int fitWidth = 0, int fitHeight = 0);

    // Where the decode runs: the picture worker by default; tests may run it at once.
    using WorkerRunner = std::function<void(std::function<void()> work)>;
    void SetWorkerRunner(WorkerRunner runner) { m_runner = std::move(runner); }

private:
    QBVBackgroundImage() = default;
    void Finish(DuiLib::CPaintManagerUI* paintManager, DuiLib::CControlUI* control, const std::wstring& key,
                bool decoded, const std::vector<uint32_t>& pixels, int width, int height, uint64_t ticket);

    std::vector<BackgroundImageRequest> m_waiting;
    // Controls waiting for a decode, by ticket; a forgotten control is dropped from here.
    struct PendingApply {
        uint64_t ticket;
        DuiLib::CControlUI* control;
    };
    std::vector<PendingApply> m_pendingApply;
    uint64_t m_nextTicket{1};
    WorkerRunner m_runner;
    std::shared_ptr<bool> m_alive{std::make_shared<bool>(true)};
};
