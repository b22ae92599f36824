#pragma once

// The whole program on the simulated room with the set-up account of the scenario (an account
// without rooms that may create them), and the steps the set-up tests share: signing that
// account in, typing on the on-screen keyboard, reading the rows of a set-up list and tapping one,
// reading the tip shown.

#include <string>
#include <vector>

#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTKeyConstants.h"
#include "keyboard/OnScreenKeyboard.h"
#include "support/LogCapture.h"
#include "ui/framework/DialogFactory.h"
#include "ui/mainroad/MainRoadFixture.h"
#include "ui/pages/setup/SetUpItem.h"

namespace setup_test {

namespace K = QBTKeyConstants;

inline std::wstring Res(unsigned int id)
{
    return std::wstring(QBTAppUtils::LoadStringFromRes(id));
}

class SetupTest : public MainRoadTest {
protected:
    // The set-up account signed in on the e-mail sign-in page, reached from the pairing page.
    void SignInWithoutRooms()
    {
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PageType::PairingCode);
        ASSERT_TRUE(Tap(L"ParingCode_SignIn_Button"));
        ASSERT_EQ(CurrentPage(), PageType::LoginWithEmail);
        ASSERT_TRUE(SignInByTyping(L"new-office@example.invalid", L"sim-setup-password"));
        RunPumps(20);
    }

    // Text typed on the on-screen keyboard: letters (capitals with the shift key), digits on
    // their page, spaces.
    void KeyboardType(const std::wstring& text)
    {
        for (wchar_t c : text) {
            if (c == L' ') {
                ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kSpace));
            } else if (c >= L'0' && c <= L'9') {
                ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kDigits));
                ASSERT_TRUE(Tap(L"Keyboard_Key_" + std::wstring(1, c)));
                ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kLetters));
            } else if (c >= L'A' && c <= L'Z') {
                ASSERT_TRUE(Tap(std::wstring(L"Keyboard_Key_") + kbd::OnScreenKeyboard::kShift));
                ASSERT_TRUE(Tap(L"Keyboard_Key_" + std::wstring(1, c))); // the keys show capitals now
            } else {
                ASSERT_TRUE(Tap(L"Keyboard_Key_" + std::wstring(1, c)));
            }
        }
    }

    // The rows of the named list, in order.
    [[nodiscard]] std::vector<SetUpItem*> Rows(const std::wstring& listName) const
    {
        std::vector<SetUpItem*> rows;
        auto* list = dynamic_cast<DuiLib::CListUI*>(Find(listName));
        if (!list)
            return rows;
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* row = dynamic_cast<SetUpItem*>(list->GetItemAt(i)))
                rows.push_back(row);
        return rows;
    }
    [[nodiscard]] static std::wstring TitleOf(SetUpItem* row)
    {
        DuiLib::CControlUI* title = row ? row->FindSubControl(L"SetUpItem_Title_Label") : nullptr;
        return title ? title->GetText() : L"<no row>";
    }
    // The chevron a location row shows when a tap opens a further level.
    [[nodiscard]] static bool HasMark(SetUpItem* row)
    {
        DuiLib::CControlUI* mark = row ? row->FindSubControl(L"SetUpItem_More_Control") : nullptr;
        return mark && mark->IsVisible();
    }
    [[nodiscard]] std::vector<std::wstring> Titles(const std::wstring& listName) const
    {
        std::vector<std::wstring> titles;
        for (SetUpItem* row : Rows(listName))
            titles.push_back(TitleOf(row));
        return titles;
    }
    // A tap on the row whose title reads `title`, scrolled into view first.
    bool TapRow(const std::wstring& listName, const std::wstring& title)
    {
        auto* list = dynamic_cast<DuiLib::CListUI*>(Find(listName));
        for (SetUpItem* row : Rows(listName)) {
            if (TitleOf(row) != title)
                continue;
            if (list)
                list->EnsureVisible(list->GetItemIndex(row));
            Window()->GetPaintManager()->Paint();
            return TapControl(row);
        }
        ADD_FAILURE() << "no row " << Bsx::WideToUtf8(title);
        return false;
    }

    // The text of the tip shown now; empty when none.
    [[nodiscard]] std::wstring TipShown() const
    {
        DuiLib::CControlUI* label = Find(L"NormalTipsPage_Tips_Label");
        return label ? label->GetText() : std::wstring();
    }
    // A text put into an edit box as typing leaves it, with the notification typing sends.
    void SetEditText(DuiLib::CControlUI* page, const wchar_t* name, const std::wstring& text)
    {
        auto* container = dynamic_cast<DuiLib::CContainerUI*>(page);
        DuiLib::CControlUI* edit = container ? container->FindSubControl(name) : nullptr;
        ASSERT_NE(edit, nullptr);
        edit->SetText(text);
        edit->GetManager()->SendNotify(edit, DuiLib::DUI_MSGTYPE_TEXTCHANGED);
    }
    // A click as the control's own handlers get it, without running what they post.
    void ClickAtOnce(const std::wstring& name)
    {
        DuiLib::CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr);
        control->GetManager()->SendNotify(control, DuiLib::DUI_MSGTYPE_CLICK);
    }
    // The set-up pages (29 to 34, 36) that still exist.
    [[nodiscard]] static std::vector<PageType> SetupPagesLeft()
    {
        std::vector<PageType> left;
        for (PageType type :
             {PageType::AddNewRoom, PageType::SelectCalendar, PageType::SelectLocation, PageType::AddCalendarResource,
              PageType::EnterCalendarResource, PageType::SetPasscode, PageType::NoVexaZeradFound})
            if (PageController::GetInstance()->GetPage(type))
                left.push_back(type);
        return left;
    }
    // The account with rooms signed in from the pairing page, its first room chosen.
    void SignInWithARoom()
    {
        ASSERT_EQ(CurrentPage(), PageType::PairingCode);
        ASSERT_TRUE(Tap(L"ParingCode_SignIn_Button"));
        ASSERT_NO_FATAL_FAILURE(SignInOnThePage());
        RunPumps(20);
        ASSERT_EQ(CurrentPage(), PageType::SelectRoom);
        ASSERT_NO_FATAL_FAILURE(TapFirstRoomRow());
        RunPumps(80);
    }
    // Lets a two-second tip close.
    void LetTipClose() { AdvanceMs(2500); }

    // The room-state store as a room with a lock passcode leaves it.
    void GiveRoomALockPasscode()
    {
        LoginInfo info = Store()->GetLoginInfo();
        info.roomLockPasscode = "482913";
        Store()->SetLoginInfo(info);
    }
};

} // namespace setup_test
