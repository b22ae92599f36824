// Rules of the catalogue across its types: the width each fill gives, the Russian UI's sizes and
// texts, the far-end camera request answered whatever hides it, and the own-class types that the
// factory builds (the call-room-system dialog kept while it is only hidden, the screen sources'
// local-share flag).

#include <algorithm>
#include <map>
#include <set>

#include "DialogsFixture.h"
#include "core/DialogType.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "reslib/reslib.h"
#include "services/camera/RemoteCameraControlManager.h"
#include "services/store/participants/QBTParticipantsUtil.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

namespace K = QBTKeyConstants;

namespace {

constexpr UINT kRussianLanguageId = 0x419;
constexpr UINT kEnglishLanguageId = 0x409;

class DialogRulesTest : public DialogsFixture {
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        ParticipantRecord far;
        far.userId = 4096;
        far.userName = "Alexandra";
        QBTParticipantsUtil::GetInstance()->InitParticipants({far});
    }
    void TearDown() override
    {
        UseLanguage(kEnglishLanguageId);
        DialogsFixture::TearDown();
    }
    // The UI language as start-up chooses it: the settings file, then the string table.
    static void UseLanguage(UINT languageId)
    {
        QBTLocalDataUtils::GetInstance()->SetValueToLocalConfig(K::kLanguageIdKey, std::to_wstring(languageId));
        QBTController::GetInstance()->LoadLanguageResource();
    }
    // Runs a type's registered fill on a fresh dialog in the container, not shown, so the width is
    // the fill's own (showing may widen it for long texts).
    CommonDialog* Filled(DialogType type, const std::wstring& text = {})
    {
        DialogFactory::CommonDialogFill fill = DialogFactory::GetCommonDialogFill(type);
        if (!fill)
            return nullptr;
        CommonDialog* dialog = CommonDialog::Create();
        dialogs->GetDialogContainer()->Add(dialog);
        fill(*dialog, text);
        return dialog;
    }
    void Discard(CommonDialog* dialog) { dialogs->GetDialogContainer()->Remove(dialog); }
};

// Every CommonDialog type has its fill, and each fill gives the width (and, where named, the
// height) of its type; the shown dialog is never narrower.
TEST_F(DialogRulesTest, EachTypeHasItsWidth)
{
    // The widths of every UI language but Russian, whose own sizes the test below checks.
    UseLanguage(kEnglishLanguageId);
    struct Row {
        int type;
        int width;
        int height; // 0: not fixed by the fill
        std::function<void()> before;
    };
    const auto nothing = [] {};
    const auto action = [](int code) {
        return [code] { QBTAppData::GetInstance()->SetIntValue(code, K::Key_DialogActionType); };
    };
    MeetingItem booking;
    booking.reservationType = 1;
    booking.topic = "Planning";
    QBTAppData::GetInstance()->SetSelectedMeeting(booking);
    // The layout's own width where a fill names none (42, 43, 44, 52).
    constexpr int kLayoutWidth = 320;
    const std::vector<Row> rows = {
        {3, 320, 0, nothing},           {4, 320, 0, nothing},           {5, 320, 0, nothing},
        {6, 370, 280, nothing},         {7, 320, 0, nothing},           {10, 340, 0, nothing},
        {11, 320, 0, nothing},          {12, 320, 0, action(0)},        {13, 320, 0, nothing},
        {14, 340, 200, nothing},        {15, 320, 0, nothing},          {16, 320, 0, nothing},
        {17, 320, 0, nothing},          {18, 300, 0, nothing},          {20, 320, 0, action(0)},
        {20, 330, 0, action(2)},        {21, 320, 0, nothing},          {22, 320, 0, nothing},
        {24, 320, 0, nothing},          {25, 320, 0, nothing},          {26, 320, 0, nothing},
        {31, 300, 0, nothing},          {32, 470, 0, nothing},          {35, 320, 0, nothing},
        {37, 300, 200, nothing},        {38, 300, 200, nothing},        {39, 330, 180, nothing},
        {40, 300, 0, nothing},          {42, kLayoutWidth, 0, nothing}, {43, kLayoutWidth, 0, nothing},
        {44, kLayoutWidth, 0, nothing}, {45, 300, 0, nothing},          {46, 300, 0, nothing},
        {47, 320, 0, nothing},          {50, 320, 0, nothing},          {51, 320, 0, nothing},
        {52, kLayoutWidth, 0, nothing}, {53, 250, 0, nothing},
    };
    std::set<DialogType> covered;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        covered.insert(static_cast<DialogType>(row.type));
        row.before();
        CommonDialog* dialog = Filled(static_cast<DialogType>(row.type));
        ASSERT_NE(dialog, nullptr) << "no fill registered";
        EXPECT_EQ(dialog->m_pContainer->GetFixedWidth(), row.width);
        EXPECT_EQ(dialog->m_pContainerWidth->GetFixedWidth(), row.width);
        if (row.height) {
            EXPECT_EQ(dialog->m_pContainer->GetFixedHeight(), row.height);
        }
        Discard(dialog);
        CommonDialog* shown = Open(static_cast<DialogType>(row.type));
        ASSERT_NE(shown, nullptr);
        EXPECT_GE(shown->m_pContainer->GetFixedWidth(), row.width);
        // The card carries the box and its foot.
        EXPECT_EQ(shown->m_pCard->GetFixedWidth(), shown->m_pContainer->GetFixedWidth());
        EXPECT_EQ(shown->m_pCard->GetFixedHeight(), shown->m_pContainer->GetFixedHeight() + CommonDialog::kCardFoot);
        dialogs->CloseAllDialogs(true);
        RunPending();
    }
    for (const DialogTypeInfo& info : kDialogTypeTable) {
        if (info.kind == DialogKind::Common) {
            EXPECT_TRUE(covered.count(info.type)) << info.name << " has no row";
        }
    }
}

// On screen, every type's edit boxes are 32 units high and its button rows 45, and the buttons
// stand clear of the card's bottom edge.
TEST_F(DialogRulesTest, ButtonsStandClearOfTheCardsEdge)
{
    MeetingItem booking;
    booking.reservationType = 1;
    QBTAppData::GetInstance()->SetSelectedMeeting(booking);
    DuiLib::CPaintManagerUI* pm = MainWindow::GetInstance()->GetPaintManager();
    for (const DialogTypeInfo& info : kDialogTypeTable) {
        if (info.kind != DialogKind::Common)
            continue;
        SCOPED_TRACE(info.name);
        CommonDialog* dialog = Open(info.type, L"A text");
        ASSERT_NE(dialog, nullptr);
        pm->UpdateLayout();
        const RECT card = dialog->m_pCard->GetPos();
        for (DuiLib::CRichEditUI* box :
             {dialog->m_pInputBox, dialog->m_pPasswordBox, dialog->m_pSecondPasswordBox, dialog->m_pThirdPasswordBox}) {
            if (Shown(box)) {
                EXPECT_EQ(box->GetPos().bottom - box->GetPos().top, 32);
            }
        }
        int lowest = 0;
        const DuiLib::CButtonUI* buttons[] = {dialog->m_pFirstButton, dialog->m_pSecondButton, dialog->m_pSingleButton,
                                              dialog->m_pVerFirstButton, dialog->m_pVerSecondButton};
        for (const DuiLib::CButtonUI* button : buttons) {
            if (!button->IsVisible())
                continue;
            const RECT r = button->GetPos();
            if (button != dialog->m_pVerSecondButton) {
                EXPECT_EQ(r.bottom - r.top, 45);
            }
            lowest = std::max(lowest, static_cast<int>(r.bottom));
        }
        if (lowest > 0) {
            EXPECT_GE(card.bottom - lowest, CommonDialog::kCardFoot);
        }
        dialogs->CloseAllDialogs(true);
        RunPending();
    }
}

// Under the Russian UI: 39 is 365 wide unless the meeting flag chooses its other texts, 15 is 300
// wide, and the factory's cancel and OK texts are the Russian ones even though the factory was
// made before the language was chosen.
TEST_F(DialogRulesTest, RussianUiSizesAndButtonTexts)
{
    UseLanguage(kRussianLanguageId);
    ASSERT_EQ(QBTController::GetInstance()->GetUILanguageId(), kRussianLanguageId);
    const std::wstring cancel = LoadStringFromRes(str::kCancel);
    const std::wstring ok = LoadStringFromRes(str::kOK);
    ASSERT_NE(cancel, L"Cancel");

    CommonDialog* prompt = Filled(DialogType::RoomYesNoPrompt);
    EXPECT_EQ(prompt->m_pContainer->GetFixedWidth(), 365);
    EXPECT_EQ(prompt->m_pContainer->GetFixedHeight(), 180);
    EXPECT_EQ(prompt->m_pMessage->GetPadding().left, 12);
    Discard(prompt);
    MeetingInfo meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    meeting.meetingFlags[3] = 1;
    QBTAppData::GetInstance()->SetMeetingInfo(meeting);
    prompt = Filled(DialogType::RoomYesNoPrompt);
    EXPECT_EQ(prompt->m_pContainer->GetFixedWidth(), 330) << "the meeting flag keeps 330 in every language";
    EXPECT_EQ(std::wstring(prompt->m_pTitle->GetText()),
              std::wstring(LoadStringFromRes(str::kThisMeetingAsksAQuestion)));
    Discard(prompt);
    meeting.meetingFlags[3] = 0;
    QBTAppData::GetInstance()->SetMeetingInfo(meeting);

    CommonDialog* recording = Filled(DialogType::RecordingConfirm);
    EXPECT_EQ(recording->m_pContainer->GetFixedWidth(), 300);
    Discard(recording);

    CommonDialog* change = Open(DialogType::ChangeLockPasscode);
    EXPECT_EQ(TextOf(change->m_pFirstButton), cancel);
    EXPECT_EQ(TextOf(change->m_pSecondButton), ok);
    SavePicture("ru_ui_53");
    CommonDialog* claim = Open(DialogType::ClaimHost);
    EXPECT_EQ(TextOf(claim->m_pFirstButton), cancel);
    Open(DialogType::RoomYesNoPrompt);
    SavePicture("ru_ui_39");
    dialogs->CloseAllDialogs(true);

    UseLanguage(kEnglishLanguageId);
    CommonDialog* english = Filled(DialogType::RoomYesNoPrompt);
    EXPECT_EQ(english->m_pContainer->GetFixedWidth(), 330);
    Discard(english);
    EXPECT_EQ(TextOf(Open(DialogType::ChangeLockPasscode)->m_pFirstButton),
              std::wstring(LoadStringFromRes(str::kCancel)));
}

// Hiding type 37 by any route answers the far end's request, once; hiding 38 answers nothing.
TEST_F(DialogRulesTest, CameraRequestIsAnsweredWhateverHidesIt)
{
    const std::vector<std::pair<const char*, std::function<void()>>> routes = {
        {"close all", [this] { dialogs->CloseAllDialogs(true); }},
        {"close the type", [this] { dialogs->CloseDialog(DialogType::CameraControlRequest); }},
        {"replaced",
         [this] { dialogs->ShowDialog(DialogType::ConnectionClosed, {.closeCurrent = true, .force = true}, L""); }},
    };
    for (const auto& [name, hide] : routes) {
        SCOPED_TRACE(name);
        QBTAppData::GetInstance()->SetStringValue(K::Key_LastFarEndRequestId, L"0");
        FarEndCameraRequest request;
        request.requestType = RemoteCameraControlManager::kRequest;
        request.userId = 4096;
        RemoteCameraControlManager::GetInstance()->OnCameraControlRequest(request);
        ASSERT_TRUE(dialogs->IsDialogShown(DialogType::CameraControlRequest));
        service.Clear();
        hide();
        RunPending();
        const auto answers = service.CallsNamed("SendRemoteCameraRequest");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_NE(answers[0].ToString().find("4096"), std::string::npos) << answers[0].ToString();
        EXPECT_EQ(RemoteCameraControlManager::GetInstance()->GetRequestingUser(), 0);
        EXPECT_FALSE(dialogs->IsDialogShown(DialogType::CameraControlRequest));
        dialogs->CloseAllDialogs(true);
    }
    // The answer the dialog's own button gave is the only one.
    QBTAppData::GetInstance()->SetStringValue(K::Key_LastFarEndRequestId, L"0");
    FarEndCameraRequest request;
    request.requestType = RemoteCameraControlManager::kRequest;
    request.userId = 4096;
    RemoteCameraControlManager::GetInstance()->OnCameraControlRequest(request);
    service.Clear();
    Click(dialogs->GetCommonDialog(DialogType::CameraControlRequest)->m_pSecondButton);
    dialogs->CloseAllDialogs(true);
    RunPending();
    ASSERT_EQ(service.CountOf("SendRemoteCameraRequest"), 1u);
    EXPECT_NE(service.CallsNamed("SendRemoteCameraRequest")[0].ToString().find(", 1)"), std::string::npos)
        << service.CallsNamed("SendRemoteCameraRequest")[0].ToString();

    Open(DialogType::CameraControlRequestTimed, L"You can control Alexandra's camera");
    service.Clear();
    dialogs->CloseAllDialogs(true);
    EXPECT_EQ(service.CountOf("SendRemoteCameraRequest"), 0u);
}

// Calling a room system: while Key_CallH323RoomSystemOnlyHide is true a close only hides the
// dialog and the next show brings the same one back; otherwise each show builds a new one with
// the current meeting's other meeting service.
TEST_F(DialogRulesTest, CallRoomSystemIsKeptOnlyWhileAskedTo)
{
    std::vector<std::string> builtWith;
    DialogFactory::RegisterOwnDialog(DialogType::CallRoomSystem, [&builtWith](const DialogBuildContext& context) {
        builtWith.push_back(context.thirdPartyMeeting.joinText);
        auto* dialog = new DuiLib::CContainerUI();
        dialog->SetName(L"CallRoomSystem");
        return static_cast<DuiLib::CControlUI*>(dialog);
    });
    QBTAppData* store = QBTAppData::GetInstance();
    ThirdPartyMeetingInfo other;
    other.joinText = "https://meet.example.invalid/j/1";
    store->SetAlertMeeting(other);

    store->SetBoolValue(true, K::Key_CallH323RoomSystemOnlyHide);
    dialogs->ShowDialog(DialogType::CallRoomSystem, {.force = true}, L"");
    DuiLib::CControlUI* first = dialogs->GetDialog(DialogType::CallRoomSystem);
    ASSERT_NE(first, nullptr);
    dialogs->CloseDialog(DialogType::CallRoomSystem);
    EXPECT_EQ(dialogs->GetDialog(DialogType::CallRoomSystem), first) << "only hidden";
    EXPECT_FALSE(first->IsOwnVisible());
    dialogs->ShowDialog(DialogType::CallRoomSystem, {.force = true}, L"");
    EXPECT_EQ(dialogs->GetDialog(DialogType::CallRoomSystem), first);
    EXPECT_TRUE(first->IsOwnVisible());
    EXPECT_EQ(builtWith.size(), 1u);

    store->SetBoolValue(false, K::Key_CallH323RoomSystemOnlyHide);
    other.joinText = "https://meet.example.invalid/j/2";
    store->SetAlertMeeting(other);
    dialogs->CloseDialog(DialogType::CallRoomSystem);
    EXPECT_EQ(dialogs->GetDialog(DialogType::CallRoomSystem), nullptr) << "removed";
    dialogs->ShowDialog(DialogType::CallRoomSystem, {.force = true}, L"");
    ASSERT_EQ(builtWith.size(), 2u);
    EXPECT_EQ(builtWith.back(), "https://meet.example.invalid/j/2");
    dialogs->CloseAllDialogs(true);
    DialogFactory::RegisterOwnDialog(DialogType::CallRoomSystem, nullptr);
}

// A ringing call is never under the passcode asked before a sign-out: one open when the call rings
// closes, none opens while it rings, and it opens again once the call has ended.
TEST_F(DialogRulesTest, TheSignOutPasscodeYieldsToARingingCall)
{
    PageController* pages = PageController::GetInstance();
    dialogs->ShowDialog(DialogType::ConfirmPasscode, {.force = true}, L"");
    ASSERT_TRUE(dialogs->IsDialogShown(DialogType::ConfirmPasscode));
    pages->ShowMostTopPage(PageType::ReceiveRoomInvitation);
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::ConfirmPasscode)) << "closed when the call rings";
    EXPECT_EQ(dialogs->GetDialog(DialogType::ConfirmPasscode), nullptr);
    dialogs->ShowDialog(DialogType::ConfirmPasscode, {.force = true}, L"");
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::ConfirmPasscode)) << "not opened over the ringing call";
    pages->HideMostTopPage();
    dialogs->ShowDialog(DialogType::ConfirmPasscode, {.force = true}, L"");
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::ConfirmPasscode)) << "opened once the call has ended";
    dialogs->CloseAllDialogs(true);
}

// The screen sources get the local-share flag from the text, never the text itself.
TEST_F(DialogRulesTest, ScreenSourcesTakeTheLocalShareFlag)
{
    std::vector<std::pair<bool, std::wstring>> built;
    DialogFactory::RegisterOwnDialog(DialogType::SelectDisplay, [&built](const DialogBuildContext& context) {
        built.emplace_back(context.localShare, context.text);
        return static_cast<DuiLib::CControlUI*>(new DuiLib::CContainerUI());
    });
    dialogs->ShowDialog(DialogType::SelectDisplay, {.closeCurrent = true, .force = true}, L"isLocalShare=true");
    dialogs->ShowDialog(DialogType::SelectDisplay, {.force = true}, L"");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_TRUE(built[0].first);
    EXPECT_FALSE(built[1].first);
    EXPECT_TRUE(built[0].second.empty());
    EXPECT_TRUE(dialogs->IsDialogVisible(DialogType::SelectDisplay));
    dialogs->CloseAllDialogs(true);
    DialogFactory::RegisterOwnDialog(DialogType::SelectDisplay, nullptr);
    // Without the class there is no dialog at all.
    dialogs->ShowDialog(DialogType::SelectDisplay, {.closeCurrent = true, .force = true}, L"isLocalShare=true");
    EXPECT_EQ(dialogs->GetDialog(DialogType::SelectDisplay), nullptr);
}

// The change-passcode result tip stays three seconds without its waiting animation.
TEST_F(DialogRulesTest, PasscodeChangedTipStaysThreeSeconds)
{
    Open(DialogType::ChangeLockPasscode);
    dialogs->OnPasscodeVerifyResult(0);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::NormalTip));
    EXPECT_EQ(dialogs->GetTipHideMs(), 3000u);
    m_clock->AdvanceMs(2999);
    EXPECT_TRUE(dialogs->IsDialogShown(DialogType::NormalTip));
    m_clock->AdvanceMs(1);
    RunPending();
    EXPECT_FALSE(dialogs->IsDialogShown(DialogType::NormalTip));
}

} // namespace
