// Avatar downloads through the simulated room: valid, truncated and oversized pictures, several
// pages waiting for one address, released pages, and the account's cache folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "support/HostilePictures.h"
#include "tests/ui/widgets/WidgetsFixture.h"
#include "ui/framework/AvatarDownUtils.h"
#include "ui/framework/PictureWorker.h"
#include "ui/framework/QMPicture.h"
#include "win/MessageLoop.h"

namespace {

class RecordingPage final : public IDownloadFinishSink {
public:
    void OnDownloadFinish(Bsx::CStringT path) override { paths.push_back(path); }
    std::vector<Bsx::CStringT> paths;
};

const char* const kScenario = R"({
  "services": {
    "pictures": [
      {"url": "https://pictures.example/ada.png", "color": "#2E8CFF", "size": 96},
      {"url": "https://pictures.example/cut.png", "size": 96, "truncate": 200},
      {"url": "https://pictures.example/huge.png", "size": 1200}
    ]
  }
})";

class AvatarDownloadTest : public WidgetsTest {
protected:
    AvatarDownloadTest() { scenarioJson = kScenario; }
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // Each test's home is new: a new account name gives it a folder there.
        static int run = 0;
        SetAccount("room" + std::to_string(++run) + "@example.com");
    }
    void TearDown() override
    {
        PictureWorker::Instance().SetRunner(nullptr);
        AvatarDownUtils::GetInstance()->ReleaseSink(&first);
        AvatarDownUtils::GetInstance()->ReleaseSink(&second);
        WidgetsTest::TearDown();
    }
    void SetAccount(const std::string& account)
    {
        LoginInfo info = Store()->GetLoginInfo();
        info.text2 = account;
        Store()->SetLoginInfo(info);
    }
    AvatarDownUtils& Avatars() { return *AvatarDownUtils::GetInstance(); }

    RecordingPage first;
    RecordingPage second;
};

TEST_F(AvatarDownloadTest, EveryPageWaitingForAnAddressIsTold)
{
    const std::string url = "https://pictures.example/ada.png";
    const Bsx::CStringT path = Avatars().GetAvatarLocalPath(url);
    EXPECT_EQ(std::filesystem::path(Bsx::WideToUtf8(path)).filename().string(),
              "conf_avatar_2d78d9393e180e1c0efecb1499537c12");
    Avatars().RequestAvatar(&first, url);
    Avatars().RequestAvatar(&second, url);
    EXPECT_TRUE(first.paths.empty()) << "told when the download ends, not before";
    RunPumps(4);
    ASSERT_EQ(first.paths.size(), 1u);
    ASSERT_EQ(second.paths.size(), 1u);
    EXPECT_EQ(first.paths[0], path);
    EXPECT_TRUE(AvatarDownUtils::IsValidAvatarFile(path));

    // Cached now: the next request is answered as soon as its check comes back, without a
    // download (which would need the room's pumps).
    RecordingPage third;
    Avatars().RequestAvatar(&third, url);
    Settle();
    EXPECT_EQ(third.paths.size(), 1u);
    EXPECT_EQ(Avatars().WaitingSinkCount(url), 0u);
}

TEST_F(AvatarDownloadTest, AReleasedPageIsNotCalled)
{
    const std::string url = "https://pictures.example/ada.png";
    Avatars().RequestAvatar(&first, url);
    Avatars().RequestAvatar(&second, "https://pictures.example/cut.png");
    EXPECT_EQ(Avatars().WaitingSinkCount(url), 1u);
    Avatars().ReleaseSink(url, &second);
    EXPECT_EQ(Avatars().WaitingSinkCount(url), 1u) << "a page not waiting for that address changes nothing";
    Avatars().ReleaseSink(url, &first);
    EXPECT_EQ(Avatars().WaitingSinkCount(url), 0u);
    RunPumps(4);
    EXPECT_TRUE(first.paths.empty());
    EXPECT_EQ(second.paths.size(), 1u) << "the other address's page is still told";
}

TEST_F(AvatarDownloadTest, TruncatedAndOversizedFilesAreNotAvatars)
{
    for (const std::string url : {"https://pictures.example/cut.png", "https://pictures.example/huge.png"}) {
        RecordingPage page;
        Avatars().RequestAvatar(&page, url);
        RunPumps(4);
        ASSERT_EQ(page.paths.size(), 1u) << url << ": a failed picture still reaches the page";
        EXPECT_TRUE(std::filesystem::exists(Bsx::WideToUtf8(page.paths[0]))) << url;
        EXPECT_FALSE(AvatarDownUtils::IsValidAvatarFile(page.paths[0])) << url;
        // Not valid, so asked for again rather than answered from the cache.
        RecordingPage again;
        Avatars().RequestAvatar(&again, url);
        EXPECT_TRUE(again.paths.empty()) << url;
        RunPumps(4);
        EXPECT_EQ(again.paths.size(), 1u) << url;
    }
}

TEST_F(AvatarDownloadTest, PicturesOverTheSizeLimitAreInvalidEvenWhenSmallOnDisk)
{
    // A 2100 x 20 PNG is a few hundred bytes but wider than any avatar.
    cairo_surface_t* wide = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2100, 20);
    const std::string path = Bsx::WideToUtf8(Avatars().GetAvatarLocalPath("https://pictures.example/wide.png"));
    ASSERT_EQ(cairo_surface_write_to_png(wide, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(wide);
    EXPECT_LT(std::filesystem::file_size(path), 2u * 1024u * 1024u);
    EXPECT_FALSE(AvatarDownUtils::IsValidAvatarFile(Bsx::Utf8ToWide(path)));
    EXPECT_FALSE(AvatarDownUtils::IsValidAvatarFile(L""));
}

// Small files that would cost far more than their size, or that no download is decoded as.
TEST_F(AvatarDownloadTest, HostileFilesAreNoAvatarsAndOrdinaryOnesAre)
{
    using namespace qbt_test;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool valid;
    } cases[] = {
        {"many-frame GIF within the side limit", AnimatedGifBytes(2000, 2000, 40), false},
        {"BMP", BmpBytes(8, 8, true), false},
        {"BMP declaring 30000 x 30000", BmpBytes(30000, 30000, false), false},
        {"PNG cut short", TruncatedPngBytes(64, 64, 2000), false},
        {"SVG with an outside image", ToBytes(SvgText("<image width=\"4\" height=\"4\" href=\"/etc/hosts\"/>")), false},
        // Drawings are never taken from outside: a plain one is refused as the others.
        {"SVG", ToBytes(SvgText()), false},
        {"SVG of its own symbols",
         ToBytes(SvgText("<defs><rect id=\"r\" width=\"2\" height=\"2\"/></defs>"
                         "<use href=\"#r\"/>")),
         false},
        {"PNG", PngBytes(8, 8, 0x2E8CFFFF), true},
        {"animated GIF", AnimatedGifBytes(8, 8, 3), true},
    };
    for (const Case& c : cases) {
        const std::string path =
            Bsx::WideToUtf8(Avatars().GetAvatarLocalPath(std::string("https://x.example/") + c.what));
        WriteBytes(path, c.bytes);
        EXPECT_EQ(AvatarDownUtils::IsValidAvatarFile(Bsx::Utf8ToWide(path)), c.valid) << c.what;
        CQMPicture::ClearPictureCache();
        EXPECT_EQ(CQMPicture::GetFilePicture(1, 0, 0, 0, 0, Bsx::Utf8ToWide(path)) != nullptr, c.valid) << c.what;
    }
    CQMPicture::ClearPictureCache();
}

// The check of an avatar runs on the picture worker: while it is pending the UI thread goes on
// with its work (timers fire, posted tasks run), and the page is told when the posted result
// arrives. A held runner stands for a decode that takes long.
TEST_F(AvatarDownloadTest, TheCheckRunsOffTheUiThread)
{
    const std::string url = "https://pictures.example/ada.png";
    Avatars().RequestAvatar(&first, url);
    RunPumps(4);
    ASSERT_EQ(first.paths.size(), 1u) << "downloaded and checked";

    std::vector<std::function<void()>> held;
    PictureWorker::Instance().SetRunner([&held](std::function<void()> job) { held.push_back(std::move(job)); });
    Avatars().RequestAvatar(&second, url);
    EXPECT_TRUE(second.paths.empty()) << "no check on the UI thread";
    ASSERT_EQ(held.size(), 1u);
    bool uiRan = false;
    win::MessageLoop::Current()->PostTask([&uiRan] { uiRan = true; });
    Settle();
    EXPECT_TRUE(uiRan) << "the UI thread takes its work while the check is pending";
    EXPECT_TRUE(second.paths.empty());

    // The check finishes on a thread of its own; its result is posted to the UI thread.
    std::thread worker([&held] { held.front()(); });
    worker.join();
    PictureWorker::Instance().SetRunner(nullptr);
    EXPECT_TRUE(second.paths.empty()) << "told on the UI thread, not on the worker";
    Settle();
    ASSERT_EQ(second.paths.size(), 1u);
    EXPECT_EQ(second.paths[0], Avatars().GetAvatarLocalPath(url));
    EXPECT_TRUE(Avatars().IsCheckedAvatarFile(second.paths[0]));
}

TEST_F(AvatarDownloadTest, WithoutADownloadThePagesAreToldAtOnce)
{
    QBTController::GetInstance()->Uninit();
    ASSERT_EQ(QBTController::GetInstance()->GetService(), nullptr);
    Avatars().RequestAvatar(&first, "https://pictures.example/ada.png");
    Avatars().RequestAvatar(&second, "https://pictures.example/ada.png");
    Settle(); // the cached file's check, which finds none
    EXPECT_EQ(first.paths.size(), 1u);
    EXPECT_EQ(second.paths.size(), 1u);
    Avatars().RequestAvatar(&first, "");
    Avatars().RequestAvatar(nullptr, "https://pictures.example/ada.png");
    Settle();
    EXPECT_EQ(first.paths.size(), 1u) << "an empty address or no page: nothing";
}

TEST_F(AvatarDownloadTest, TheCacheFolderIsOneSafeNamePerAccount)
{
    struct Case {
        const char* account;
    };
    const Case cases[] = {{"room@example.com"}, {"../../etc"}, {"a/b\\c"}, {""}, {".."}};
    std::vector<std::string> folders;
    std::vector<std::string> bases;
    for (const Case& c : cases) {
        SetAccount(c.account);
        const std::filesystem::path path(Bsx::WideToUtf8(Avatars().GetAvatarLocalPath("https://x.example/p.png")));
        const std::string folder = path.parent_path().filename().string();
        EXPECT_FALSE(folder.empty()) << c.account;
        EXPECT_EQ(folder.find('/'), std::string::npos) << c.account;
        EXPECT_EQ(folder.find('\\'), std::string::npos) << c.account;
        EXPECT_NE(folder, "..") << c.account;
        EXPECT_NE(folder, ".") << c.account;
        bases.push_back(path.parent_path().parent_path().string());
        folders.push_back(folder);
    }
    for (const std::string& base : bases)
        EXPECT_EQ(base, bases[0]) << "every folder sits in the data folder";
    EXPECT_NE(folders[0], folders[1]) << "a new account gets its own folder";
    EXPECT_EQ(Avatars().GetAvatarLocalPath(""), L"");
}

} // namespace
