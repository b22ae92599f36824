/*
 * Turns touches on a history row into a swipe that reveals or hides its delete part, or a tap that
 * chooses the row. DoEvent holds the gesture: a press stores its position, moves compare against
 * it, and the release decides between tap and swipe. Widths change through PlaceDeletePart alone,
 * which relies on CaptureLayout having read the original ones first. The two concrete rows build
 * their layout in DoInit, fill in their texts and answer to their own interface name, which the
 * list view uses to tell them apart.
 */
#include "ui/framework/history/QBTRecentHistoryItem.h"

#include "clock/Clock.h"
#include "core/QBTAppUtils.h"
#include "core/TimeFormatUtils.h"
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIManager.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "win_room/RoomInclude/QBTLocalDataUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kRevealMargin = 10;

int64_t RecentHistoryItemNowSeconds()
{
    return qbt::Clock::WallTimeMs() / 1000;
}

Bsx::CStringT TimeText(int64_t t)
{
    return TimeFormatUtils::GetInstance()->FormatHistoryDate(t, RecentHistoryItemNowSeconds());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Swipe-to-delete

void* QBTRecentHistoryItem::GetInterface(const std::wstring& name)
{
    // The result is an untyped pointer, so a caller must cast it back to exactly the class that
    // the name stands for.
    if (name == L"QBTRecentHistoryItem")
        return this;
    return CListContainerElementUI::GetInterface(name);
}

DuiLib::CControlUI* QBTRecentHistoryItem::Part(const wchar_t* name) const
{
    return const_cast<QBTRecentHistoryItem*>(this)->FindSubControl(name);
}

bool QBTRecentHistoryItem::BuildContent(unsigned int layoutId, int width, int height)
{
    DuiLib::CDialogBuilder builder;
    if (!builder.Create(layoutId, L"XML", nullptr, GetManager(), this))
        return false;
    for (const wchar_t* name : {L"Phonenumber_Layout", L"DeleteButton_Layout"}) {
        if (DuiLib::CControlUI* part = Part(name)) {
            part->SetFixedHeight(height);
            // The first letter singles out Phonenumber_Layout: only the content takes the row's
            // full width here, while the delete part gets its width when it is revealed.
            if (name[0] == L'P')
                part->SetFixedWidth(width);
        }
    }
    if (DuiLib::CControlUI* deletePart = Part(L"DeleteButton_Layout"))
        deletePart->SetVisible(false);
    if (DuiLib::CControlUI* button = Part(L"Delete_Button")) {
        const Bsx::CStringT text = QBTAppUtils::LoadStringFromRes(str::kDelete);
        button->SetText(text);
        button->SetAccessibleName(text);
    }
    return true;
}

void QBTRecentHistoryItem::CaptureLayout()
{
    // The widths are read once, before the first change. PlaceDeletePart overwrites the content's
    // fixed width, so a later reading would take a shortened row for the full one.
    if (m_captured)
        return;
    m_captured = true;
    const DuiLib::CControlUI* button = Part(L"Delete_Button");
    // The revealed part is the button plus the margin: a button 60 wide gives 70.
    m_revealWidth = (button ? button->GetFixedWidth() : 0) + kRevealMargin;
    const DuiLib::CControlUI* content = Part(L"Phonenumber_Layout");
    m_contentWidth = content ? content->GetFixedWidth() : 0;
}

// With a content width of 400, a visible delete part of 70 leaves the content 330, and hiding it
// gives back 400. Negative widths count as 0, and a content width captured as 0 leaves the
// content's size alone.
void QBTRecentHistoryItem::PlaceDeletePart(int width, bool visible)
{
    if (DuiLib::CControlUI* deletePart = Part(L"DeleteButton_Layout")) {
        deletePart->SetFixedWidth(std::max(width, 0));
        deletePart->SetVisible(visible);
    }
    // The content moves over by the same amount, so the row keeps its width.
    if (DuiLib::CControlUI* content = Part(L"Phonenumber_Layout"); content && m_contentWidth > 0)
        content->SetFixedWidth(std::max(m_contentWidth - (visible ? std::max(width, 0) : 0), 0));
    NeedUpdate();
}

// The delete part takes the reveal width at the right and the content moves left by as much;
// hidden, the content has the row again.
void QBTRecentHistoryItem::ShowDeleteButton(bool show)
{
    CaptureLayout();
    PlaceDeletePart(m_revealWidth, show);
}

void QBTRecentHistoryItem::SlideContent(int offset)
{
    CaptureLayout();
    PlaceDeletePart(offset, true);
}

void QBTRecentHistoryItem::HideDeletePart()
{
    m_deleteShown = false;
    ShowDeleteButton(false);
}

void QBTRecentHistoryItem::SelectInList(bool sendNotify)
{
    if (DuiLib::IListOwnerUI* owner = GetOwner())
        owner->SelectItem(GetIndex(), false, sendNotify);
}

// A press position of -1 means that the gesture is used up: after a reveal or a hide, further
// moves of the same press change nothing until the next button down.
void QBTRecentHistoryItem::DoEvent(DuiLib::TEventUI& event)
{
    const bool attached = GetManager() != nullptr;
    switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        m_pressX = event.ptMouse.x;
        m_pressY = event.ptMouse.y;
        // The selection is made without a notification, so a mere press neither chooses the row
        // nor hides delete parts elsewhere.
        if (IsEnabled() && !m_deleteShown) {
            CaptureLayout();
            SelectInList(false);
        }
        m_pressed = true;
        return;
    case DuiLib::UIEVENT_MOUSELEAVE:
        if (m_pressed) {
            // A half-finished slide snaps back to the last settled state, shown or hidden, when
            // the pointer leaves the row.
            ShowDeleteButton(m_deleteShown);
            m_pressed = false;
            return;
        }
        break;
    case DuiLib::UIEVENT_MOUSEMOVE:
        // Moves count as a swipe only while they stay less than 20 pixels above or below the
        // press; beyond that the base class gets the event, as it does when no press is active.
        if (m_pressed && m_pressX >= 0 && std::abs(event.ptMouse.y - m_pressY) < kVerticalLimit) {
            const int dx = m_pressX - event.ptMouse.x; // positive when moving left
            if (!m_deleteShown) {
                // From the press point, 5 pixels to the left do nothing, 6 to 39 drag the delete
                // part open by that distance, and 40 reveal it for good.
                if (dx > kRevealMove) {
                    ForgetPress();
                    if (IsEnabled() && attached)
                        ShowDeleteButton(true);
                    m_pressed = false;
                    m_deleteShown = true;
                    SelectInList(false);
                    // The sender is the row, not the list. The list view hides delete parts only
                    // for an itemselect sent by the list, so this one does not undo the reveal.
                    if (attached)
                        GetManager()->SendNotify(this, L"itemselect");
                } else if (dx > kSlideStart) {
                    SlideContent(dx);
                }
            } else {
                // Hiding runs the other way: a press at x = 200 moved to 225 gives dx = -25 and d
                // = 15, so the part is drawn 30 wide; at 240, d is 0 and the part is hidden. Moves
                // of up to 5 pixels to the right give d of 35 or more and change nothing.
                const int d = dx + kHideMove;
                if (d < 1) {
                    ForgetPress();
                    if (IsEnabled() && attached)
                        ShowDeleteButton(false);
                    m_pressed = false;
                    m_deleteShown = false;
                } else if (d < 35) {
                    SlideContent(2 * d);
                }
            }
            return;
        }
        break;
    case DuiLib::UIEVENT_BUTTONUP: {
        // Worked out before ForgetPress clears the position. A release within 5 pixels sideways
        // and 10 up or down still counts as a tap.
        const bool moved = m_pressX < 0 || std::abs(event.ptMouse.x - m_pressX) > kTapSlopX ||
                           std::abs(event.ptMouse.y - m_pressY) > kTapSlopY;
        ForgetPress();
        if (m_pressed) {
            if (moved) {
                ShowDeleteButton(m_deleteShown);
            } else if (IsEnabled() && attached) {
                if (m_deleteShown) {
                    // A tap on a row whose delete part is open only closes that part; it takes a
                    // second tap to choose the row.
                    HideDeletePart();
                } else {
                    // The row must be the selected one before itemclick goes out, because the
                    // receiver reads the choice from the list's current selection.
                    SelectInList(false);
                    GetManager()->SendNotify(this, L"itemclick");
                }
            }
        }
        m_pressed = false;
        return;
    }
    default:
        break;
    }
    CListContainerElementUI::DoEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Call row

QBTRecentCallHistoryItem::QBTRecentCallHistoryItem(Bsx::CStringT number, int64_t callTime, int width, int height)
    : m_number(std::move(number)), m_callTime(callTime), m_width(width), m_height(height)
{}

void* QBTRecentCallHistoryItem::GetInterface(const std::wstring& name)
{
    // Names other than its own go on to the base class, so a call row answers both to its own name
    // and to the common row name.
    if (name == kInterface)
        return this;
    return QBTRecentHistoryItem::GetInterface(name);
}

void QBTRecentCallHistoryItem::DoInit()
{
    // Without its layout the row has no labels to fill, so it stays without texts and without an
    // accessible name.
    if (!BuildContent(kLayoutId, m_width, m_height))
        return;
    const Bsx::CStringT time = TimeText(m_callTime);
    if (DuiLib::CControlUI* label = Part(L"Phonenumber_Label"))
        label->SetText(m_number);
    if (DuiLib::CControlUI* label = Part(L"Calltime_Label"))
        label->SetText(time);
    SetAccessibleName(m_number + L"," + time);
}

// ---------------------------------------------------------------------------------------------
// Join row

QBTRecentJoinHistoryItem::QBTRecentJoinHistoryItem(Bsx::CStringT topic, Bsx::CStringT meetingId, int64_t joinTime,
                                                   int width, int height)
    : m_topic(std::move(topic))
    , m_meetingId(std::move(meetingId))
    , m_joinTime(joinTime)
    , m_width(width)
    , m_height(height)
{}

void* QBTRecentJoinHistoryItem::GetInterface(const std::wstring& name)
{
    if (name == kInterface)
        return this;
    return QBTRecentHistoryItem::GetInterface(name);
}

void QBTRecentJoinHistoryItem::DoInit()
{
    if (!BuildContent(kLayoutId, m_width, m_height))
        return;
    const Bsx::CStringT number = MeetingListHelper::FormatMeetingNumber(m_meetingId);
    Bsx::CStringT topic;
    std::string decoded;
    // The topic stays empty when none is stored or when decoding fails; the row then shows the
    // meeting number on its first line and hides the second.
    if (!m_topic.empty() && QBTLocalDataUtils::DecodeBase64Text(Bsx::WideToUtf8(m_topic), decoded))
        topic = Bsx::Utf8ToWide(decoded);
    Bsx::CStringT accessible;
    DuiLib::CControlUI* first = Part(L"First_Label");
    DuiLib::CControlUI* second = Part(L"Second_Label");
    if (topic.empty()) {
        if (first)
            first->SetText(number);
        if (second)
            second->SetVisible(false);
        accessible = number;
    } else {
        if (first)
            first->SetText(topic);
        if (second) {
            second->SetText(number);
            second->SetVisible(true);
        }
        accessible = topic + L"," + number;
    }
    const Bsx::CStringT time = TimeText(m_joinTime);
    if (DuiLib::CControlUI* label = Part(L"Jointime_Label"))
        label->SetText(time);
    // The accessible name repeats what is visible: topic, number and time, or just number and time
    // when there is no topic.
    SetAccessibleName(accessible + L"," + time);
}
