// The real SDL back-end on an X server without a window manager (Xvfb, started here): a
// full-screen window, an owned pop-up composited into it and the on-screen keyboard, driven by
// real X input (the XTest extension). Skipped, with the reason, when no X server can be started.

#include "bsx/BsxString.h"
#include "duilib/UIWindowWnd.h"
#include "duilib/UIlib.h"
#include "keyboard/OnScreenKeyboard.h"
#include "reslib/reslib.h"
#include "support/XLeakSuppressions.h"
#include "support/XSession.h"
#include "support/XvfbServer.h"
#include "win/Display.h"
#include "win/MessageLoop.h"
#include "win/NativeWindow.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"
#include "win/Window.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

struct Clicks : DuiLib::INotifyUI {
    std::vector<std::wstring> senders;
    void Notify(DuiLib::TNotifyUI& msg) override
    {
        if (msg.sType == DuiLib::DUI_MSGTYPE_CLICK && msg.pSender)
            senders.push_back(msg.pSender->GetName());
    }
    [[nodiscard]] int Count(const std::wstring& name) const
    {
        return static_cast<int>(std::count(senders.begin(), senders.end(), name));
    }
};

// A window of the UI library painting one tree: the full-screen owner, or a pop-up of it.
class TreeWindow : public DuiLib::CWindowWnd {
public:
    TreeWindow(std::function<DuiLib::CControlUI*()> build, Clicks& clicks) : m_build(std::move(build)), m_clicks(clicks)
    {}
    ~TreeWindow() override
    {
        DestroyWindow();
        manager.reset();
    }
    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return L"xvfb_test_window"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_CREATE) {
            manager = std::make_unique<DuiLib::CPaintManagerUI>();
            manager->Init(GetHWND(), L"xvfb_test");
            BindPaintManager(manager.get());
            manager->AttachDialog(m_build());
            manager->AddNotifier(&m_clicks);
            return 0;
        }
        if (msg == WM_DESTROY && manager)
            manager->RemoveNotifier(&m_clicks);
        LRESULT result = 0;
        if (manager && manager->MessageHandler(msg, wParam, lParam, result))
            return result;
        return DefWindowProc(msg, wParam, lParam);
    }
    std::unique_ptr<DuiLib::CPaintManagerUI> manager;

private:
    std::function<DuiLib::CControlUI*()> m_build;
    Clicks& m_clicks;
};

DuiLib::CButtonUI* MakeButton(const std::wstring& name, DWORD colour)
{
    auto* button = new DuiLib::CButtonUI();
    button->SetName(name);
    button->SetBkColor(colour);
    return button;
}

constexpr DWORD kOwnerColour = 0xFF0F2337;
constexpr DWORD kOwnerButtonColour = 0xFF23A55A;
constexpr DWORD kPopupColour = 0xFF0E72ED;

uint32_t PixelAt(const win::TopLevelWindow& window, POINT p)
{
    const std::vector<uint32_t> pixels = window.ReadPresentedPixels();
    const size_t index =
        static_cast<size_t>(p.y) * static_cast<size_t>(window.GetClientSize().cx) + static_cast<size_t>(p.x);
    return index < pixels.size() ? pixels[index] | 0xFF000000u : 0;
}

POINT CentreOf(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class XvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_started = s_server.StartForSdl(s_why, kScreenWidth, kScreenHeight);
        if (!s_started)
            return;
        StartVideoWhereNoSessionBusIs();
        ReslibStartup(
            LoadResourceModuleFromFolder(Bsx::Utf8ToWide(std::string(QBT_TEST_SOURCE_DIR) + "/../resources")));
    }
    static void TearDownTestSuite()
    {
        if (!s_started)
            return;
        kbd::OnScreenKeyboard::Get().Destroy();
        ReslibShutdown();
        s_server.StopAfterSdl();
        std::error_code ignored;
        std::filesystem::remove_all(s_runtimeFolder, ignored);
    }
    // The video system starts as on a kiosk without a desktop session: no bus address named, no
    // bus in the runtime folder, and a dbus-launch on the path that says whether it was run.
    static void StartVideoWhereNoSessionBusIs()
    {
        char folder[] = "/tmp/qbt-xvfb-bus-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return;
        s_runtimeFolder = folder;
        s_launchMark = s_runtimeFolder + "/launched";
        const std::string launcher = s_runtimeFolder + "/dbus-launch";
        if (FILE* script = std::fopen(launcher.c_str(), "w")) {
            std::fprintf(script, "#!/bin/sh\ntouch '%s'\nexit 1\n", s_launchMark.c_str());
            std::fclose(script);
            ::chmod(launcher.c_str(), 0755);
        }
        const char* path = std::getenv("PATH");
        const std::string before = path != nullptr ? path : "/usr/bin:/bin";
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", s_runtimeFolder.c_str(), 1);
        ::setenv("PATH", (s_runtimeFolder + ":" + before).c_str(), 1);
        (void)win::EnumDisplays(); // starts SDL's video on the server
        ::setenv("PATH", before.c_str(), 1);
    }

    void SetUp() override
    {
        if (!s_started)
            GTEST_SKIP() << "no X server could be started (" << s_why << "): the SDL back-end under X is not tested";
        // Asking for the displays starts the video system on the server.
        const bool displays = !win::EnumDisplays().empty();
        const char* driver = SDL_GetCurrentVideoDriver();
        ASSERT_TRUE(displays && driver != nullptr) << "SDL video did not start on " << s_server.display;
        ASSERT_STREQ(driver, "x11");
        owner = std::make_unique<TreeWindow>(
            [] {
                auto* root = new DuiLib::CVerticalLayoutUI();
                root->SetBkColor(kOwnerColour);
                auto* row = new DuiLib::CHorizontalLayoutUI();
                row->SetFixedHeight(120);
                auto* button = MakeButton(L"owner_button", kOwnerButtonColour);
                button->SetFixedWidth(300);
                row->Add(button);
                auto* edit = new DuiLib::CEditUI();
                edit->SetName(L"edit");
                edit->SetFixedWidth(400);
                edit->SetBkColor(0xFFFFFFFF);
                row->Add(edit);
                root->Add(row);
                return root;
            },
            clicks);
        owner->SetCreateFullScreen(true);
        ASSERT_NE(owner->Create(nullptr, L"owner", DuiLib::UI_WS_POPUP, 0, 0, 0, 0, 0), nullptr);
        owner->ShowWindow(true);
        Settle();
    }
    void TearDown() override
    {
        popup.reset();
        owner.reset();
        Settle();
    }

    // Runs the loop until `done` holds, waiting on the X server's events (not on the clock).
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            win::MessageLoop::Current()->RunPending();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            SDL_WaitEventTimeout(nullptr, 20); // leaves the event for the loop
        }
    }
    // Paints what is dirty and lets the server's answers in.
    void Settle()
    {
        for (TreeWindow* w : {owner.get(), popup.get()})
            if (w && w->manager)
                w->manager->Paint();
        (void)PumpUntil([] { return false; }, 100);
    }
    [[nodiscard]] win::TopLevelWindow& OwnerWindow() const { return *owner->GetTopLevelWindow(); }

    static inline qbt_test::XServer s_server;
    static inline bool s_started = false;
    static inline std::string s_why;
    static inline std::string s_runtimeFolder;
    static inline std::string s_launchMark;
    Clicks clicks;
    std::unique_ptr<TreeWindow> owner;
    std::unique_ptr<TreeWindow> popup;
};

TEST_F(XvfbTest, APopupNearTheScreenEdgeIsKeptInsideAndTakesTheClicksOverIt)
{
    popup = std::make_unique<TreeWindow>([] { return MakeButton(L"popup_button", kPopupColour); }, clicks);
    // Asked for partly past the bottom-right corner.
    const RECT asked{kScreenWidth - 100, kScreenHeight - 100, kScreenWidth + 100, kScreenHeight + 100};
    ASSERT_NE(popup->Create(owner->GetHWND(), L"popup", DuiLib::UI_WS_POPUP, 0, asked), nullptr);
    popup->ShowWindow(true);
    Settle();
    const RECT placed = popup->GetWindowRect();
    EXPECT_EQ(placed.left, kScreenWidth - 200);
    EXPECT_EQ(placed.top, kScreenHeight - 200);
    EXPECT_EQ(placed.right, kScreenWidth);
    EXPECT_EQ(placed.bottom, kScreenHeight);

    // What the X server shows: the pop-up over its owner.
    const POINT popupCentre = CentreOf(placed);
    const POINT ownerButton = CentreOf(owner->manager->FindControl(L"owner_button")->GetPos());
    EXPECT_EQ(PixelAt(OwnerWindow(), popupCentre), kPopupColour);
    EXPECT_EQ(PixelAt(OwnerWindow(), ownerButton), kOwnerButtonColour);
    EXPECT_EQ(PixelAt(OwnerWindow(), POINT{640, 400}), kOwnerColour);

    qbt_test::XSession pointer;
    if (!pointer.Open(s_server.display))
        GTEST_SKIP() << "no XTest on " << s_server.display << ": real clicks are not tested";
    pointer.Click(popupCentre);
    EXPECT_TRUE(PumpUntil([&] { return clicks.Count(L"popup_button") == 1; }));
    pointer.Click(ownerButton);
    EXPECT_TRUE(PumpUntil([&] { return clicks.Count(L"owner_button") == 1; }));
    EXPECT_EQ(clicks.Count(L"popup_button"), 1);

    // Hidden, the pop-up neither shows nor takes the clicks where it was.
    popup->ShowWindow(false);
    Settle();
    EXPECT_EQ(PixelAt(OwnerWindow(), popupCentre), kOwnerColour);
    pointer.Click(popupCentre);
    pointer.Click(ownerButton);
    EXPECT_TRUE(PumpUntil([&] { return clicks.Count(L"owner_button") == 2; }));
    EXPECT_EQ(clicks.Count(L"popup_button"), 1);
}

TEST_F(XvfbTest, TheOwnerRepaintsUnderAShownPopupAndThePopupStaysOverIt)
{
    // A pop-up over the middle of the owner's button.
    const RECT button = owner->manager->FindControl(L"owner_button")->GetPos();
    popup = std::make_unique<TreeWindow>([] { return MakeButton(L"popup_button", kPopupColour); }, clicks);
    const RECT over{button.left + 100, button.top + 20, button.left + 200, button.top + 100};
    ASSERT_NE(popup->Create(owner->GetHWND(), L"popup", DuiLib::UI_WS_POPUP, 0, over), nullptr);
    popup->ShowWindow(true);
    Settle();
    ASSERT_EQ(PixelAt(OwnerWindow(), CentreOf(over)), kPopupColour);

    // The owner paints its whole button anew, under the pop-up and beside it.
    constexpr DWORD kRepainted = 0xFFB4503C;
    owner->manager->FindControl(L"owner_button")->SetBkColor(kRepainted);
    Settle();
    EXPECT_EQ(PixelAt(OwnerWindow(), CentreOf(over)), kPopupColour);
    EXPECT_EQ(PixelAt(OwnerWindow(), POINT{button.left + 20, button.top + 60}), kRepainted);

    // Hidden, the pop-up leaves the button as the owner painted it last.
    popup->ShowWindow(false);
    Settle();
    EXPECT_EQ(PixelAt(OwnerWindow(), CentreOf(over)), kRepainted);
    EXPECT_EQ(PixelAt(OwnerWindow(), POINT{640, 400}), kOwnerColour);
}

// Without a session bus, starting on X launches none (the bus library's autolaunch forks the
// program and runs dbus-launch): the address names the bus's usual place instead.
TEST_F(XvfbTest, StartingWithoutASessionBusLaunchesNone)
{
    ASSERT_FALSE(s_runtimeFolder.empty());
    struct stat st {};
    EXPECT_NE(::stat(s_launchMark.c_str(), &st), 0) << "dbus-launch was run";
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(std::string(address != nullptr ? address : ""), "unix:path=" + s_runtimeFolder + "/bus");
}

// Whether the process maps a shared image (SDL's window surface on X is one, of the screen's size).
bool MapsASharedImage()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/SYSV") != std::string::npos)
            return true;
    return false;
}

TEST_F(XvfbTest, TheWindowIsDrawnInBandsWithoutAScreenSizedImageAndDrawsAgainWhatXLost)
{
    // A band holds 204 rows of this screen's width: the pop-up lies across the seam at row 204.
    popup = std::make_unique<TreeWindow>([] { return MakeButton(L"popup_button", kPopupColour); }, clicks);
    const RECT across{500, 180, 700, 240};
    ASSERT_NE(popup->Create(owner->GetHWND(), L"popup", DuiLib::UI_WS_POPUP, 0, across), nullptr);
    popup->ShowWindow(true);
    Settle();
    const POINT ownerButton = CentreOf(owner->manager->FindControl(L"owner_button")->GetPos());
    const auto showsEverything = [&] {
        return PixelAt(OwnerWindow(), ownerButton) == kOwnerButtonColour &&
               PixelAt(OwnerWindow(), POINT{600, 190}) == kPopupColour &&
               PixelAt(OwnerWindow(), POINT{600, 230}) == kPopupColour &&
               PixelAt(OwnerWindow(), POINT{450, 204}) == kOwnerColour &&
               PixelAt(OwnerWindow(), POINT{640, 500}) == kOwnerColour &&
               PixelAt(OwnerWindow(), POINT{kScreenWidth - 1, kScreenHeight - 1}) == kOwnerColour;
    };
    EXPECT_TRUE(showsEverything());
    EXPECT_FALSE(MapsASharedImage());

    // Another window drew over all of it: the owner and its pop-up are drawn again, band by band.
    qbt_test::XSession x;
    if (!x.Open(s_server.display))
        GTEST_SKIP() << "no X connection of the test's own on " << s_server.display;
    ASSERT_TRUE(x.LosePicture(win::NativeX11Window(owner->GetHWND()), RECT{0, 0, kScreenWidth, kScreenHeight}));
    EXPECT_TRUE(PumpUntil(showsEverything));
    EXPECT_FALSE(MapsASharedImage());
}

TEST_F(XvfbTest, TheOnScreenKeyboardShowsOverTheWindowAndTypesIntoTheFocusedEdit)
{
    auto* edit = static_cast<DuiLib::CEditUI*>(owner->manager->FindControl(L"edit"));
    owner->manager->SetFocus(edit);
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    ASSERT_TRUE(keyboard.Show(owner->GetHWND(), RECT{0, 0, kScreenWidth, kScreenHeight}));
    Settle();
    const RECT rect = keyboard.GetRect();
    EXPECT_EQ(rect.bottom, kScreenHeight);
    EXPECT_EQ(rect.top, kScreenHeight - kbd::OnScreenKeyboard::HeightFor(kScreenHeight));
    const POINT inside{kScreenWidth / 2, rect.top + 4}; // the keyboard's margin, above the keys
    EXPECT_NE(PixelAt(OwnerWindow(), inside), kOwnerColour);

    qbt_test::XSession pointer;
    if (!pointer.Open(s_server.display))
        GTEST_SKIP() << "no XTest on " << s_server.display << ": real taps on the keys are not tested";
    const struct {
        const wchar_t* key;
        const wchar_t* typed;
    } taps[] = {{L"a", L"a"},
                {L"z", L"az"},
                {kbd::OnScreenKeyboard::kDotCom, L"az.com"},
                {kbd::OnScreenKeyboard::kBackspace, L"az.co"}};
    for (const auto& tap : taps) {
        POINT key{};
        ASSERT_TRUE(keyboard.GetKeyCentre(tap.key, key));
        pointer.Click(key);
        // The keyboard types on the key's release, as the key and character messages of a
        // hardware keyboard.
        EXPECT_TRUE(PumpUntil([&] { return edit->GetText() == tap.typed; }))
            << "typed: " << Bsx::WideToUtf8(edit->GetText());
    }
    EXPECT_TRUE(clicks.senders.empty());         // the owner's own button heard nothing
    EXPECT_EQ(owner->manager->GetFocus(), edit); // the keyboard never took the focus

    POINT hide{};
    ASSERT_TRUE(keyboard.GetKeyCentre(kbd::OnScreenKeyboard::kHide, hide));
    pointer.Click(hide);
    EXPECT_TRUE(PumpUntil([&] { return !keyboard.IsShown(); }));
    Settle();
    EXPECT_EQ(PixelAt(OwnerWindow(), inside), kOwnerColour);
}

// Ends the process with its own code when it is destroyed: the static objects were torn down.
struct TeardownMark {
    ~TeardownMark() { std::_Exit(5); }
};

// The X server going away ends the process at once, with the on-screen keyboard (a static
// object) still up over its owner: the static objects are not torn down under a program that is
// still inside its loop, where the keyboard's window crashed or spun over a table of the window
// layer destroyed before it.
TEST_F(XvfbTest, ALostDisplayEndsTheProcessWithTheKeyboardUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static TeardownMark mark;
            kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
            if (!keyboard.Show(owner->GetHWND(), RECT{0, 0, kScreenWidth, kScreenHeight}))
                std::_Exit(3);
            // The pointer over the keyboard, so the window layer tracks it there.
            win::SendMessage(keyboard.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
            Settle();
            std::error_code ignored;
            std::filesystem::remove_all(s_runtimeFolder, ignored);
            s_server.Stop();
            (void)PumpUntil([] { return false; });
            std::_Exit(4); // the loss went unnoticed
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
