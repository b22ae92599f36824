#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "keyboard/OnScreenKeyboard.h"
#include "support/LogCapture.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/MainWindowEventBase.h"
#include "ui/framework/QBTVirtualKeyboardUtils.h"
#include "win/Window.h"

namespace {

class KeyboardReports : public INotifcationHandler {
public:
    KeyboardReports()
    {
        CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::VirtualKeyboard, this);
    }
    ~KeyboardReports() override { CNotificationCenter::GetInstance()->UnRegisterNotification(this); }
    void OnNotification(QBTNotificationId id, int a, int b) override { shown.push_back(a); }
    std::vector<int> shown;
};

class VirtualKeyboardTest : public FrameworkFixture {
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        window = CreateMainWindow(Displays());
        // A page with an edit box, as the sign-in page has.
        edit = new DuiLib::CEditUI();
        edit->SetName(L"Test_Edit");
        edit->SetFixedHeight(64);
        window->GetNormalPageContainer()->Add(edit);
        window->GetPaintManager()->SetFocus(edit);
        reports = std::make_unique<KeyboardReports>();
    }
    void TearDown() override
    {
        reports.reset();
        QBTVirtualKeyboardUtils::DestroyInstance();
        FrameworkFixture::TearDown();
    }
    void Tap(const std::wstring& label)
    {
        POINT at;
        ASSERT_TRUE(kbd::OnScreenKeyboard::Get().GetKeyCentre(label, at)) << "no key " << label.size();
        const LPARAM point = MAKELPARAM(at.x, at.y); // the main window covers the screen from 0, 0
        const WPARAM down = MAKEWPARAM(1, POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_INCONTACT);
        win::SendMessage(window->GetHWND(), WM_POINTERDOWN, down, point);
        win::SendMessage(window->GetHWND(), WM_POINTERUP, MAKEWPARAM(1, POINTER_MESSAGE_FLAG_PRIMARY), point);
        m_clock->RunPending();
    }
    virtual std::vector<win::DisplayInfo> Displays() { return {}; }
    static int StoredTop() { return QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_VirtualKeyboard_Top); }

    MainWindow* window = nullptr;
    DuiLib::CEditUI* edit = nullptr;
    std::unique_ptr<KeyboardReports> reports;
};

TEST_F(VirtualKeyboardTest, OpensTypesIntoTheFocusedEditReportsItsTopAndCloses)
{
    QBTVirtualKeyboardUtils* utils = QBTVirtualKeyboardUtils::GetInstance();
    utils->ShowKeyboard();
    m_clock->RunPending();
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    ASSERT_TRUE(keyboard.IsShown());
    const RECT rect = keyboard.GetRect();
    EXPECT_EQ(rect.bottom, 1080);
    EXPECT_EQ(rect.top, 1080 - kbd::OnScreenKeyboard::HeightFor(1080));
    EXPECT_EQ(rect.right - rect.left, 1920);
    EXPECT_TRUE(utils->IsPolling());

    // Typing does not move the focus away from the edit box.
    Tap(L"a");
    Tap(L"@");
    Tap(kbd::OnScreenKeyboard::kShift);
    Tap(L"B");
    Tap(kbd::OnScreenKeyboard::kDotCom);
    EXPECT_EQ(edit->GetText(), L"a@B.com");
    EXPECT_FALSE(keyboard.IsShifted());
    // Backspace deletes one character in the edit box, and pages that read characters see the
    // character 8 a hardware Backspace types.
    struct CharListener : MainWindowEventBase {
        void OnMainWindowChar(WPARAM c) override { chars.push_back(c); }
        std::vector<WPARAM> chars;
    } listener;
    window->AddListener(&listener);
    Tap(kbd::OnScreenKeyboard::kBackspace);
    window->RemoveListener(&listener);
    EXPECT_EQ(edit->GetText(), L"a@B.co");
    EXPECT_EQ(listener.chars, (std::vector<WPARAM>{8}));
    Tap(kbd::OnScreenKeyboard::kDigits);
    Tap(L"7");
    EXPECT_EQ(edit->GetText(), L"a@B.co7");
    EXPECT_EQ(window->GetPaintManager()->GetFocus(), edit);

    // The poll reports it once, with its top edge; asking again while it is up posts nothing.
    reports->shown.clear();
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kPollMs);
    EXPECT_EQ(reports->shown, (std::vector<int>{1}));
    EXPECT_EQ(StoredTop(), rect.top);
    utils->ShowKeyboard();
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kPollMs * 3);
    EXPECT_EQ(reports->shown, (std::vector<int>{1}));

    // The page goes: it closes the keyboard.
    reports->shown.clear();
    utils->CloseKeyboard();
    m_clock->RunPending();
    EXPECT_FALSE(keyboard.IsShown());
    EXPECT_FALSE(utils->IsPolling());
    EXPECT_EQ(StoredTop(), 0);
    ASSERT_FALSE(reports->shown.empty());
    EXPECT_EQ(reports->shown.back(), 0);
}

TEST_F(VirtualKeyboardTest, ClosingWhatWasNeverShownPostsNothing)
{
    QBTVirtualKeyboardUtils* utils = QBTVirtualKeyboardUtils::GetInstance();
    utils->CloseKeyboard();
    m_clock->AdvanceMs(1000);
    EXPECT_TRUE(reports->shown.empty());
    EXPECT_EQ(utils->GetValueNames().size(), 3u);
}

TEST_F(VirtualKeyboardTest, AKeyboardOnAnotherMonitorIsClosedAndShownAgainOnTheTouchMonitor)
{
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    ASSERT_TRUE(keyboard.Show(window->GetHWND(), RECT{1920, 0, 3840, 1080}));
    QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    EXPECT_FALSE(keyboard.IsShown());
    m_clock->RunPending();
    ASSERT_TRUE(keyboard.IsShown());
    EXPECT_EQ(keyboard.GetRect().left, 0);
}

TEST_F(VirtualKeyboardTest, PagesAndTheHideKey)
{
    QBTVirtualKeyboardUtils::GetInstance()->ShowKeyboard();
    m_clock->RunPending();
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    Tap(kbd::OnScreenKeyboard::kDigits);
    Tap(kbd::OnScreenKeyboard::kSymbols);
    EXPECT_EQ(keyboard.GetPage(), kbd::OnScreenKeyboard::Page::Symbols);
    Tap(L"#");
    Tap(kbd::OnScreenKeyboard::kLetters);
    EXPECT_EQ(keyboard.GetPage(), kbd::OnScreenKeyboard::Page::Letters);
    Tap(kbd::OnScreenKeyboard::kSpace);
    EXPECT_EQ(edit->GetText(), L"# ");
    Tap(kbd::OnScreenKeyboard::kHide);
    EXPECT_FALSE(keyboard.IsShown());
}

// Hidden for kReleaseMs, the keyboard window goes with its pixels; shown again before that, it is the
// same window; a keyboard made anew types as the first did.
TEST_F(VirtualKeyboardTest, AKeyboardHiddenForAWhileIsReleasedAndMadeAnewWhenAsked)
{
    QBTVirtualKeyboardUtils* utils = QBTVirtualKeyboardUtils::GetInstance();
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    utils->ShowKeyboard();
    m_clock->RunPending();
    const HWND first = keyboard.GetHWND();
    ASSERT_NE(first, nullptr);

    Tap(kbd::OnScreenKeyboard::kHide);
    EXPECT_TRUE(utils->IsReleasePending());
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kReleaseMs / 2);
    utils->ShowKeyboard();
    m_clock->RunPending();
    EXPECT_EQ(keyboard.GetHWND(), first);
    EXPECT_FALSE(utils->IsReleasePending());
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kReleaseMs);
    EXPECT_TRUE(keyboard.IsShown());

    utils->CloseKeyboard();
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kReleaseMs - 1);
    EXPECT_NE(keyboard.GetHWND(), nullptr);
    m_clock->AdvanceMs(1);
    EXPECT_EQ(keyboard.GetHWND(), nullptr);
    EXPECT_FALSE(utils->IsReleasePending());

    utils->ShowKeyboard();
    m_clock->RunPending();
    ASSERT_TRUE(keyboard.IsShown());
    Tap(L"q");
    EXPECT_EQ(edit->GetText(), L"q");
}

// A monitor at 150 %: the poll and the keyboard's own show report store the same top edge, in the
// layout units the pages compare with, so the value holds still from one report to the next.
class ScaledKeyboardTest : public VirtualKeyboardTest {
protected:
    std::vector<win::DisplayInfo> Displays() override { return {Display(0, {0, 0, 2880, 1620}, true, L"", 1.5f)}; }
};

TEST_F(ScaledKeyboardTest, ThePollAndTheShowReportStoreOneTopAt150Percent)
{
    QBTVirtualKeyboardUtils* utils = QBTVirtualKeyboardUtils::GetInstance();
    utils->ShowKeyboard();
    m_clock->RunPending();
    kbd::OnScreenKeyboard& keyboard = kbd::OnScreenKeyboard::Get();
    ASSERT_TRUE(keyboard.IsShown());
    const int pixelTop = keyboard.GetRect().top;
    ASSERT_EQ(pixelTop, 1620 - kbd::OnScreenKeyboard::HeightFor(1620));
    const int layoutTop = pixelTop * 100 / 150;
    // The show report came first.
    EXPECT_EQ(StoredTop(), layoutTop);
    std::vector<int> tops;
    for (int i = 0; i < 4; ++i) {
        m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kPollMs);
        tops.push_back(StoredTop());
    }
    EXPECT_EQ(tops, std::vector<int>(4, layoutTop));
    // In layout units the keyboard covers the window's lower part by its own height.
    EXPECT_EQ(1080 - StoredTop(), kbd::OnScreenKeyboard::HeightFor(1620) * 100 / 150);
    // Shown again over the same window, the report stores the same top as the poll.
    keyboard.Hide();
    utils->ShowKeyboard();
    m_clock->RunPending();
    EXPECT_EQ(StoredTop(), layoutTop);
    m_clock->AdvanceMs(QBTVirtualKeyboardUtils::kPollMs);
    EXPECT_EQ(StoredTop(), layoutTop);
}

TEST_F(VirtualKeyboardTest, StepsWithoutACounterpartSayNothingWasDone)
{
    LogCapture log("keyboard");
    ASSERT_TRUE(log.IsOpen());
    (void)QBTVirtualKeyboardUtils::GetInstance();
    QBTVirtualKeyboardUtils::DestroyInstance();
    const std::string text = log.Text();
    EXPECT_EQ(text.find("AdviseWithHWND hr = 0"), std::string::npos);
    EXPECT_NE(text.find("AdviseWithHWND skipped"), std::string::npos);
    EXPECT_NE(text.find("ForceX86Version: nothing written"), std::string::npos);
    EXPECT_NE(text.find("RestoreX64Version: nothing deleted"), std::string::npos);
}

} // namespace
