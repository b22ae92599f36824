// Partial repaints on a real X server (Xvfb, started here, 3840x2160) through SDL's X11 driver,
// where a window is drawn band by band: after every change of a page with pictures, texts,
// translucent panels, a clipping row and a scrolled list (dirty rectangles of every size and place,
// across the seams of the bands, a pop-up shown over them and taken away), the X screen read back
// equals the page's whole picture painted afresh in one pass, exactly but for the last bits of
// stretched pictures' samples (see kRepaintTolerance), so a row's offset shows. Windows of 1366x768, 1920x1080 and 3840x2160 pixels
// (bands of 191, 136 and 68 rows) at scale 1 and 2. Skipped, with the reason, when no X server
// can be started.

#include "duilib/UIDlgBuilder.h"
#include "duilib/UIWindowWnd.h"
#include "duilib/UIlib.h"
#include "support/WholeRepaint.h"
#include "support/XvfbServer.h"
#include "win/MessageLoop.h"
#include "win/TopLevelWindow.h"
#include "win/VideoSystem.h"

// SDL's headers by their full path: the test programs do not get SDL's include folder.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// X's last: its macros would rename the names above.
#include "support/XLeakSuppressions.h"
#include "support/XSession.h"

namespace {

constexpr int kScreenWidth = 3840;
constexpr int kScreenHeight = 2160;

// A page of the UI library: `xml` laid out in a window of its own.
class PageWindow : public DuiLib::CWindowWnd {
public:
    PageWindow(std::string xml, int scalePercent) : m_xml(std::move(xml)), m_scale(scalePercent) {}
    ~PageWindow() override
    {
        DestroyWindow();
        manager.reset();
    }
    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return L"xvfb_repaint_window"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_CREATE) {
            manager = std::make_unique<DuiLib::CPaintManagerUI>();
            manager->Init(GetHWND(), L"xvfb_repaint");
            BindPaintManager(manager.get());
            manager->SetScale(m_scale);
            RegisterPictures(*manager);
            DuiLib::CDialogBuilder builder;
            manager->AttachDialog(builder.CreateFromXml(m_xml, nullptr, manager.get(), nullptr));
            return 0;
        }
        LRESULT result = 0;
        if (manager && manager->MessageHandler(msg, wParam, lParam, result))
            return result;
        return DefWindowProc(msg, wParam, lParam);
    }
    // Two pictures: an opaque one of four squares, and a round one whose edge fades out.
    static void RegisterPictures(DuiLib::CPaintManagerUI& manager)
    {
        constexpr int kSide = 48;
        std::vector<uint8_t> squares(kSide * kSide * 4);
        std::vector<uint8_t> round(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const uint32_t c = (x < kSide / 2) == (y < kSide / 2) ? 0xFFE14949u : 0xFF2E8CFFu;
                std::memcpy(&squares[static_cast<size_t>(y * kSide + x) * 4], &c, 4);
                const int dx = x - kSide / 2;
                const int dy = y - kSide / 2;
                const int a = std::clamp(255 - (dx * dx + dy * dy) * 255 / (kSide * kSide / 4), 0, 255);
                // Premultiplied: a green that fades with its alpha.
                const uint32_t g = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(a * 200 / 255) << 8 |
                                   static_cast<uint32_t>(a * 90 / 255);
                std::memcpy(&round[static_cast<size_t>(y * kSide + x) * 4], &g, 4);
            }
        }
        manager.AddImage(L"repaint_squares.png", squares.data(), kSide, kSide, false);
        manager.AddImage(L"repaint_round.png", round.data(), kSide, kSide, true);
    }
    std::unique_ptr<DuiLib::CPaintManagerUI> manager;

private:
    std::string m_xml;
    int m_scale;
};

// A page whose rows lie across the band seams of every width here: texts, pictures stretched and
// not, translucent panels over them, a row whose last child is cut by it, and a list scrolled in
// a box of its own.
std::string PageXml()
{
    std::ostringstream xml;
    xml << R"(<?xml version="1.0" encoding="utf-8"?><Window size="640,400">
  <Font id="0" name="DejaVu Sans" size="15"/>
  <Font id="1" name="DejaVu Sans" size="26" bold="true"/>
  <VerticalLayout name="root" bkcolor="#FF0F2337" inset="16,10,16,10" childpadding="6">
    <Label name="title" text="Partial repaints" font="1" textcolor="#FFFFFFFF" height="44" align="center"/>)";
    for (int row = 0; row < 6; ++row) {
        xml << R"(<HorizontalLayout name="row)" << row << R"(" height="56" childpadding="10">
      <Control name="square)"
            << row << R"(" width=")" << (40 + row * 6)
            << R"(" bkimage="res='repaint_squares.png' restype='REVIRADAVAZ'"/>
      <Control name="round)"
            << row << R"(" width="48" bkimage="res='repaint_round.png' restype='REVIRADAVAZ'" bkcolor="#FF33465A"/>
      <Button name="button)"
            << row << R"(" text="Button )" << row
            << R"(" font="0" width="180" textcolor="#FFFFFFFF" bkcolor="#FF0E71EB" borderround="10,10"/>
      <Label name="label)"
            << row << R"(" text="A label of row )" << row
            << R"( that is long enough to be cut at its end" font="0" textcolor="#FFD0D8E0" endellipsis="true"/>
      <Control name="glass)"
            << row << R"(" width="90" bkcolor="#7FFFFFFF" bordercolor="#FF000000" bordersize="1"/>
    </HorizontalLayout>)";
    }
    xml << R"(<HorizontalLayout name="clipped" height="40" childpadding="8">
      <Label text="A clipped row whose text runs far past the window's right edge and on and on and on and on" font="1" width="2400" textcolor="#FFFFC04D"/>
    </HorizontalLayout>
    <VerticalLayout name="list" height="180" vscrollbar="true" bkcolor="#FF1B3146" childpadding="4">)";
    for (int item = 0; item < 14; ++item)
        xml << R"(<HorizontalLayout height="34" childpadding="8"><Control width="34" bkimage="res='repaint_round.png' restype='REVIRADAVAZ'"/><Label name="item)"
            << item << R"(" text="Item )" << item
            << R"( of the list" font="0" textcolor="#FFFFFFFF"/></HorizontalLayout>)";
    xml << R"(</VerticalLayout>
  </VerticalLayout>
</Window>)";
    return xml.str();
}

struct WindowCase {
    int width;
    int height;
    int scale; // percent
};

class PartialRepaintsOnXvfb : public ::testing::TestWithParam<WindowCase> {
protected:
    static void SetUpTestSuite()
    {
        s_started = s_server.StartForSdl(s_why, kScreenWidth, kScreenHeight);
        if (s_started)
            (void)win::EnumDisplays(); // starts SDL's video on the server
    }
    static void TearDownTestSuite()
    {
        if (s_started)
            s_server.StopAfterSdl();
    }
    void SetUp() override
    {
        if (!s_started)
            GTEST_SKIP() << "no X server could be started (" << s_why << "): partial repaints on X are not tested";
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        ASSERT_TRUE(m_x.Open(s_server.display)) << "no X connection of the test's own on " << s_server.display;
        const WindowCase c = GetParam();
        page = std::make_unique<PageWindow>(PageXml(), c.scale);
        ASSERT_NE(page->Create(nullptr, L"page", DuiLib::UI_WS_POPUP, 0, 0, 0, c.width, c.height), nullptr);
        page->ShowWindow(true);
        Settle();
        const SIZE size = page->GetTopLevelWindow()->GetClientSize();
        ASSERT_EQ(size.cx, c.width);
        ASSERT_EQ(size.cy, c.height);
    }
    void TearDown() override
    {
        popup.reset();
        page.reset();
        if (s_started)
            Settle();
    }

    // Paints what is dirty in every window and lets the server's answers in (its exposures too).
    void Settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            win::MessageLoop::Current()->RunPending();
            for (PageWindow* w : {page.get(), popup.get()})
                if (w && w->manager)
                    w->manager->Paint();
            SDL_WaitEventTimeout(nullptr, 10); // leaves the event for the loop
        }
    }
    // The X screen under the window against the window's whole picture, after `what`.
    void ExpectScreenIsWholePicture(const std::string& what)
    {
        Settle();
        const WindowCase c = GetParam();
        // Without a window manager the window lies where it was put: the middle of the screen.
        const std::vector<uint32_t> shown = m_x.Pixels(page->GetWindowRect());
        const std::string stem = std::string(QBT_TEST_BINARY_DIR) + "/partial_repaint_" + std::to_string(c.width) +
                                 "_" + std::to_string(c.scale);
        const std::string difference = qbt_test::DifferenceFromWholePicture(
            shown, *page->manager, *page->GetTopLevelWindow(), m_saved ? std::string() : stem);
        EXPECT_EQ(difference, "") << "after " << what;
        m_saved = m_saved || !difference.empty();
    }
    DuiLib::CControlUI* Find(const std::wstring& name) const { return page->manager->FindControl(name); }

    static inline qbt_test::XServer s_server;
    static inline bool s_started = false;
    static inline std::string s_why;
    qbt_test::XSession m_x;
    bool m_saved = false;
    std::unique_ptr<PageWindow> page;
    std::unique_ptr<PageWindow> popup;
};

TEST_P(PartialRepaintsOnXvfb, EveryChangedAreaLandsWhereItBelongs)
{
    const WindowCase c = GetParam();
    ExpectScreenIsWholePicture("the first frame");
    // The comparison sees a picture one row low or one column right (a band put off by one).
    const std::vector<uint32_t> shown = m_x.Pixels(page->GetWindowRect());
    for (const POINT by : {POINT{0, 1}, POINT{1, 0}}) {
        std::vector<uint32_t> moved(shown.size(), 0);
        for (int y = by.y; y < c.height; ++y)
            for (int x = by.x; x < c.width; ++x)
                moved[static_cast<size_t>(y) * c.width + x] = shown[static_cast<size_t>(y - by.y) * c.width + x - by.x];
        EXPECT_NE(qbt_test::DifferenceFromWholePicture(moved, *page->manager, *page->GetTopLevelWindow(), ""), "")
            << "moved by " << by.x << "," << by.y;
    }

    // Dirty rectangles of every size and place, nothing changed under them: thin ones on a seam,
    // ones ending inside a band, tall ones over many bands, ones past the window's edges.
    std::mt19937 random(static_cast<unsigned>(c.width * 7 + c.scale));
    for (int i = 0; i < 12; ++i) {
        std::uniform_int_distribution<int> x(-20, c.width);
        std::uniform_int_distribution<int> y(-20, c.height);
        std::uniform_int_distribution<int> side(1, i % 3 == 0 ? c.height : 160);
        const int left = x(random);
        const int top = y(random);
        page->manager->Invalidate(RECT{left, top, left + side(random), top + side(random)});
        if (i % 4 == 3)
            ExpectScreenIsWholePicture("dirty rectangles " + std::to_string(i - 3) + " to " + std::to_string(i));
    }
    ExpectScreenIsWholePicture("the last dirty rectangles");

    // Texts changed and a button pressed, one area each, far apart (one paint over many bands).
    Find(L"label1")->SetText(L"Changed at the top");
    Find(L"label5")->SetText(L"Changed further down, with another length");
    ExpectScreenIsWholePicture("two labels changed");
    Find(L"button3")->SetBkColor(0xFF23A55A);
    ExpectScreenIsWholePicture("a button pressed");
    Find(L"title")->SetText(L"A title of another width");
    ExpectScreenIsWholePicture("the title changed");

    // A row added: what lies below it moves down.
    auto* row = static_cast<DuiLib::CContainerUI*>(Find(L"row2"));
    auto* added = new DuiLib::CControlUI();
    added->SetBkImage(L"res='repaint_squares.png' restype='REVIRADAVAZ'");
    added->SetFixedWidth(30);
    row->AddAt(added, 0);
    ExpectScreenIsWholePicture("a picture added to a row");

    // The list scrolled, a line and a page.
    auto* list = static_cast<DuiLib::CContainerUI*>(Find(L"list"));
    list->SetScrollPos(SIZE{0, 17});
    ExpectScreenIsWholePicture("the list scrolled a little");
    list->SetScrollPos(SIZE{0, 200});
    ExpectScreenIsWholePicture("the list scrolled further");

    // A pop-up across seams, changed while shown, then taken away.
    popup = std::make_unique<PageWindow>(R"(<?xml version="1.0" encoding="utf-8"?><Window size="200,160">
  <Font id="0" name="DejaVu Sans" size="14"/>
  <VerticalLayout bkcolor="#F0FFFFFF" inset="8,8,8,8" borderround="12,12">
    <Label name="menu0" text="Open" font="0" textcolor="#FF232333" height="36"/>
    <Label name="menu1" text="Close" font="0" textcolor="#FF232333" height="36"/>
    <Control height="48" bkimage="res='repaint_round.png' restype='REVIRADAVAZ'"/>
  </VerticalLayout></Window>)",
                                         c.scale);
    const RECT window = page->GetWindowRect();
    const RECT at{window.left + c.width / 3, window.top + c.height / 4 + 5,
                  window.left + c.width / 3 + 200 * c.scale / 100, window.top + c.height / 4 + 5 + 160 * c.scale / 100};
    ASSERT_NE(popup->Create(page->GetHWND(), L"menu", DuiLib::UI_WS_POPUP, 0, at), nullptr);
    popup->ShowWindow(true);
    ExpectScreenIsWholePicture("a pop-up shown");
    Find(L"label2")->SetText(L"Changed under the pop-up");
    popup->manager->FindControl(L"menu1")->SetText(L"Closed");
    ExpectScreenIsWholePicture("the page and the pop-up changed");
    popup->ShowWindow(false);
    ExpectScreenIsWholePicture("the pop-up hidden");
    popup.reset();
    ExpectScreenIsWholePicture("the pop-up gone");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PartialRepaintsOnXvfb,
                         ::testing::Values(WindowCase{1366, 768, 100}, WindowCase{1920, 1080, 100},
                                           WindowCase{1920, 1080, 200}, WindowCase{3840, 2160, 200}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_at" +
                                    std::to_string(info.param.scale);
                         });

} // namespace
