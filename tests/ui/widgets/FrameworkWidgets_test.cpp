// The connecting dialog, the combined-microphone question, the settings pages' popup menu and the
// avatar control on the whole program.

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "support/HostilePictures.h"
#include "support/TextFit.h"
#include "tests/ui/widgets/WidgetsFixture.h"
#include "ui/framework/AvatarUI.h"
#include "ui/framework/CombinedMicConfirmDialog.h"
#include "ui/framework/CommonPopupMenu.h"
#include "ui/framework/ConnectingDialog.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PictureWorker.h"
#include "ui/framework/QMPicture.h"

namespace {

using WidgetsDialogTest = WidgetsTest;

TEST(ConnectingDialogSize, BoxWidthFollowsTheText)
{
    struct Case {
        int text;
        int window;
        int width;
        bool fixedHeight;
    };
    // Text widths 150 to 180 give a box of 200 and 181 to 199 one of 220, both of fixed height.
    // From 200 on the box is the text plus 40 and the height is free: 300 gives 340. The window is
    // the limit: 1900 + 40 would be 1940, so the box stays at 1920.
    const Case cases[] = {
        {185, 1920, 220, true}, {150, 1920, 200, true},  {181, 1920, 220, true},    {180, 1920, 200, true},
        {199, 1920, 220, true}, {300, 1920, 340, false}, {1900, 1920, 1920, false}, {200, 1920, 240, false},
    };
    for (const Case& c : cases) {
        const ConnectingDialog::BoxSize size = ConnectingDialog::BoxSizeFor(c.text, c.window);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.fixedHeight, c.fixedHeight) << c.text;
    }
}

TEST_F(WidgetsDialogTest, TheConnectingDialogEndsItselfAfterItsTimeOut)
{
    DialogFactory* factory = DialogFactory::GetInstance();
    // The time-out is passed in seconds; the dialog keeps it in milliseconds, hence the 30000
    // below.
    factory->ShowConnectingDialog(L"Joining the meeting...", {}, 30);
    Settle();
    auto* dialog = dynamic_cast<ConnectingDialog*>(factory->GetDialog(DialogType::Connecting));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsTimerArmed());
    EXPECT_EQ(dialog->GetTimeoutMs(), 30000u);
    // One millisecond short of the limit, then exactly on it, so a timer that is early or late by
    // a single step fails.
    AdvanceMs(29999);
    EXPECT_TRUE(factory->IsDialogShown(DialogType::Connecting));
    AdvanceMs(1);
    EXPECT_FALSE(factory->IsDialogShown(DialogType::Connecting));
    // The factory has let go of the dialog as well, so the pointer fetched above must not be used
    // from here on.
    EXPECT_EQ(factory->GetDialog(DialogType::Connecting), nullptr);

    factory->ShowConnectingDialog(L"Signing in...", {}, 0);
    AdvanceMs(600000);
    EXPECT_TRUE(factory->IsDialogShown(DialogType::Connecting)) << "no time-out, no end of its own";
    factory->CloseConnectingDialog();
    EXPECT_FALSE(factory->IsDialogShown(DialogType::Connecting));
}

// Every width of text, just under the short box, just under the widened one and past it, is shown
// whole: the box's own margins leave the label the room its rule gave the text.
TEST_F(WidgetsDialogTest, TheConnectingDialogShowsEveryLengthOfTextWhole)
{
    DialogFactory* factory = DialogFactory::GetInstance();
    // The m adds a large step and the dot a small one, so the 17 x 7 = 119 texts land close to
    // both sides of the widths where the box changes size.
    for (int wide = 0; wide <= 16; ++wide) {
        for (int narrow = 0; narrow <= 6; ++narrow) {
            const std::wstring text = L"Iniciando sesi\u00f3n" + std::wstring(wide, L'm') + std::wstring(narrow, L'.');
            factory->ShowConnectingDialog(text, {}, 0);
            Settle();
            // Looked up again in every round rather than kept, as showing a new text may replace
            // the dialog.
            auto* dialog = dynamic_cast<ConnectingDialog*>(factory->GetDialog(DialogType::Connecting));
            ASSERT_NE(dialog, nullptr);
            const auto cut = qbt_test::FindTextOverflows(dialog, true);
            EXPECT_TRUE(cut.empty()) << qbt_test::DescribeOverflows(cut);
        }
    }
    factory->CloseConnectingDialog();
}

TEST_F(WidgetsDialogTest, PicturesOfTheConnectingDialog)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        bool animationOnly;
    };
    const Case cases[] = {
        {"widgets_connecting_short", L"Signing in...", false},
        {"widgets_connecting_long", L"Connecting to the room system in the large meeting room on the third floor...",
         false},
        {"widgets_connecting_animation_only", L"", true},
    };
    for (const Case& c : cases) {
        // With a time-out of 0 the dialog cannot end itself before its picture is taken. Each
        // round shows the next text over the last one, and only the final one is closed.
        DialogFactory::GetInstance()->ShowConnectingDialog(c.text, {.animationOnly = c.animationOnly}, 0);
        Settle();
        DuiLib::CControlUI* box = Find(L"ConnectingPage_WaitingBK_HLayout");
        ASSERT_NE(box, nullptr) << c.name;
        // 200 is the smallest width the size rule gives, and it holds even for the case with no
        // text.
        EXPECT_GE(box->GetFixedWidth(), 200) << c.name;
        SavePicture(c.name);
    }
    DialogFactory::GetInstance()->CloseConnectingDialog();
}

class CombinedMicTest : public WidgetsTest {
protected:
    // Leaves exactly one microphone, "mic-1", with the first number on the device itself and the
    // second on the device list. It only changes the store: a dialog already open needs a
    // notification to pick the change up.
    void SetMicrophone(int a, int b)
    {
        AudioDeviceInfo& devices = Store()->audioDeviceInfo;
        devices.microphones.clear();
        DeviceItem mic;
        mic.id = "mic-1";
        mic.name = "Ceiling array";
        mic.text2 = "usb";
        mic.warning = true;
        mic.value0 = a;
        devices.microphones.push_back(mic);
        devices.microphoneState = b;
    }
    std::wstring Data(const wchar_t* name) const
    {
        // A missing control gives a text that no button carries, so the comparison fails with a
        // readable message instead of crashing on a null pointer.
        DuiLib::CControlUI* control = Find(name);
        return control ? control->GetUserData() : L"(not shown)";
    }
};

TEST_F(CombinedMicTest, TheUpdateActionSitsWhereTheCountsSay)
{
    struct Case {
        int a;
        int b;
        const wchar_t* first;
        const wchar_t* second;
        bool message;
        const char* picture;
    };
    // With the first number lower (2 of 3) update comes first, with a message. With it higher (3
    // of 2) the buttons swap and the message goes. A second number of 0 keeps the swapped order
    // but brings the message back.
    const Case cases[] = {
        {2, 3, L"update", L"close", true, "widgets_combined_mic_fewer"},
        {3, 2, L"close", L"update", false, "widgets_combined_mic_more"},
        {4, 0, L"close", L"update", true, "widgets_combined_mic_none_expected"},
    };
    for (const Case& c : cases) {
        SetMicrophone(c.a, c.b);
        DialogFactory::GetInstance()->ShowCombinedMicConfirmDialog(L"mic-1");
        Settle();
        EXPECT_EQ(Data(L"CombinedMicConfirmDialog_FirstButton"), c.first) << c.a << "/" << c.b;
        EXPECT_EQ(Data(L"CombinedMicConfirmDialog_SecondButton"), c.second) << c.a << "/" << c.b;
        // Compares presence, not visibility: without a message the control is not found at all.
        EXPECT_EQ(Find(L"CombinedMicConfirimDialog_Message") != nullptr, c.message) << c.a << "/" << c.b;
        DuiLib::CControlUI* main = Find(L"CombinedMicConfirimDialog_Main_Layout");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetFixedWidth(), 320);
        SavePicture(c.picture);
        // Closed in every round so that the next one builds its buttons anew and does not inherit
        // the last order.
        DialogFactory::GetInstance()->CloseCombinedMicConfirmDialog();
    }
}

TEST_F(CombinedMicTest, EqualCountsLeaveTheLayoutsTextsAndAGoneMicrophoneClosesIt)
{
    // Equal numbers match neither order rule, so the buttons keep what the layout file gave them.
    SetMicrophone(3, 3);
    DialogFactory::GetInstance()->ShowCombinedMicConfirmDialog(L"mic-1");
    Settle();
    EXPECT_EQ(Data(L"CombinedMicConfirmDialog_FirstButton"), L"close") << "as the layout has it";
    EXPECT_EQ(Data(L"CombinedMicConfirmDialog_SecondButton"), L"update");
    SetMicrophone(2, 3);
    // Changing the store alone does nothing visible; this notification makes the open dialog read
    // it again. The check follows without Settle, so the refresh happens during the dispatch.
    CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::DeviceSettingsUpdated, 0, 0);
    EXPECT_EQ(Data(L"CombinedMicConfirmDialog_FirstButton"), L"update") << "a device change refreshes";
    // The dialog was opened for "mic-1"; with that gone from the list it has nothing left to ask
    // about, and the same notification now closes it.
    Store()->audioDeviceInfo.microphones.clear();
    CNotificationCenter::GetInstance()->DispatchNotification(QBTNotificationId::DeviceSettingsUpdated, 0, 0);
    Settle();
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::CombinedMicConfirm));
}

TEST_F(CombinedMicTest, UpdateAnswersAndCloses)
{
    SetMicrophone(2, 3);
    DialogFactory::GetInstance()->ShowCombinedMicConfirmDialog(L"mic-1");
    Settle();
    // With 2 and 3 the first button is the one that carries the update action.
    DuiLib::CControlUI* update = Find(L"CombinedMicConfirmDialog_FirstButton");
    ASSERT_NE(update, nullptr);
    // The click is sent as the button's own notification, so the result does not depend on where
    // the button stands on screen.
    update->GetManager()->SendNotify(update, DuiLib::DUI_MSGTYPE_CLICK);
    Settle();
    EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::CombinedMicConfirm));
    // Only the %d marks are filled, in order. The %s and the lone percent sign come through
    // untouched, which a plain printf-style call would not do.
    EXPECT_EQ(FormatCounts(L"%d of %d, %s stays, 100%", {2, 3}), L"2 of 3, %s stays, 100%");
}

// ----- The settings pages' popup menu ----------------------------------------------------------------

class PopupSink final : public ICommonPopupMenuSink {
public:
    void OnCommonPopupMenuItemClicked(int id) override { clicked.push_back(id); }
    std::vector<int> clicked;
};

TEST_F(WidgetsDialogTest, ThePopupMenuStandsCentredAboveItsPoint)
{
    CommonPopupMenu popup;
    // Without an owner window the call fails and reports it; the same object can still be created
    // properly afterwards.
    EXPECT_FALSE(popup.CreateMenu(nullptr));
    ASSERT_TRUE(popup.CreateMenu(Window()->GetHWND()));
    EXPECT_TRUE(popup.IsBackgroundLoaded());
    PopupSink sink;
    popup.SetSink(&sink);
    popup.AppendItem(1, L"Rename");
    popup.AppendItem(2, L"Advanced settings");
    std::vector<int> ids;
    // Two appended items make three: the second brings a separator with id 1002 along. An id that
    // is not found reads as -1, and the length of the list checks the count.
    for (int i = 0; i < popup.Menu().GetItemCount(); ++i)
        ids.push_back(popup.Menu().FindItem(i == 0 ? 1 : i == 1 ? 1002 : 2) ? (i == 0 ? 1 : i == 1 ? 1002 : 2) : -1);
    EXPECT_EQ(ids, (std::vector<int>{1, 1002, 2}));
    EXPECT_TRUE(popup.Menu().FindItem(1002)->m_separator);
    EXPECT_EQ(popup.Menu().FindItem(1002)->m_height, 1);
    popup.ShowMenuAt(POINT{960, 700});
    Settle();
    const int width = popup.GetMenuWidth();
    // The width is the content's own, but not below 140, so the expected value follows the font
    // instead of being written down.
    EXPECT_EQ(width, std::max(140, popup.Menu().GetContentWidth()));
    RECT menu;
    popup.Menu().GetMenuRect(menu);
    const RECT r = popup.Menu().GetWindowRect();
    EXPECT_EQ(r.left, 960 - width / 2);
    EXPECT_EQ(r.bottom, 700) << "its bottom (the arrow) at the point";
    // The window is wider than the menu by 25 on each side, so its rectangle is not the menu's
    // width.
    EXPECT_EQ(r.right - r.left, 25 + width + 25);
    SavePicture("widgets_popup_menu");
    // The tap is 29 below the window's top: 9 to get past the edge and 20 into the first item,
    // which is "Rename" with id 1.
    TapAt(POINT{(r.left + r.right) / 2, r.top + 9 + 20});
    EXPECT_EQ(sink.clicked, std::vector<int>{1});
}

TEST_F(WidgetsDialogTest, AShortPopupMenuIsAtLeast140Wide)
{
    CommonPopupMenu popup;
    ASSERT_TRUE(popup.CreateMenu(Window()->GetHWND()));
    popup.AppendItem(1, L"Go");
    popup.ShowMenuAt(POINT{400, 400});
    Settle();
    EXPECT_EQ(popup.GetMenuWidth(), 140);
    // The content is widened as well, not just the window around it, so the items fill the full
    // 140.
    EXPECT_EQ(popup.Menu().GetContentWidth(), 140);
    SavePicture("widgets_popup_menu_short");
}

// ----- Avatar control ----------------------------------------------------------------------------------

TEST(AvatarInitials, FromTheFirstTwoWords)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* initials;
    };
    // Each of the first two words gives its first letter in upper case, accents included; a third
    // word is ignored and extra spaces count for nothing. A first word that starts with a Chinese
    // character ends the initials there, while one in second place is still added after a Latin
    // letter.
    const Case cases[] = {
        {L"ada lovelace byron", L"AL"},
        {L"  grace  ", L"G"},
        {L"", L""},
        {L"   ", L""},
        {L"\u5f20\u4e09 li", L"\u5f20"},
        {L"li \u5f20\u4e09", L"L\u5f20"},
        {L"a  b", L"AB"},
        {L"\u00e9mile zola", L"\u00c9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAvatarUI::MakeInitials(c.name), c.initials) << Bsx::WideToUtf8(c.name);
}

TEST_F(WidgetsDialogTest, AvatarPhotosLoadNowOrWhenFirstPainted)
{
    const std::string dir = std::string(QBT_TEST_BINARY_DIR);
    (void)dir;
    CAvatarUI now;
    now.SetAttribute(L"useroundmask", L"true");
    now.SetPos(RECT{0, 0, 64, 64});
    now.SetUserName(L"ada lovelace");
    EXPECT_TRUE(now.HasCircleBitmap());
    // Setting the name and size may repaint too, so the count is taken here and only the growth
    // after it is compared.
    const int before = now.GetInvalidateCount();
    now.SetAvatarImage(false, L"/no/such/photo.png");
    now.SetAvatarImage(false, L"/no/such/photo.png");
    EXPECT_EQ(now.GetInvalidateCount(), before + 2) << "loading at once sets again and repaints";
    Settle(); // the file is read off the UI thread
    EXPECT_TRUE(now.GetPicturePath().empty()) << "a photo that cannot be shown is forgotten";

    CAvatarUI later;
    later.SetAttribute(L"loadimagewhenvisible", L"true");
    later.SetAvatarImage(false, L"/photos/a.png");
    // The baseline is taken after the first set, so a repaint caused by the same path in capitals
    // would show as a higher count.
    const int once = later.GetInvalidateCount();
    later.SetAvatarImage(false, L"/PHOTOS/A.PNG");
    EXPECT_EQ(later.GetInvalidateCount(), once) << "the same path (any case) is not set twice";
    later.SetAvatarImage(false, L"/photos/b.png");
    EXPECT_EQ(later.GetPicture(), nullptr) << "a new path drops the old photo until it loads";
    EXPECT_FALSE(later.IsDeferredLoadArmed()) << "nothing loads before it is painted";
}

// A photo is decoded on the picture worker: until its result is posted back the avatar shows its
// initials, and the photo is taken on the UI thread; an avatar gone meanwhile takes nothing.
TEST_F(WidgetsDialogTest, AnAvatarsPhotoIsDecodedOffTheUiThread)
{
    // The process id in the name keeps test runs going on at the same time from writing or
    // deleting each other's file.
    const std::string path =
        std::string(QBT_TEST_BINARY_DIR) + "/avatar_off_thread_" + std::to_string(::getpid()) + ".png";
    qbt_test::WriteBytes(path, qbt_test::PngBytes(32, 32, 0x2E8CFFFF));
    std::vector<std::function<void()>> held;
    // The runner only stores the jobs, so the test decides when the decoding happens and can look
    // at the avatar while it is still waiting.
    PictureWorker::Instance().SetRunner([&held](std::function<void()> job) { held.push_back(std::move(job)); });
    CAvatarUI avatar;
    avatar.SetPos(RECT{0, 0, 64, 64});
    avatar.SetUserName(L"ada lovelace");
    avatar.SetAvatarImage(false, Bsx::Utf8ToWide(path));
    EXPECT_TRUE(avatar.IsLoadingPicture());
    EXPECT_EQ(avatar.GetPicture(), nullptr);
    ASSERT_EQ(held.size(), 1u) << "the decode waits for the worker";
    {
        // This avatar dies at the end of the block while its job is still held, so when the job
        // runs later its result has no one to go to and must be dropped.
        CAvatarUI gone;
        gone.SetAvatarImage(false, Bsx::Utf8ToWide(path) + L".other");
    }
    ASSERT_EQ(held.size(), 2u);
    // The holding runner is taken off before the jobs run and before the test returns, because its
    // lambda refers to the local list.
    PictureWorker::Instance().SetRunner(nullptr);
    // The jobs run on a real second thread. Joining it first means the decoding is over by the
    // next check, so a picture still missing there is waiting for the UI thread, not for the
    // decoder.
    std::thread worker([&held] {
        for (std::function<void()>& job : held)
            job();
    });
    worker.join();
    EXPECT_EQ(avatar.GetPicture(), nullptr) << "taken on the UI thread, not on the worker";
    // Runs what the worker posted back; only now does the photo reach the avatar that is still
    // alive.
    Settle();
    ASSERT_NE(avatar.GetPicture(), nullptr);
    EXPECT_FALSE(avatar.IsLoadingPicture());
    EXPECT_EQ(avatar.GetPicture()->GetWidth(), 32);
    EXPECT_EQ(avatar.GetPicturePath(), Bsx::Utf8ToWide(path));
    // The picture cache outlives the test, so the entry for the file deleted next is dropped here.
    CQMPicture::ClearPictureCache();
    std::remove(path.c_str());
}

TEST_F(WidgetsDialogTest, AnAvatarSendsAClickOnlyForAReleaseInside)
{
    DuiLib::CPaintManagerUI* manager = MainWindow::GetInstance()->GetPaintManager();
    ASSERT_NE(manager, nullptr);
    CAvatarUI avatar;
    // The avatar needs a manager for its click notifications to go anywhere. It is detached again
    // at the end, because it is a local and the main window's manager lives on.
    avatar.SetManager(manager, nullptr, false);
    avatar.SetAttribute(L"enableclick", L"true");
    avatar.SetPos(RECT{10, 10, 74, 74});
    struct Clicks : DuiLib::INotifyUI {
        const DuiLib::CControlUI* from = nullptr;
        int count = 0;
        void Notify(DuiLib::TNotifyUI& msg) override
        {
            // Other controls of the main window notify through the same manager, so only clicks
            // sent by this avatar are counted.
            count += msg.sType == DuiLib::DUI_MSGTYPE_CLICK && msg.pSender == from ? 1 : 0;
        }
    } clicks;
    clicks.from = &avatar;
    manager->AddNotifier(&clicks);
    // Every press starts at (40, 40), inside the avatar's 10..74, and only the release point
    // varies. The avatar must hold the capture in between and drop both captured and pushed
    // afterwards, wherever the release was and even with clicks off.
    const auto press = [&avatar](POINT release) {
        DuiLib::TEventUI down;
        down.Type = DuiLib::UIEVENT_BUTTONDOWN;
        down.ptMouse = POINT{40, 40};
        avatar.DoEvent(down);
        EXPECT_TRUE(avatar.GetButtonState() & DuiLib::UISTATE_CAPTURED);
        DuiLib::TEventUI up;
        up.Type = DuiLib::UIEVENT_BUTTONUP;
        up.ptMouse = release;
        avatar.DoEvent(up);
        EXPECT_EQ(avatar.GetButtonState() & (DuiLib::UISTATE_CAPTURED | DuiLib::UISTATE_PUSHED), 0u);
    };
    press(POINT{200, 200});
    EXPECT_EQ(clicks.count, 0) << "a release outside is no click";
    press(POINT{50, 50});
    EXPECT_EQ(clicks.count, 1) << "a release inside is one click";
    avatar.SetAttribute(L"enableclick", L"false");
    press(POINT{50, 50});
    EXPECT_EQ(clicks.count, 1) << "no click where clicks are off";
    // The manager holds a pointer to this local object, so it is taken off before the test
    // returns.
    manager->RemoveNotifier(&clicks);
    avatar.SetManager(nullptr, nullptr, false);
}

} // namespace

namespace {

TEST_F(WidgetsDialogTest, LayoutsMakeAvatarControlsByClassName)
{
    // The control is made by name alone and is never added to a container, so no parent owns it
    // and the test deletes it itself.
    DuiLib::CControlUI* control = Window()->CreateControl(L"AvatarUI");
    ASSERT_NE(dynamic_cast<CAvatarUI*>(control), nullptr);
    EXPECT_STREQ(control->GetClass(), L"AvatarUI");
    delete control;
}

} // namespace
