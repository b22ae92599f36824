/*
 * Builds the two kinds of block on the booking time line and turns pointer input on the new one
 * into calls on its sink. The block of an existing booking only shows a topic and takes a place.
 * In the new block, DoEvent asks PartOf which part was hit, remembers the press, and judges later
 * moves and the release against it. A drag also ends when the pointer leaves the main window, so
 * the block listens to that window.
 */
#include "ui/panel/ReserveMeetingTimeBlocks.h"

#include <cstdlib>

#include "core/QBTAppUtils.h"
#include "reslib/reslib.h"
#include "services/meetings/MeetingListHelper.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageKit.h"
#include "ui/panel/QBVReserveMeeting.h"
#include "ui/panel/ReserveMeetingRules.h"

namespace {} // namespace

// ----- Existing booking ------------------------------------------------------------------------

ReserveMeetingExistTimeBlock::ReserveMeetingExistTimeBlock(DuiLib::CPaintManagerUI* paintManager,
                                                           DuiLib::IDialogBuilderCallback* callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
}

// The topic is read from m_booking here and SetBooking only stores the booking, so one set later
// does not change the label.
void ReserveMeetingExistTimeBlock::DoInit()
{
    m_area = FindSubControl(L"ReserveMeetingExistTimeBlock_Area_Layout");
    m_topic = static_cast<DuiLib::CLabelUI*>(FindSubControl(L"ReserveMeetingExistTimeBlock_MeetingTopic_Label"));
    if (m_topic)
        m_topic->SetText(MeetingListHelper::GetMeetingDisplayTopic(m_booking));
}

void ReserveMeetingExistTimeBlock::Layout(int topPadding, int height, int topBorder)
{
    SetPadding({0, topPadding, 0, 0});
    SetFixedHeight(height);
    if (m_area)
        m_area->SetTopBorderSize(topBorder);
}

// ----- New booking -----------------------------------------------------------------------------

ReserveMeetingNewTimeBlock::ReserveMeetingNewTimeBlock(DuiLib::CPaintManagerUI* paintManager,
                                                       DuiLib::IDialogBuilderCallback* callback,
                                                       IReserveMeetingNewTimeBlockSink* sink)
    : m_sink(sink)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
    // Registration brings OnMainWindowMouseLeave to this block. The destructor must undo it, or
    // the window would keep a pointer to a destroyed listener.
    if (MainWindow* window = MainWindow::GetInstance())
        window->AddListener(this);
}

ReserveMeetingNewTimeBlock::~ReserveMeetingNewTimeBlock()
{
    if (MainWindow* window = MainWindow::GetInstance())
        window->RemoveListener(this);
}

void ReserveMeetingNewTimeBlock::DoInit()
{
    m_startHandle = FindSubControl(L"ReserveMeetingNewTimeBlock_StartHandle_Button");
    m_endHandle = FindSubControl(L"ReserveMeetingNewTimeBlock_EndHandle_Button");
    m_area = FindSubControl(L"ReserveMeetingNewTimeBlock_Area_Layout");
    m_right = FindSubControl(L"ReserveMeetingNewTimeBlock_Right_Layout");
    m_middle = FindSubControl(L"ReserveMeetingNewTimeBlock_Middle_Control");
    if (m_startHandle) {
        m_startHandle->SetBkImage(kStartNormal);
        m_startHandle->SetAccessibleName(LoadStringFromRes(str::kStartOfTheNewBooking));
    }
    if (m_endHandle) {
        m_endHandle->SetBkImage(kEndNormal);
        m_endHandle->SetAccessibleName(LoadStringFromRes(str::kEndOfTheNewBooking));
    }
}

ReserveMeetingNewTimeBlock::Part ReserveMeetingNewTimeBlock::PartOf(DuiLib::CControlUI* control) const
{
    // The nearest known ancestor decides, so a control inside a handle counts as the handle even
    // where the handle lies in m_area. A null control or the block itself gives Other.
    for (DuiLib::CControlUI* c = control; c && c != this; c = c->GetParent()) {
        if (c == m_startHandle)
            return Part::StartHandle;
        if (c == m_endHandle)
            return Part::EndHandle;
        if (c == m_middle || c == m_right)
            return Part::Passive;
        if (c == m_area)
            return Part::Body;
    }
    return Part::Other;
}

void ReserveMeetingNewTimeBlock::DoEvent(DuiLib::TEventUI& event)
{
    const bool pointer = event.Type == DuiLib::UIEVENT_BUTTONDOWN || event.Type == DuiLib::UIEVENT_MOUSEMOVE ||
                         event.Type == DuiLib::UIEVENT_BUTTONUP;
    // Stamped before the part is looked at, so a press on a passive part counts as a touch too.
    if (event.Type == DuiLib::UIEVENT_BUTTONDOWN)
        QBVReserveMeeting::GetInstance()->lastTouchTime = Bsx::CTime::GetTickCount();
    const Part part = PartOf(event.pSender);
    if (!pointer || part == Part::Passive) {
        DuiLib::CContainerUI::DoEvent(event);
        return;
    }
    // Counted from the press, not from the previous move: after a press at y 300, moves to 310 and
    // 325 give 10 and 25, which must not be summed.
    const int offset = event.ptMouse.y - m_press.y;
    switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
        m_press = event.ptMouse;
        m_dragging = true;
        // The part is fixed at the press, so a handle drag stays one when the pointer slides over
        // the body.
        m_dragPart = part;
        if (part == Part::StartHandle && m_startHandle)
            m_startHandle->SetBkImage(kStartPressed);
        if (part == Part::EndHandle && m_endHandle)
            m_endHandle->SetBkImage(kEndPressed);
        return;
    case DuiLib::UIEVENT_MOUSEMOVE:
        if (!m_dragging || !m_sink)
            return;
        if (m_dragPart == Part::StartHandle)
            m_sink->OnStartHandleMove(this, offset);
        else if (m_dragPart == Part::EndHandle)
            m_sink->OnEndHandleMove(this, offset);
        else if (m_dragPart == Part::Body)
            m_sink->OnBlockMove(this, offset);
        return;
    case DuiLib::UIEVENT_BUTTONUP: {
        const bool wasDragging = m_dragging;
        const Part dragPart = m_dragPart;
        // Cleared before the sink is called, so IsDragging() is already false inside OnDragEnd and
        // OnBlockTap.
        m_dragging = false;
        if (m_startHandle)
            m_startHandle->SetBkImage(kStartNormal);
        if (m_endHandle)
            m_endHandle->SetBkImage(kEndNormal);
        if (!m_sink || !wasDragging)
            return;
        // Only a press outside the handles, the body and the passive parts can be a tap, and a
        // longer movement from there ends with no call. A press on a handle or the body reports
        // OnDragEnd even if it never moved.
        if (dragPart == Part::Other) {
            const bool tap = std::abs(event.ptMouse.x - m_press.x) <= ReserveMeetingRules::kTapTolerance &&
                             std::abs(event.ptMouse.y - m_press.y) <= ReserveMeetingRules::kTapTolerance;
            if (tap)
                m_sink->OnBlockTap(this, event.ptMouse.y);
            return;
        }
        m_sink->OnDragEnd(this);
        return;
    }
    default:
        return;
    }
}

int ReserveMeetingNewTimeBlock::OnMainWindowMouseLeave(WPARAM, LPARAM)
{
    // Ends the drag without ever reporting a tap. A button-up that follows finds m_dragging false
    // and does not report the end twice.
    if (!m_dragging)
        return 0;
    m_dragging = false;
    if (m_startHandle)
        m_startHandle->SetBkImage(kStartNormal);
    if (m_endHandle)
        m_endHandle->SetBkImage(kEndNormal);
    if (m_sink)
        m_sink->OnDragEnd(this);
    return 0;
}
