/*
 * Lets the room's passcode be typed on an on-screen key pad and sends it off to be saved. DoInit
 * loads the stored code into m_passcode, which is the one copy the page edits; OnClick turns digit
 * and delete buttons into keys for OnDialPadKey, which changes it and refreshes the label. Done
 * passes it to the controller, and the outcome arrives later through OnNotification.
 */
#include "ui/pages/setup/SetPasscode.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "core/PageType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/MainRoadUi.h"
#include "ui/pages/setup/SetupUi.h"

namespace K = QBTKeyConstants;

namespace {

// Shares the key strings with the digits, which are "0" to "9", so it can't be mistaken for one.
constexpr const wchar_t* kDeleteKey = L"-";
// "SetPassCode_<Name>_Button" carries digit i for kDigitNames[i].
constexpr const wchar_t* kDigitNames[10] = {L"Zero", L"One", L"Two",   L"Three", L"Four",
                                            L"Five", L"Six", L"Seven", L"Eight", L"Nine"};

} // namespace

// Leaves 229 of the window free but stops at 500: a window 600 wide gives 371, and from 729 on the
// width stays at 500.
int PasscodeKeyPadWidth(int windowWidth)
{
    return std::min(windowWidth - 229, 500);
}

SetPasscode::SetPasscode(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner)
{
    page_kit::BuildLayout(this, kLayoutId, owner, paintManager);
    SetTag(TypeNumber(PageType::SetPasscode));
    m_windowWidth = setup_ui::WindowWidth();
}

SetPasscode::~SetPasscode() {}

void SetPasscode::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::RoomNameOrPasscodeUpdated, this);
}

void SetPasscode::OnNotification(QBTNotificationId id, int a, int)
{
    if (id == QBTNotificationId::RoomNameOrPasscodeUpdated)
        myUpdateRoomResult(a);
}

void SetPasscode::DoInit()
{
    // Nothing is typed until a box of the page is touched: a keyboard left up by the page before goes.
    setup_ui::CloseKeyboard();
    m_title = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SetPassCode_Title_Label");
    m_backArea = mainroad::FindAs<DuiLib::CControlUI>(this, L"SetPassCode_Back_ButtonLayout");
    m_backLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SetPassCode_Back_Label");
    m_signOut = mainroad::FindAs<DuiLib::CButtonUI>(this, L"SetPassCode_SignOut_Button");
    m_passcodeLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SetPassCode_PassCode_Label");
    // The index is the digit itself, so the order of the names matters: i = 3 looks up
    // "SetPassCode_Three_Button", and OnClick later turns index 3 into the key "3".
    for (int i = 0; i < 10; ++i)
        m_digits[i] = mainroad::FindAs<DuiLib::CControlUI>(
            this, (std::wstring(L"SetPassCode_") + kDigitNames[i] + L"_Button").c_str());
    m_delete = mainroad::FindAs<DuiLib::CControlUI>(this, L"SetPassCode_Delete_Button");
    m_deleteLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SetPassCode_Delete_Label");
    m_done = mainroad::FindAs<DuiLib::CControlUI>(this, L"SetPassCode_Join_Button");
    m_doneLabel = mainroad::FindAs<DuiLib::CLabelUI>(this, L"SetPassCode_Join_Label");
    m_keyPad = mainroad::FindAs<DuiLib::CControlUI>(this, L"SetPassCode_DialPad_HorizontalLayout");

    setup_ui::SetTextAndName(m_doneLabel, setup_ui::Text(str::kDone));
    setup_ui::SetTextAndName(m_deleteLabel, setup_ui::Text(str::kDelete));
    setup_ui::SetTextAndName(m_title, setup_ui::Text(str::kRoomPasscode));
    if (m_signOut)
        setup_ui::SetButtonText(m_signOut, setup_ui::Text(str::kSignOut));
    for (DuiLib::CControlUI* control : {static_cast<DuiLib::CControlUI*>(m_signOut), m_backArea, m_delete, m_done})
        if (control)
            control->OnNotify += DuiLib::MakeDelegate(this, &SetPasscode::OnClick);
    for (DuiLib::CControlUI* digit : m_digits)
        if (digit)
            digit->OnNotify += DuiLib::MakeDelegate(this, &SetPasscode::OnClick);
    if (m_delete)
        m_delete->SetAccessibleName(setup_ui::Text(str::kDelete));
    if (m_done)
        m_done->SetAccessibleName(setup_ui::Text(str::kDone));
    if (m_keyPad)
        m_keyPad->SetFixedWidth(PasscodeKeyPadWidth(m_windowWidth));
    // Shown to the person setting it, as the room's own set-up does; never written to a log.
    m_passcode = QBTAppData::GetInstance()->GetStringValue(K::Key_RoomLockCode);
    ShowPasscode();
    // Sizing the back area needs both controls; with only the label found, it still gets its text.
    if (m_backLabel && m_backArea)
        setup_ui::SizeBackArea(m_backLabel, m_backArea, setup_ui::Text(str::kBackToLocation), 10, 35);
    else
        setup_ui::SetTextAndName(m_backLabel, setup_ui::Text(str::kBackToLocation));
    RegisterNotifications();
}

void SetPasscode::ShowPasscode()
{
    setup_ui::SetTextAndName(m_passcodeLabel, m_passcode);
}

bool SetPasscode::OnClick(DuiLib::TNotifyUI* msg)
{
    if (!setup_ui::IsClick(msg))
        return true;
    if (msg->pSender == m_backArea) {
        // Hides this page rather than opening another by its type, unlike the back buttons of
        // SelectCalendar and SelectLocation.
        PageController::GetInstance()->HideCurrentPage();
        return true;
    }
    if (msg->pSender == m_signOut) {
        SignOut();
        return true;
    }
    for (int i = 0; i < 10; ++i) {
        // The null check keeps a digit that was not found from matching a sender that is null.
        if (m_digits[i] && msg->pSender == m_digits[i]) {
            OnDialPadKey(std::wstring(1, static_cast<wchar_t>(L'0' + i)));
            return true;
        }
    }
    if (msg->pSender == m_delete) {
        OnDialPadKey(kDeleteKey);
    } else if (msg->pSender == m_done && !m_passcode.empty()) {
        // An empty passcode is never sent, whether or not the button is enabled. The room name
        // goes along empty, as only the code is being changed.
        QBTController::GetInstance()->UpdateRoomNamerOrLockCode(false, Bsx::CStringT(), Bsx::CStringT(m_passcode));
    }
    return true;
}

void SetPasscode::SignOut()
{
    // This page makes one more call than the plain sign-out of SelectCalendar and SelectLocation,
    // and makes it before the sign-out is posted.
    PageController::GetInstance()->SwitchSelectLocationPage(false);
    setup_ui::PostSignOut();
}

// Takes either the delete key or a single digit; deleting from an empty passcode changes nothing.
void SetPasscode::OnDialPadKey(const std::wstring& key)
{
    if (key == kDeleteKey) {
        if (!m_passcode.empty())
            m_passcode.pop_back();
    } else {
        // At full length a further digit is dropped. Returning early is fine because neither the
        // text nor the button states have changed.
        if (m_passcode.size() >= kMaxDigits)
            return;
        m_passcode += key;
    }
    ShowPasscode();
    // Delete and Done depend on there being at least one digit, so both are set again after each
    // key: removing the last digit disables them and the next digit enables them.
    mainroad::SetEnabledIf(m_delete, !m_passcode.empty());
    mainroad::SetEnabledIf(m_done, !m_passcode.empty());
}

void SetPasscode::myUpdateRoomResult(int result)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: SetPasscode, myUpdateRoomResult, result = " << result << " ";
    // Success needs nothing from this handler; only a failure closes the wait and shows a tip, and
    // the typed passcode stays in place for another try.
    if (result == 0)
        return;
    // The answer is here: the wait ends with it, so the tip is not hidden behind the spinner.
    DialogFactory::GetInstance()->CloseConnectingDialog();
    setup_ui::ShowTip(str::kThePasscodeCouldNotBeSaved);
}
