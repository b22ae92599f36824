/*
 * Fills one row of the meeting list from its own copy of a booking and reports taps on it. DoInit
 * finds the labels and calls FillItem, which sets the texts, the icon and the spoken text the list
 * later reads. DoEvent leaves telling a tap from other input to m_tap and passes the row's tag to
 * the sink, so the list must set that tag to the row's index.
 */
#include "ui/pages/home/MeetingListItemElem.h"

#include "services/meetings/MeetingListHelper.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/HomePageParts.h"
#include "ui/pages/home/MeetingTexts.h"

#include <cstdlib>
#include <utility>

MeetingListItemElem::MeetingListItemElem(DuiLib::CPaintManagerUI* paintManager, MeetingItem meeting,
                                         IMeetingListClickSink* sink, DuiLib::IDialogBuilderCallback* owner)
    : m_meeting(std::move(meeting)), m_sink(sink)
{
    (void)home_ui::BuildLayout(kLayoutId, this, paintManager, owner ? owner : this);
}

void MeetingListItemElem::DoInit()
{
    m_time = FindSubControl(L"MeetingListItem_ListElementTime_Label");
    m_topic = FindSubControl(L"MeetingListItem_ListElementTopic_VerticalLayout");
    m_number = FindSubControl(L"MeetingListItem_ListElementMeetingID_VerticalLayout");
    m_image = FindSubControl(L"MeetingListItem_ListElementImage_VerticalLayout");
    FillItem();
}

void MeetingListItemElem::FillItem()
{
    const Bsx::CStringT time = MeetingTexts::TimeText(m_meeting, false);
    const Bsx::CStringT topic = MeetingListHelper::GetMeetingDisplayTopic(m_meeting);
    Bsx::CStringT number;
    // Number stays empty for a private booking, and the empty text then does two jobs: it hides
    // the label and keeps the number out of the spoken text.
    if (!MeetingTexts::HidesPrivateDetails(m_meeting)) {
        const Bsx::CStringT raw = MeetingTexts::NumberText(m_meeting);
        // A booking without any number shows no bare "ID: ".
        if (!raw.empty() && !MeetingListHelper::HasShortMeetingNumber(m_meeting) &&
            !MeetingListHelper::IsVexaMeeting(m_meeting.thirdParty))
            number = Bsx::CStringT(L"ID: " + raw);
    }
    if (m_time)
        m_time->SetText(time);
    if (m_topic)
        m_topic->SetText(topic);
    if (m_number) {
        m_number->SetText(number);
        m_number->SetVisible(!number.empty());
    }
    m_accessibleName = Bsx::CStringT(page_kit::SpokenName({time, topic, number}));
    if (m_image) {
        const bool shown = MeetingListHelper::CanJoinFromList(m_meeting);
        m_image->SetVisible(shown);
        // The icon is looked up for a visible image alone; a hidden one keeps whatever it had.
        if (shown)
            m_image->SetBkImage(MeetingListHelper::GetMeetingTypeIcon(m_meeting));
    }
}

void MeetingListItemElem::DoEvent(DuiLib::TEventUI& event)
{
    m_tap.HandleEvent(*this, event, [this] {
        // The tag is read at the moment of the tap, not when the row is built, because the list
        // sets it after construction.
        if (m_sink)
            m_sink->OnMeetingListItemClick(static_cast<int>(GetTag()));
    });
}
