/*
 * Walks the user through numbering the room's screens, one tap per question. Showing the page
 * resets it and sends command 0; the room's answer arrives as a ScreenSequence notification, after
 * which the page reads the screen asked about and the screen count from the stored app data. A tap
 * sends command 1 and starts a drop animation, and the end of that drop allows the next tap. When
 * a tap leaves one column, that one is numbered without a question and the columns slide into
 * order once both drops have ended.
 */
#include "ui/pages/settings/ScreenSequenceCalibrationPage.h"

#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "qbt_sdk/IQBTAppService.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/settings/SettingsStyle.h"

namespace {

constexpr const wchar_t* kTv = L"res='tv.png' restype='REVIRADAVAZ'";
constexpr const wchar_t* kTvNumbered = L"res='tvSelected.png' restype='REVIRADAVAZ'";
constexpr const wchar_t* kShadowFar = L"res='tv_shadow_far.png' restype='REVIRADAVAZ'";
constexpr const wchar_t* kShadowNear = L"res='tv_shadow_near.png' restype='REVIRADAVAZ'";
constexpr UINT kPositionTexts[3] = {str::kLeft, str::kCentre, str::kRight};
constexpr const wchar_t* kNames[3] = {L"Left", L"Center", L"Right"};
constexpr const wchar_t* kIndexNames[3] = {L"ScreenSequencePage_1Index_Label", L"ScreenSequencePage_2Index_Label",
                                           L"ScreenSequencePage_3Index_Label"};

int StoredInt(const wchar_t* key)
{
    return QBTAppData::GetInstance()->GetIntValue(key);
}

RECT Shifted(RECT rc, int dx, int dy)
{
    return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
}

} // namespace

// Works out the slide from the last two columns alone: with three screens, the column they leave
// over must hold number 1. The result has to bring the numbers into ascending order from left to
// right.
ScreenSequenceCalibrationPage::Arrangement ScreenSequenceCalibrationPage::ChooseArrangement(int tapped, int last,
                                                                                            int currentScreen)
{
    // Right is 1, left is 2 and centre is 3: left goes to the centre, centre to the right and
    // right to the left.
    if (tapped == kLeft && last == kCentre)
        return Arrangement::ShiftRight;
    // Asked about screen 2, the centre is 1 and the left is 2, so those two swap. Asked about
    // screen 1 there are two screens, and left 1, right 2 is already in order.
    if (tapped == kLeft && last == kRight)
        return currentScreen == 2 ? Arrangement::SwapLeftCentre : Arrangement::None;
    // Right is 1, centre is 2, left is 3: the outer two swap.
    if (tapped == kCentre && last == kLeft)
        return Arrangement::SwapLeftRight;
    // Left, centre and right already read 1, 2, 3, so no column has to move.
    if (tapped == kCentre && last == kRight)
        return Arrangement::RedropRight;
    // With two screens, right is 1 and left is 2, and they swap. With three, the centre is 1,
    // right is 2 and left is 3, so centre and right go one place left and the left column goes to
    // the far right.
    if (tapped == kRight && last == kLeft)
        return currentScreen == 1 ? Arrangement::SwapLeftRight : Arrangement::ShiftLeft;
    // Left is 1, right is 2 and centre is 3, so the left column stays.
    if (tapped == kRight && last == kCentre)
        return Arrangement::SwapCentreRight;
    return Arrangement::None;
}

ScreenSequenceCalibrationPage::ScreenSequenceCalibrationPage(DuiLib::CPaintManagerUI* paintManager,
                                                             DuiLib::IDialogBuilderCallback* callback)
{
    SetName(L"ScreenSequenceCalibrationPage");
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    // The page is the sink of its animations, so their ends arrive in OnAnimationFinished, which
    // makes the end position last.
    for (auto* set : {&m_drops, &m_rootHome, &m_tvHome})
        for (CQBViewMoveAnimation& a : *set) {
            a.SetSink(this);
            a.m_duration = kMoveMs;
        }
    for (auto& row : m_moves)
        for (CQBViewMoveAnimation& a : row) {
            a.SetSink(this);
            a.m_duration = kMoveMs;
        }
    RegisterNotifications();
    SetTag(TypeNumber(kPageType));
}

ScreenSequenceCalibrationPage::~ScreenSequenceCalibrationPage()
{
    CNotificationCenter::GetInstance()->UnRegisterNotification(this);
    // An animation still running stops as it is destroyed; by then this page is half gone, so it
    // must not call back.
    const auto detach = [](auto& animations) {
        for (CQBViewMoveAnimation& animation : animations)
            animation.SetSink(nullptr);
    };
    detach(m_drops);
    for (auto& moves : m_moves)
        detach(moves);
    detach(m_rootHome);
    detach(m_tvHome);
}

void ScreenSequenceCalibrationPage::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::ScreenCount, this);
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::ScreenSequence, this);
}

void ScreenSequenceCalibrationPage::DoInit()
{
    DuiLib::CContainerUI::DoInit();
    m_title = page_kit::Find<DuiLib::CLabelUI>(this, L"ScreenSequencePage_Title_Text");
    m_instruction = page_kit::Find<DuiLib::CLabelUI>(this, L"ScreenSequencePage_SuggestedAction_Text");
    m_suggestLayout = page_kit::Find<DuiLib::CControlUI>(this, L"ScreenSequencePage_SuggestAction_Layout");
    m_yesNoLayout = page_kit::Find<DuiLib::CControlUI>(this, L"ScreenSequencePage_YesNoButton_Layout");
    m_finish = page_kit::Find<DuiLib::CButtonUI>(this, L"ScreenSequencePage_FinishSetup_Button");
    m_startOver = page_kit::Find<DuiLib::CButtonUI>(this, L"ScreenSequencePage_StartOver_Button");
    m_exit = page_kit::Find<DuiLib::CButtonUI>(this, L"ScreenSequencePage_Exit_Button");
    m_centreShadowHolder = page_kit::Find<DuiLib::CControlUI>(this, L"ScreenSequencePage_CenterFarNear_Layout");
    if (m_instruction)
        m_instruction->SetText(LoadStringFromRes(str::kLookAtTheRoomsDisplaysThe));
    const std::pair<DuiLib::CButtonUI*, UINT> buttons[] = {
        {m_finish, str::kFinish}, {m_startOver, str::kStartOver}, {m_exit, str::kLeave}};
    for (const auto& [button, id] : buttons)
        if (button) {
            button->SetText(LoadStringFromRes(id));
            DuiLib::OnClick(button, this, &ScreenSequenceCalibrationPage::OnButtonClicked);
        }
    // The layout's control names follow one pattern: for c = 1 they include
    // ScreenSequencePage_TVCenter_ButtonLayout and ScreenSequencePage_CenterRoot_Layout. The
    // number labels do not, and take their names from kIndexNames.
    for (int c = 0; c < 3; ++c) {
        ColumnControls& col = m_columns[c];
        const std::wstring n = kNames[c];
        col.button =
            page_kit::Find<DuiLib::CControlUI>(this, (L"ScreenSequencePage_TV" + n + L"_ButtonLayout").c_str());
        col.root = page_kit::Find<DuiLib::CControlUI>(this, (L"ScreenSequencePage_" + n + L"Root_Layout").c_str());
        col.tv = page_kit::Find<DuiLib::CControlUI>(this, (L"ScreenSequencePage_" + n + L"_Layout").c_str());
        col.tvImage = page_kit::Find<DuiLib::CControlUI>(this, (L"ScreenSequencePage_" + n + L"TV_Image").c_str());
        col.shadow = page_kit::Find<DuiLib::CControlUI>(this, (L"ScreenSequencePage_" + n + L"FarNear_Image").c_str());
        col.position = page_kit::Find<DuiLib::CLabelUI>(this, (L"ScreenSequencePage_" + n + L"_Label").c_str());
        col.index = page_kit::Find<DuiLib::CLabelUI>(this, kIndexNames[c]);
        if (col.position)
            col.position->SetText(LoadStringFromRes(kPositionTexts[c]));
        DuiLib::OnClick(col.button, this, &ScreenSequenceCalibrationPage::OnButtonClicked);
        // Read before a run has moved anything: Keep later overwrites these offsets in the
        // controls, and RestoreLayoutPlaces puts the saved ones back.
        if (col.root)
            col.rootXY = col.root->GetFixedXY();
        if (col.tv)
            col.tvXY = col.tv->GetFixedXY();
    }
    m_stage = page_kit::Find<DuiLib::CControlUI>(this, L"ScreenSequencePage_Stage_Layout");
}

void ScreenSequenceCalibrationPage::RestoreLayoutPlaces()
{
    // A run may have left columns moved and TVs dropped: the next run starts from the layout's places.
    for (ColumnControls& col : m_columns) {
        if (col.root)
            col.root->SetFixedXY(col.rootXY);
        if (col.tv)
            col.tv->SetFixedXY(col.tvXY);
    }
    // Setting the stage to the rectangle it already has makes it place its children again, now
    // from the restored offsets.
    if (m_stage)
        m_stage->SetPos(m_stage->GetPos(), true);
}

void ScreenSequenceCalibrationPage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        StartCalibration();
        if (m_title)
            m_title->SetFocus();
        return;
    }
    // A drop cut short by leaving takes its end place; nothing else follows it.
    CQBViewMoveAnimation& leftDrop = m_drops[kLeft];
    if (leftDrop.IsRunning()) {
        // Without its sink the stopped drop cannot reach OnAnimationFinished, so it neither
        // releases the taps nor starts the pending arrangement. Keep then sets the end place by
        // hand, and the sink goes back for the next run.
        leftDrop.SetSink(nullptr);
        leftDrop.Stop();
        Keep(leftDrop);
        leftDrop.SetSink(this);
    }
}

// The notification's two values are not used. The handlers read the stored app data instead, so
// the new values must be stored before the notification goes out.
void ScreenSequenceCalibrationPage::OnNotification(QBTNotificationId id, int, int)
{
    if (id == QBTNotificationId::ScreenCount)
        OnScreenCountChanged();
    else if (id == QBTNotificationId::ScreenSequence)
        OnScreenSequenceChanged();
}

// Command 0 starts a run, 1 reports a screen and its place, 2 goes out with Finish, and 3 with
// leaving or a changed screen count. Commands 0 and 3 pass through the controller; the others go
// straight to the service and are dropped when there is none.
void ScreenSequenceCalibrationPage::SendCommand(int command, int a, int b, int c)
{
    if (command == 0 || command == 3) {
        QBTController::GetInstance()->SetScreenOrder(command, a, b, c);
        return;
    }
    if (IQBTAppService* service = QBTController::GetInstance()->GetService())
        (void)service->SetScreenOrder(command, a, b, c);
}

void ScreenSequenceCalibrationPage::ResetColumnPictures()
{
    for (ColumnControls& col : m_columns) {
        if (col.tvImage)
            col.tvImage->SetBkImage(kTv);
        settings::Show(col.position, true);
        // OnTvTapped replaced the button's spoken name with the screen number; a new run needs the
        // position's name again.
        if (col.position)
            SetAccessibleNameOfControl(col.button, col.position->GetText());
        if (col.index) {
            col.index->SetText(L"");
            col.index->SetVisible(false);
        }
        if (col.shadow)
            col.shadow->SetBkImage(kShadowFar);
    }
}

// Runs on every show, but not for Start over, which only sends command 0 and leaves the reset to
// the room's answer.
void ScreenSequenceCalibrationPage::StartCalibration()
{
    for (auto* set : {&m_drops, &m_rootHome, &m_tvHome})
        for (CQBViewMoveAnimation& a : *set)
            if (a.IsRunning() && &a != &m_drops[kLeft])
                a.Stop();
    RestoreLayoutPlaces();
    ResetColumnPictures();
    // The home positions are measured when the room's first answer of this show arrives, not here.
    m_capturePending = true;
    m_tapsAllowed = true;
    m_screens = StoredInt(QBTKeyConstants::Key_QuantityOfScreens);
    m_screensAtShow = m_screens;
    // One or two screens do without the centre column. Another count, such as a stored 0, leaves
    // its visibility as it was until the room answers.
    if (m_screens == 1 || m_screens == 2) {
        settings::Show(m_columns[kCentre].root, false);
        settings::Show(m_centreShadowHolder, false);
    } else if (m_screens == 3) {
        settings::Show(m_columns[kCentre].root, true);
        settings::Show(m_centreShadowHolder, true);
    }
    // Sent last, so that the answer meets a page that is already reset.
    SendCommand(0);
}

// Runs once per show, before the first column moves. The count was read again with the answer, so
// the centre column's visibility is set again to match it.
void ScreenSequenceCalibrationPage::CaptureHomePositions()
{
    m_capturePending = false;
    const bool three = m_screens == 3;
    if (m_screens == 2 || three) {
        settings::Show(m_columns[kCentre].root, three);
        settings::Show(m_centreShadowHolder, three);
    }
    // The left TV's top stands for the whole row, and a TV's left edge serves for its root as
    // well: ReturnColumnsHome brings both to homeX and m_homeY.
    if (m_columns[kLeft].tv)
        m_homeY = m_columns[kLeft].tv->GetPos().top;
    for (ColumnControls& col : m_columns)
        if (col.tv)
            col.homeX = col.tv->GetPos().left;
}

// Screen 1 begins a run or starts it over, 2 only changes the question, and 0 means that the
// numbering is done. For 3 nothing changes, because the third screen is numbered without a tap.
void ScreenSequenceCalibrationPage::OnScreenSequenceChanged()
{
    m_currentScreen = StoredInt(QBTKeyConstants::Key_CurrentScreen);
    m_screens = StoredInt(QBTKeyConstants::Key_QuantityOfScreens);
    // Must come before ReturnColumnsHome below, which moves the columns to the positions captured
    // here.
    if (m_capturePending)
        CaptureHomePositions();
    if (m_currentScreen == 1) {
        if (m_title)
            m_title->SetText(LoadStringFromRes(str::kWhereIsDisplay1));
        // A tap, or being numbered last, disabled these buttons; a restarted run needs them again.
        for (ColumnControls& col : m_columns) {
            settings::Show(col.index, false);
            if (col.button)
                col.button->SetEnabled(true);
        }
        settings::Show(m_suggestLayout, true);
        settings::Show(m_yesNoLayout, false);
        ReturnColumnsHome();
    } else if (m_currentScreen == 2) {
        if (m_title)
            m_title->SetText(LoadStringFromRes(str::kWhereIsDisplay2));
    } else if (m_currentScreen == 0) {
        ShowFinishChoice();
    }
}

void ScreenSequenceCalibrationPage::ShowFinishChoice()
{
    if (m_title)
        m_title->SetText(LoadStringFromRes(str::kIsThisOrderRight));
    settings::Show(m_suggestLayout, false);
    settings::Show(m_yesNoLayout, true);
}

void ScreenSequenceCalibrationPage::ReturnColumnsHome()
{
    ResetColumnPictures();
    for (int c = 0; c < 3; ++c) {
        // Without a third screen the centre column is hidden and has not moved.
        if (c == kCentre && m_screens != 3)
            continue;
        ColumnControls& col = m_columns[c];
        if (col.root) {
            const RECT rc = col.root->GetPos();
            // A column now at left 500 whose home is 200 gets a shift of -300. One that is already
            // home starts no animation.
            if (rc.left != col.homeX || rc.top != m_homeY)
                Move(m_rootHome[c], col.root, Shifted(rc, col.homeX - rc.left, m_homeY - rc.top));
        }
        if (col.tv) {
            const RECT rc = col.tv->GetPos();
            // A drop changes only the TV's top, and sideways the TV travels with its column, so
            // the top alone tells whether it must go back. The target still names homeX, because
            // the column may be sliding home at the same time.
            if (rc.top != m_homeY)
                Move(m_tvHome[c], col.tv, Shifted(rc, col.homeX - rc.left, m_homeY - rc.top));
        }
    }
}

// Starts from where the control is now, so a control caught halfway goes on from there without a
// jump. The animation remembers the control and the target, which Keep reads at the end.
void ScreenSequenceCalibrationPage::Move(CQBViewMoveAnimation& animation, DuiLib::CControlUI* control, RECT to)
{
    animation.m_control = control;
    animation.m_from = control->GetPos();
    animation.m_to = to;
    animation.m_duration = kMoveMs;
    (void)animation.Start();
}

void ScreenSequenceCalibrationPage::Keep(CQBViewMoveAnimation& animation)
{
    // The layout places floating controls by their offsets in the parent: the end of a move stays.
    DuiLib::CControlUI* control = animation.m_control;
    if (!control)
        return;
    const RECT to = animation.m_to;
    control->SetPos(to, true);
    // A move that ends at left 340 in a parent at left 300 is stored as an offset of 40. Without
    // the stored offset, the next layout pass would put the control back where it started.
    if (DuiLib::CControlUI* parent = control->GetParent(); parent && control->IsFloat()) {
        const RECT p = parent->GetPos();
        control->SetFixedXY(SIZE{to.left - p.left, to.top - p.top});
    }
}

// Gives the place counted from 1 among the visible columns. The right column is 2 with two screens
// and 3 with three, since the hidden centre takes no place.
int ScreenSequenceCalibrationPage::PlaceOf(int column) const
{
    return column == kLeft ? 1 : column == kCentre ? 2 : m_screens;
}

// Numbers the tapped picture at once, without waiting for the room. The button is disabled before
// AssignLastScreen runs, because that method finds the remaining column by its enabled button.
void ScreenSequenceCalibrationPage::OnTvTapped(int column)
{
    // Taps are refused while a drop is under way, and once the room asks about no screen.
    if (!m_tapsAllowed || m_currentScreen <= 0)
        return;
    ColumnControls& col = m_columns[column];
    if (col.button && !col.button->IsEnabled())
        return;
    // Stays off until OnDropFinished, which keeps a second tap from sending the same screen number
    // with another place.
    m_tapsAllowed = false;
    if (col.button)
        col.button->SetEnabled(false);
    if (col.tvImage)
        col.tvImage->SetBkImage(kTvNumbered);
    settings::Show(col.position, false);
    const std::wstring number = std::to_wstring(m_currentScreen);
    if (col.index) {
        col.index->SetText(number);
        col.index->SetVisible(true);
    }
    SetAccessibleNameOfControl(col.button, number);
    SendCommand(1, m_currentScreen, PlaceOf(column), m_screens);
    DropTv(column);
    // With three screens this holds for the tap that places screen 2, with two for the tap that
    // places screen 1. Earlier taps leave nothing to arrange.
    if (m_currentScreen + 1 == m_screens)
        AssignLastScreen(column);
    else
        m_pending = Arrangement::None;
}

// Numbers the one column still enabled with the highest number. The room is sent no command for
// it, as its place follows from the others.
void ScreenSequenceCalibrationPage::AssignLastScreen(int tapped)
{
    int last = kNoColumn;
    auto enabled = [this](int c) { return m_columns[c].button && m_columns[c].button->IsEnabled(); };
    // With two screens the hidden centre button is still enabled, so the centre counts only while
    // its root is visible.
    if (enabled(kLeft))
        last = kLeft;
    else if (m_columns[kCentre].root && m_columns[kCentre].root->IsVisible() && enabled(kCentre))
        last = kCentre;
    else if (enabled(kRight))
        last = kRight;
    if (last == kNoColumn)
        return;
    ColumnControls& col = m_columns[last];
    col.button->SetEnabled(false);
    settings::Show(col.position, false);
    if (col.index) {
        col.index->SetText(std::to_wstring(m_screens));
        col.index->SetVisible(true);
    }
    if (col.tvImage)
        col.tvImage->SetBkImage(kTvNumbered);
    DropTv(last);
    // Only noted here: the columns slide from OnDropFinished, after both TVs are down.
    m_pending = ChooseArrangement(tapped, last, m_currentScreen);
    m_pendingColumn = tapped;
    m_lastColumn = last;
}

// Moves the TV straight down until its bottom meets the top of the shadow: a bottom of 300 and a
// shadow top of 340 give a shift of 40.
void ScreenSequenceCalibrationPage::DropTv(int column)
{
    ColumnControls& col = m_columns[column];
    if (!col.tv || !col.shadow)
        return;
    const RECT rc = col.tv->GetPos();
    Move(m_drops[column], col.tv, Shifted(rc, 0, col.shadow->GetPos().top - rc.bottom));
}

RECT ScreenSequenceCalibrationPage::SlotOf(int column) const
{
    // The column's own rectangle: a column moving into it keeps its height on the page, and its
    // dropped TV, which moves with it, stays on its shadow. (Measured from the TV's top instead,
    // a column would sink by the length of the drop.)
    const ColumnControls& col = m_columns[column];
    return col.root ? col.root->GetPos() : RECT{};
}

// Takes an animation of its own for each pair of columns, so the moves of one arrangement run side
// by side without overwriting each other's target.
void ScreenSequenceCalibrationPage::MoveRoot(int column, int target)
{
    if (m_columns[column].root)
        Move(m_moves[column][target], m_columns[column].root, SlotOf(target));
}

void ScreenSequenceCalibrationPage::RunArrangement(Arrangement arrangement)
{
    // Every move of an arrangement starts from the slots as they are now.
    switch (arrangement) {
    case Arrangement::ShiftRight:
        MoveRoot(kLeft, kCentre), MoveRoot(kCentre, kRight), MoveRoot(kRight, kLeft);
        break;
    case Arrangement::SwapLeftCentre:
        MoveRoot(kLeft, kCentre), MoveRoot(kCentre, kLeft);
        break;
    case Arrangement::SwapLeftRight:
        MoveRoot(kLeft, kRight), MoveRoot(kRight, kLeft);
        break;
    case Arrangement::RedropRight:
        // The TV already lies on its shadow, so this is a move over no distance. Its end calls
        // OnDropFinished once more, with nothing pending.
        DropTv(kRight);
        break;
    case Arrangement::ShiftLeft:
        MoveRoot(kLeft, kRight), MoveRoot(kCentre, kLeft), MoveRoot(kRight, kCentre);
        break;
    case Arrangement::SwapCentreRight:
        MoveRoot(kCentre, kRight), MoveRoot(kRight, kCentre);
        break;
    case Arrangement::None:
        break;
    }
}

// The cast relies on the page being the sink of CQBViewMoveAnimation objects alone. Column slides
// and moves home need nothing beyond Keep; a drop also continues the run.
void ScreenSequenceCalibrationPage::OnAnimationFinished(CQBAnimation* animation, bool reachedEnd)
{
    // Only the animation that ended keeps its end; a drop still running is left to run.
    auto* move = static_cast<CQBViewMoveAnimation*>(animation);
    if (reachedEnd)
        Keep(*move);
    for (int c = 0; c < 3; ++c)
        if (animation == &m_drops[c] && reachedEnd)
            OnDropFinished(c);
}

void ScreenSequenceCalibrationPage::OnDropFinished(int column)
{
    if (m_columns[column].shadow)
        m_columns[column].shadow->SetBkImage(kShadowNear);
    m_tapsAllowed = true;
    // Drops that belong to no final pair end here, such as the first of three.
    if (m_pending == Arrangement::None || (column != m_pendingColumn && column != m_lastColumn))
        return;
    // The two drops started together; the columns move once both TVs lie on their shadows, so
    // that neither moves its column from under a TV still on its way down.
    for (int c : {m_pendingColumn, m_lastColumn})
        if (c != kNoColumn && m_drops[c].IsRunning())
            return;
    // Cleared before the arrangement runs: RedropRight starts another drop, whose end comes back
    // to this method and would otherwise run the same arrangement again.
    const Arrangement arrangement = m_pending;
    m_pending = Arrangement::None;
    m_pendingColumn = kNoColumn;
    m_lastColumn = kNoColumn;
    RunArrangement(arrangement);
}

void ScreenSequenceCalibrationPage::OnScreenCountChanged()
{
    const int screens = StoredInt(QBTKeyConstants::Key_QuantityOfScreens);
    // A count equal to the one at show changes nothing, so 3 after 3 is ignored while 2 after 3
    // ends the run. A count of 1 ends it even if the page was shown with 1, as a single screen has
    // no order.
    if (screens <= 0 || (screens != 1 && screens == m_screensAtShow))
        return;
    SendCommand(3);
    if (IsVisible() && PageController::GetInstance()->IsCurrentPage(kPageType))
        PageController::GetInstance()->HideCurrentPage();
}

void ScreenSequenceCalibrationPage::OnButtonClicked(DuiLib::CControlUI* sender)
{
    if (sender == m_finish) {
        SendCommand(2);
        PageController::GetInstance()->HideCurrentPage();
    } else if (sender == m_startOver) {
        // The page itself is not reset here; that follows when the room answers with screen 1.
        SendCommand(0);
    } else if (sender == m_exit) {
        SendCommand(3);
        PageController::GetInstance()->HideCurrentPage();
    } else {
        for (int c = 0; c < 3; ++c)
            if (sender == m_columns[c].button)
                OnTvTapped(c);
    }
}
