#pragma once

// The blocks on the booking page's time line: an existing booking, and the block of the new
// booking with its start handle, end handle and body, whose drags and taps go to the page through
// IReserveMeetingNewTimeBlockSink.

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/framework/MainWindowEventBase.h"

class ReserveMeetingNewTimeBlock;

class IReserveMeetingNewTimeBlockSink {
public:
    // offset: pointer y minus its y at the button-down that started the drag (px).
    virtual void OnStartHandleMove(ReserveMeetingNewTimeBlock* block, int offset) = 0;
    virtual void OnEndHandleMove(ReserveMeetingNewTimeBlock* block, int offset) = 0;
    virtual void OnBlockMove(ReserveMeetingNewTimeBlock* block, int offset) = 0;
    // y: the pointer's vertical position in window coordinates.
    virtual void OnBlockTap(ReserveMeetingNewTimeBlock* block, int y) = 0;
    virtual void OnDragEnd(ReserveMeetingNewTimeBlock* block) = 0;

protected:
    virtual ~IReserveMeetingNewTimeBlockSink() = default;
};

class ReserveMeetingExistTimeBlock : public DuiLib::CContainerUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr UINT kLayoutId = 192;

    ReserveMeetingExistTimeBlock(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetBooking(const MeetingItem& booking) { m_booking = booking; }
    [[nodiscard]] const MeetingItem& GetBooking() const { return m_booking; }
    // Places the block: top padding, height and the separator above a back-to-back booking.
    void Layout(int topPadding, int height, int topBorder);

private:
    MeetingItem m_booking;
    DuiLib::CControlUI* m_area = nullptr;
    DuiLib::CLabelUI* m_topic = nullptr;
};

class ReserveMeetingNewTimeBlock : public DuiLib::CContainerUI,
                                   public DuiLib::IDialogBuilderCallback,
                                   public MainWindowEventBase {
public:
    static constexpr UINT kLayoutId = 193;
    static constexpr const wchar_t* kStartNormal =
        L"res='ReserveMeeting_Handle.png' restype='REVIRADAVAZ' dest='20,20,46,40'";
    static constexpr const wchar_t* kStartPressed =
        L"res='ReserveMeeting_Handle.png' restype='REVIRADAVAZ' dest='20,20,46,40' fade='125'";
    static constexpr const wchar_t* kEndNormal =
        L"res='ReserveMeeting_Handle.png' restype='REVIRADAVAZ' dest='20,0,46,20'";
    static constexpr const wchar_t* kEndPressed =
        L"res='ReserveMeeting_Handle.png' restype='REVIRADAVAZ' dest='20,0,46,20' fade='125'";

    ReserveMeetingNewTimeBlock(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback,
                               IReserveMeetingNewTimeBlockSink* sink);
    ~ReserveMeetingNewTimeBlock() override;

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    int OnMainWindowMouseLeave(WPARAM wParam, LPARAM lParam) override;
    [[nodiscard]] bool IsDragging() const { return m_dragging; }

private:
    enum class Part {
        StartHandle,
        EndHandle,
        Body,
        Passive,
        Other
    };
    [[nodiscard]] Part PartOf(DuiLib::CControlUI* control) const;

    IReserveMeetingNewTimeBlockSink* m_sink = nullptr;
    DuiLib::CControlUI* m_startHandle = nullptr;
    DuiLib::CControlUI* m_endHandle = nullptr;
    DuiLib::CControlUI* m_area = nullptr;
    DuiLib::CControlUI* m_right = nullptr;
    DuiLib::CControlUI* m_middle = nullptr;
    bool m_dragging = false;
    Part m_dragPart = Part::Other;
    POINT m_press{0, 0};
};
