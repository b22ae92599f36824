/*
 * Fills the panel that explains how to join the running meeting and keeps its phone numbers in
 * step with the chosen country. DoInit looks up the controls once; it and each later show run
 * Layout and then Refresh, which copies the meeting into m_meeting and passes it through
 * FillComputerSection, BuildCountryList and FillNumbers. FillNumbers spreads one country's numbers
 * over the dial list, the toll-free list and m_moreNumbers. A pick in the country popup changes
 * m_selectedCountry and runs FillNumbers again on the same m_meeting copy, without reading the
 * store.
 */
#include "ui/pages/sharing/MeetingInformation.h"

#include <algorithm>
#include <cwctype>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTUtils.h"
#include "strings/StringIds.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/PageController.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/SelectCountryDialog.h"
#include "ui/pages/sharing/MoreCallInNumberDialog.h"
#include "ui/pages/sharing/SharingSupport.h"

using namespace sharing;

namespace {

// Marks a toll-free entry inside the number text itself. FillNumbers sorts by it and strips it
// before display, where the translated toll-free text takes its place.
constexpr const char* kTollFreeMarker = "(toll-free)";
// The panel heights in FillComputerSection (180 and 210, less 30) are whole multiples of this
// height and match the row limit in FillNumbers, so the three have to change together.
constexpr int kMeetingInformationRowHeight = 30;

// The country whose numbers were shown last: it outlives the dialog, which goes with each meeting.
MeetingCallInNumber& RememberedCountry()
{
    // Handed out by reference: DoInit copies from it, while FillNumbers and OpenCountryPicker
    // assign through it.
    static MeetingCallInNumber country;
    return country;
}

// Replaces in place and goes on searching behind the inserted text, so a replacement that contains
// the searched text is not replaced again. The searched text must not be empty: it would match at
// each position and the loop would never end.
void MeetingInformationReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// The window rectangle is taken here because Layout, called from DoInit, computes its sizes from
// it. A layout that cannot be built is logged and construction goes on, which is why looked-up
// controls are tested for null before a direct call.
MeetingInformation::MeetingInformation()
{
    SetName(L"MeetingInformation");
    MainWindow* window = MainWindow::GetInstance();
    m_windowRect = sharing::MainWindowRect();
    if (!page_kit::BuildLayout(this, kLayoutId, window, window->GetPaintManager()))
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT]"
                                    << "Class: MeetingInformation, MeetingInformation(), layout 120 is missing ";
}

// Clears the alive token before anything else, so an OpenCountryPicker call still waiting inside
// its popup finds the dialog gone once Popup returns. That call holds its own reference to the
// popup, so dropping the member here does not destroy the popup under it.
MeetingInformation::~MeetingInformation()
{
    *m_alive = false;
    EnableTouchScroll(false);
    if (m_countryPopup)
        m_countryPopup->Hide();
    if (m_moreWindow)
        m_moreWindow->Close();
}

void MeetingInformation::DoInit()
{
    // Starts from the country shown last. If its number is 0 or its code is empty, FillNumbers
    // chooses one from the meeting instead.
    m_selectedCountry = RememberedCountry();
    Layout();
    const std::pair<const wchar_t*, unsigned int> texts[] = {
        {L"MeetingInfo_Title", str::kMeetingInformation},
        {L"MeetingInfo_JoinByLabtop_Title_Label", str::kJoinFromAComputer},
        {L"MeetingInfo_JoinByLabtop_Goto_Title_Label", str::kGoTo},
        {L"MeetingInfo_JoinByLabtop_MeetingId_Title_Label", str::kMeetingID},
        {L"MeetingInfo_JoinByLabtop_MeetingPassword_Title_Label", str::kPasscode2741},
        {L"MeetingInfo_JoinByPhone_Title_Label", str::kJoinByPhone},
        {L"MeetingInformation_Dial_Label", str::kDial},
        {L"MeetingInformation_JoinByPhone_TollFree_Label", str::kTollFree},
        {L"MeetingInfo_JoinByPhone_MeetingId_Title_Label", str::kMeetingID},
        {L"MeetingInfo_JoinByPhone_ParticipantId_Title_Label", str::kParticipantID}};
    for (const auto& [name, id] : texts)
        sharing::SetTextOf(FindSubControl(name), id);
    m_title = FindSubControl(L"MeetingInfo_Title");
    m_doneButton = FindSubControl(L"MeetingInfo_Done_Button");
    m_countryButton = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetingInformation_Country_Button");
    m_moreButton = page_kit::Find<DuiLib::CButtonUI>(this, L"MeetingInfo_JoinByPhone_More_Button");
    sharing::SetTextOf(m_doneButton, str::kDone);
    sharing::SetAccOf(m_countryButton, str::kCountryOrRegion);
    sharing::SetTextOf(m_moreButton, str::kMore);
    // Hidden until FillNumbers finds more numbers than the lists may hold.
    sharing::Show(m_moreButton, false);
    for (DuiLib::CControlUI* button : {m_doneButton, static_cast<DuiLib::CControlUI*>(m_countryButton),
                                       static_cast<DuiLib::CControlUI*>(m_moreButton)})
        if (button)
            button->OnNotify += DuiLib::MakeDelegate(this, &MeetingInformation::OnButtonClicked);
    m_dialList = page_kit::Find<DuiLib::CListUI>(this, L"MeetingInformation_JoinByPhone_DialNumber_List");
    m_tollFreeList = page_kit::Find<DuiLib::CListUI>(this, L"MeetingInformation_JoinByPhone_TollFreeNumber_List");
    // A reader that lands on a list of numbers hears which numbers they are.
    sharing::SetAccOf(m_dialList, str::kDial);
    sharing::SetAccOf(m_tollFreeList, str::kTollFree);
    // Has to follow the lookups above: FillNumbers works through m_countryButton, m_moreButton and
    // the two list pointers, and would leave the lists unfilled while those are null.
    Refresh();
    m_countryPopup = std::make_shared<SelectCountryDialog>();
    if (!m_moreWindow)
        m_moreWindow = std::make_shared<MoreCallInNumberDialog>();
}

// Sizes the card from m_windowRect and the interface language. A window 1280 wide gives 1280 *
// 0.547 = 700 for the card and 700 * 0.4 = 280 for the caption column; with factor 0.7 the product
// is 896 and the cap of 768 applies. A height of 720 gives 615, and from 800 upwards the cap of
// 684 holds.
void MeetingInformation::Layout()
{
    const UINT language = QBTController::GetInstance()->GetUILanguageId();
    // Both factors go back to their defaults on each call, so values set for one language do not
    // linger after a switch to another. Cases that set only the width rely on this for their
    // caption factor.
    m_widthFactor = 0.547;
    m_captionFactor = 0.4;
    switch (language) {
    case 1049:
        m_widthFactor = 0.7;
        m_captionFactor = 0.5;
        break;
    case 3082:
        m_widthFactor = 0.7;
        m_captionFactor = 0.45;
        break;
    case 1046:
    case 1036:
        m_widthFactor = 0.7;
        break;
    case 1031:
        m_widthFactor = 0.6;
        break;
    default:
        break;
    }
    const int windowWidth = m_windowRect.right - m_windowRect.left;
    const int windowHeight = m_windowRect.bottom - m_windowRect.top;
    // Without a usable window size the earlier m_width and control sizes stay as they are.
    if (windowWidth <= 0 || windowHeight <= 0)
        return;
    m_width = static_cast<int>(std::min(windowWidth * m_widthFactor, 768.0));
    const int height = static_cast<int>(std::min(windowHeight * m_heightFactor, 684.0));
    for (const wchar_t* name : {L"MeetingInformation_Width_Layout", L"MeetingInformation_Height_Layout"})
        if (DuiLib::CControlUI* layout = FindSubControl(name))
            layout->SetFixedWidth(m_width);
    // The outer layout takes the height too, so the card is centred.
    for (const wchar_t* name : {L"MeetingInformation_Width_Layout", L"MeetingInformation_Height_Layout"})
        if (DuiLib::CControlUI* layout = FindSubControl(name))
            layout->SetFixedHeight(height);
    for (const wchar_t* name :
         {L"MeetingInfo_JoinByLabtop_Goto_Title_Label_Layout", L"MeetingInfo_JoinByLabtop_MeetingId_Title_Label_Layout",
          // The toll-free row's layout holds the whole row (caption and list), so it keeps its width.
          L"MeetingInfo_JoinByLabtop_MeetingPassword_Title_Label_Layout", L"MeetingInfo_JoinByPhone_Dial_Layout",
          L"MeetingInfo_JoinByPhone_MeetingId_Title_Label_Layout",
          L"MeetingInfo_JoinByPhone_ParticipantId_Title_Label_Layout", L"MeetingInfo_JoinByPhone_More_Left_Layout"})
        if (DuiLib::CControlUI* layout = FindSubControl(name))
            layout->SetFixedWidth(static_cast<int>(m_width * m_captionFactor));
}

// Rebuilds the contents from a fresh copy of the meeting. Both vectors are emptied first because
// BuildCountryList only appends, and because a meeting with an empty text0 or no call-in numbers
// skips the steps that would refill them.
void MeetingInformation::Refresh()
{
    m_meeting = QBTAppData::GetInstance()->GetMeetingInfo();
    m_countryList.clear();
    m_moreNumbers.clear();
    if (DuiLib::CControlUI* address = FindSubControl(L"MeetingInfo_JoinByLabtop_Goto_Title_Value_Label"))
        address->SetText(QBTController::GetInstance()->GetJoinUrl());
    if (!m_meeting.text0.empty()) {
        FillComputerSection();
        if (!m_meeting.meetingCallInNumbers.empty()) {
            BuildCountryList();
            FillNumbers();
        }
    }
    // The phone part depends on the countries kept, not on the raw entries: if BuildCountryList
    // drops them all, the divider and the panel are hidden although the meeting has call-in
    // numbers.
    sharing::Show(FindSubControl(L"MeetingInfo_Divider_Layout"), !m_countryList.empty());
    sharing::Show(FindSubControl(L"MeetingInfo_JoinByPhone_Pannel"), !m_countryList.empty());
}

// Writes the meeting number, participant id and passcode, then lets telephony items overwrite the
// id rows. It also sets the heights that depend on whether there is a passcode and on how many
// items there are.
void MeetingInformation::FillComputerSection()
{
    if (!m_meeting.meetingNumber.empty()) {
        const std::wstring number = QBTUtils::FormatPhoneNumber(sharing::Wide(m_meeting.meetingNumber), L"-");
        for (const wchar_t* name :
             {L"MeetingInfo_JoinByLabtop_MeetingId_Value_Label", L"MeetingInfo_JoinByPhone_MeetingId_Value_Label"})
            if (DuiLib::CControlUI* label = FindSubControl(name))
                label->SetText(number);
    }
    if (DuiLib::CControlUI* label = FindSubControl(L"MeetingInfo_JoinByPhone_ParticipantId_Value_Label"))
        label->SetText(std::to_wstring(sharing::MeetingParticipantId(m_meeting)));
    const std::string passcode = sharing::MeetingPasscode(m_meeting);
    const bool hasPasscode = !passcode.empty();
    sharing::Show(FindSubControl(L"MeetingInfo_JoinByLabtop_MeetingPassword_Layout"), hasPasscode);
    if (DuiLib::CControlUI* label = FindSubControl(L"MeetingInfo_JoinByLabtop_MeetingPassword_Value_Label"))
        label->SetText(sharing::Wide(passcode));
    const auto items = sharing::TelephonyItems(m_meeting);
    // A third telephony item costs one number row of 30; FillNumbers lowers its limit by one under
    // the same condition.
    const int less = items.size() > 2 ? 30 : 0;
    if (DuiLib::CControlUI* section = FindSubControl(L"MeetingInfo_JoinByLabtop_Pannel"))
        section->SetFixedHeight(hasPasscode ? 182 : 152);
    // Room for the number rows: 180 is six rows of 30 and 210 is seven. With a passcode and three
    // telephony items, 180 - 30 = 150 leaves five, the same limit FillNumbers arrives at.
    if (DuiLib::CControlUI* panel = FindSubControl(L"MeetingInfo_JoinByPhone_Number_Pannel"))
        panel->SetFixedHeight((hasPasscode ? 180 : 210) - less);
    const wchar_t* rows[][2] = {
        {L"MeetingInfo_JoinByPhone_MeetingId_Title_Label", L"MeetingInfo_JoinByPhone_MeetingId_Value_Label"},
        {L"MeetingInfo_JoinByPhone_ParticipantId_Title_Label", L"MeetingInfo_JoinByPhone_ParticipantId_Value_Label"},
        {L"MeetingInfo_JoinByPhone_TSP_Item_Three_Title_Label", L"MeetingInfo_JoinByPhone_TSP_Item_Three_Value_Label"}};
    // The first two items replace the captions and values of the meeting id and participant id
    // rows, so this must come after those values are set above. Items beyond the third are
    // ignored.
    for (size_t i = 0; i < items.size() && i < 3; ++i) {
        if (DuiLib::CControlUI* title = FindSubControl(rows[i][0]))
            title->SetText(sharing::Wide(items[i].first) + L":");
        if (DuiLib::CControlUI* value = FindSubControl(rows[i][1]))
            value->SetText(sharing::Wide(items[i].second));
    }
    // Each id row takes 40. Without items the meeting id and participant id rows need 80; three
    // items need 120, and more than three still get 120.
    if (DuiLib::CControlUI* ids = FindSubControl(L"MeetingInfo_JoinByPhone_MeetingId_Pannel"))
        ids->SetFixedHeight(items.empty() ? 80 : 40 * static_cast<int>(std::min<size_t>(items.size(), 3)));
}

// Keeps one entry for each country code, in the meeting's order, so codes US, US, DE give US, DE.
// The first entry matters later, since FillNumbers falls back to it. The list must be empty on
// entry, which Refresh sees to.
void MeetingInformation::BuildCountryList()
{
    for (const MeetingCallInNumber& entry : m_meeting.meetingCallInNumbers) {
        // An entry whose text0 and text1 are equal is not offered as a country. FillNumbers does
        // not apply this test, so it still collects the numbers of such an entry when its code is
        // the selected one.
        if (entry.text0 == entry.text1)
            continue;
        const bool known = std::any_of(m_countryList.begin(), m_countryList.end(),
                                       [&](const MeetingCallInNumber& c) { return c.text0 == entry.text0; });
        if (!known) {
            MeetingCallInNumber country = entry;
            country.text4.clear();
            m_countryList.push_back(country);
        }
    }
}

std::wstring MeetingInformation::FlagAttribute(const std::string& countryCode)
{
    return CCountryCodeItem::FlagImageAttribute(sharing::Wide(countryCode));
}

void MeetingInformation::SetFlag(const std::string& code)
{
    if (m_countryButton)
        m_countryButton->SetNormalImage(FlagAttribute(code));
}

std::wstring MeetingInformation::GetFlagImage() const
{
    return m_countryButton ? m_countryButton->GetNormalImage() : std::wstring();
}

// Settles on a country code, collects and sorts its numbers, then cuts them to the room available.
// It reads m_meeting and m_countryList as Refresh left them, and may replace m_selectedCountry
// when the meeting does not offer that country.
void MeetingInformation::FillNumbers()
{
    const auto& entries = m_meeting.meetingCallInNumbers;
    auto hasCode = [&](const std::string& code) {
        return std::any_of(m_countryList.begin(), m_countryList.end(),
                           [&](const MeetingCallInNumber& c) { return c.text0 == code; });
    };
    std::string code = m_selectedCountry.text0;
    // A number of 0 or an empty code counts as no choice yet. The meeting's own country comes
    // first, then US, and if the result is not in the list, the first country that is.
    if (m_selectedCountry.number == 0 || code.empty()) {
        code = !m_meeting.callInCountryId.empty() ? m_meeting.callInCountryId : std::string("US");
        if (!hasCode(code) && !m_countryList.empty())
            code = m_countryList.front().text0;
    }
    // A country remembered from another meeting that this one lacks gives way to its first one,
    // before any number is collected.
    if (!hasCode(code) && !m_countryList.empty()) {
        m_selectedCountry = m_countryList.front();
        code = m_selectedCountry.text0;
    }
    m_selectedCountry.text0 = code;
    SetFlag(code);
    std::vector<std::wstring> dial;
    std::vector<std::wstring> tollFree;
    // Several entries may share the code, so number and text1 end up as those of the last match.
    for (const MeetingCallInNumber& entry : entries) {
        if (entry.text0 != code)
            continue;
        m_selectedCountry.number = entry.number;
        m_selectedCountry.text1 = entry.text1;
        std::string shown = entry.text3;
        // text4 is shown in preference to text3, but the toll-free marker may stand only in text3.
        // It is carried over so the sorting below still works: text3 "555 0100 (toll-free)" with
        // text4 "5550100" becomes "5550100(toll-free)" and goes to the toll-free numbers.
        if (!entry.text4.empty()) {
            shown = entry.text4;
            if (entry.text3.find(kTollFreeMarker) != std::string::npos &&
                shown.find(kTollFreeMarker) == std::string::npos)
                shown += kTollFreeMarker;
        }
        std::wstring number = sharing::Wide(shown);
        const std::wstring marker = sharing::Wide(kTollFreeMarker);
        if (number.find(marker) != std::wstring::npos) {
            MeetingInformationReplaceAll(number, marker, L" ");
            tollFree.push_back(number);
        } else {
            dial.push_back(number);
        }
    }
    // Stored on each fill, so a country chosen automatically is remembered just like one picked by
    // the user.
    RememberedCountry() = m_selectedCountry;
    const std::wstring mark = sharing::Text(str::kTollFree2579);
    // Toll-free numbers alone are the dial list, each saying it is toll-free.
    const bool tollFreeOnly = dial.empty() && !tollFree.empty();
    if (tollFreeOnly) {
        for (std::wstring& number : tollFree)
            dial.push_back(number + mark);
        tollFree.clear();
    }
    // The full list is put together before the two parts are cut, dial numbers first. The lists
    // are filled in the same order, so whatever lies past the limit here is exactly what they
    // leave out. Toll-free numbers get the translated mark because the more window shows both
    // kinds in one list.
    std::vector<std::wstring> all = dial;
    for (const std::wstring& number : tollFree)
        all.push_back(number.find(mark) == std::wstring::npos ? number + mark : number);
    const bool hasPasscode = !sharing::MeetingPasscode(m_meeting).empty();
    // Six rows with a passcode, seven without, one fewer when there are more than two telephony
    // items. The smallest limit is therefore five.
    const size_t limit = (hasPasscode ? 6 : 7) - (sharing::TelephonyItems(m_meeting).size() > 2 ? 1 : 0);
    const bool more = all.size() > limit;
    // The lists hold the first numbers up to the limit and the more window only the ones left out,
    // so no number is offered twice.
    const size_t listed = more ? limit : all.size();
    // Dial numbers take the room first and toll-free numbers get the rest. With a limit of 6, four
    // dial and three toll-free numbers give lists of 4 and 2, and one number goes to the more
    // window. The subtraction cannot go below zero, since dial has just been cut to at most
    // listed.
    dial.resize(std::min(dial.size(), listed));
    tollFree.resize(std::min(tollFree.size(), listed - dial.size()));

    DuiLib::CControlUI* tollFreeLayout = FindSubControl(L"MeetingInfo_JoinByPhone_TollFree_Label_Layout");
    sharing::Show(tollFreeLayout, !tollFree.empty());
    sharing::Show(m_tollFreeList, !tollFree.empty());
    // Emptied even when the list stays hidden, so no rows of the previous country remain in it.
    if (m_tollFreeList)
        m_tollFreeList->RemoveAll();
    if (!tollFree.empty())
        FillList(m_tollFreeList, tollFree);
    DuiLib::CControlUI* dialLabel = FindSubControl(L"MeetingInformation_Dial_Label");
    sharing::Show(dialLabel, !dial.empty());
    // Toll-free numbers on their own were moved to dial above, so dial is empty only when the
    // country has no numbers at all.
    if (!dial.empty())
        FillList(m_dialList, dial);
    else
        sharing::Show(m_dialList, false);

    DuiLib::CControlUI* moreLayout = FindSubControl(L"MeetingInfo_JoinByPhone_More_Layout");
    if (more) {
        if (m_moreButton) {
            m_moreButton->SetVisible(true);
            m_moreButton->SetPadding(RECT{20, 0, 0, 0});
        }
        if (moreLayout)
            moreLayout->SetFixedHeight(kMeetingInformationRowHeight);
        m_moreNumbers.assign(all.begin() + static_cast<std::ptrdiff_t>(limit), all.end());
    } else {
        sharing::Show(m_moreButton, false);
        // Height 0 closes the gap the hidden button would leave.
        if (moreLayout)
            moreLayout->SetFixedHeight(0);
        m_moreNumbers.clear();
    }
    // The phone section is as tall as its rows, so a body taller than the card scrolls instead of
    // squeezing the section and cutting its last rows.
    if (auto* phone = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"MeetingInfo_JoinByPhone_Pannel"))) {
        // Adds up the visible direct children only. This has to come last, after FillList and the
        // more row have set their heights for the current numbers.
        int height = 0;
        for (int i = 0; i < phone->GetCount(); ++i)
            if (DuiLib::CControlUI* row = phone->GetItemAt(i); row && row->IsVisible())
                height += row->GetFixedHeight();
        phone->SetFixedHeight(height);
    }
}

// Replaces the rows of one list and sizes the panel around it: four numbers give 4 * 30 = 120.
// Which panel is resized depends on the list passed in.
void MeetingInformation::FillList(DuiLib::CListUI* list, const std::vector<std::wstring>& numbers)
{
    if (!list)
        return;
    list->RemoveAll();
    if (list == m_dialList)
        if (DuiLib::CControlUI* panel = FindSubControl(L"MeetingInfo_JoinByPhone_Dial_Panel"))
            panel->SetFixedHeight(kMeetingInformationRowHeight * static_cast<int>(numbers.size()));
    if (list == m_tollFreeList)
        if (DuiLib::CControlUI* layout = FindSubControl(L"MeetingInfo_JoinByPhone_TollFree_Label_Layout"))
            layout->SetFixedHeight(kMeetingInformationRowHeight * static_cast<int>(numbers.size()));
    for (const std::wstring& number : numbers) {
        // Once added, the row belongs to the list, which by DuiLib's default deletes it in
        // RemoveAll.
        auto* row = new DuiLib::CListLabelElementUI();
        row->SetFixedHeight(kMeetingInformationRowHeight);
        row->SetText(number);
        list->Add(row);
    }
    // The first two digits of a DuiLib colour are its alpha; 00 keeps selected and hovered rows
    // from being painted differently.
    list->SetAttribute(L"itemselectedbkcolor", L"#00FF00FF");
    list->SetAttribute(L"itemhotbkcolor", L"#00FF00FF");
    // Needed because FillNumbers hides a list that has nothing to show, and a later fill must
    // bring it back.
    list->SetVisible(true);
}

// A hidden list counts as empty, because FillNumbers can hide the dial list without removing its
// old rows.
std::vector<std::wstring> MeetingInformation::ListTexts(DuiLib::CListUI* list)
{
    std::vector<std::wstring> texts;
    if (!list || !list->IsVisible())
        return texts;
    for (int i = 0; i < list->GetCount(); ++i)
        if (DuiLib::CControlUI* row = list->GetItemAt(i))
            texts.push_back(row->GetText());
    return texts;
}

bool MeetingInformation::OnButtonClicked(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_CLICK)
        return true;
    // Done goes through SetVisible(false), so the touch scrolling, the country popup and the
    // meeting page are handled as on any other hide.
    if (msg->pSender == m_doneButton)
        SetVisible(false);
    else if (msg->pSender == m_countryButton)
        OpenCountryPicker();
    else if (msg->pSender == m_moreButton)
        OpenMoreNumbers();
    return true;
}

// Shows the countries in a popup below the flag button and applies the pick. Popup returns only
// when the choice is over, so what is needed afterwards is held in locals until the dialog is
// known to exist still.
void MeetingInformation::OpenCountryPicker()
{
    if (!m_countryPopup || !m_countryButton)
        return;
    const UINT language = QBTController::GetInstance()->GetUILanguageId();
    const int widen = language == 1049 ? 182 : (language == 1046 || language == 1031) ? 162 : 152;
    const RECT button = m_countryButton->GetPos();
    // The popup is wider than the button by widen on each side and 355 + 15 = 370 high. A button
    // from 600 to 640 with widen 152 gives 448 to 792, a width of 344.
    RECT rect{button.left - widen, button.bottom - 15, button.right + widen, button.bottom + 355};
    // The flag stands at the right edge of the card's body: the list, as wide as ever, opens to
    // its left so that it stays over the body.
    if (DuiLib::CControlUI* card = FindSubControl(L"MeetingInformation_Body_Layout")) {
        const RECT edges = card->GetPos();
        // Moves left by the overhang on the right, but no further than the card's left edge. With
        // the popup at 448 to 792 and a card from 100 to 660, the overhang is 132 and the room on
        // the left 348, so it moves to 316 to 660.
        const LONG shift =
            std::min(std::max<LONG>(0, rect.right - edges.right), std::max<LONG>(0, rect.left - edges.left));
        rect.left -= shift;
        rect.right -= shift;
    }
    std::vector<CountryCodeEntry> entries;
    for (const MeetingCallInNumber& country : m_countryList)
        entries.push_back(CountryCodeEntry{sharing::Wide(country.text0), sharing::Wide(country.text1),
                                           std::to_wstring(country.number), sharing::Wide(country.text3)});
    // The picker and this dialog's token stay with this call: the loop inside may take the
    // meeting page (and this dialog with it) away.
    std::shared_ptr<SelectCountryDialog> popup = m_countryPopup;
    std::weak_ptr<bool> alive = m_alive;
    popup->SetCountryList(std::move(entries), false);
    popup->currentEntry =
        CountryCodeEntry{sharing::Wide(m_selectedCountry.text0), sharing::Wide(m_selectedCountry.text1),
                         std::to_wstring(m_selectedCountry.number), sharing::Wide(m_selectedCountry.text3)};
    popup->popupWidth = rect.right - rect.left;
    popup->maxPopupHeight = rect.bottom - rect.top;
    const CountryCodeEntry chosen = popup->Popup(MainWindow::GetInstance()->GetHWND(), POINT{rect.left, rect.top});
    auto live = alive.lock();
    // The token is tested first, as no member may be touched if the dialog went away during the
    // popup. An empty regionId means nothing was picked, and a pick is dropped once the in-meeting
    // page is no longer current.
    if (!live || !*live || chosen.regionId.empty() ||
        !PageController::GetInstance()->IsCurrentPage(PageType::InMeeting))
        return;
    m_selectedCountry.text0 = Bsx::WideToUtf8(chosen.regionId);
    m_selectedCountry.text1 = Bsx::WideToUtf8(chosen.name);
    m_selectedCountry.text3 = Bsx::WideToUtf8(chosen.fourth);
    int64_t callingCode = 0;
    // A calling code that does not parse becomes 0, which FillNumbers takes as no choice, so it
    // turns to the meeting's own country.
    m_selectedCountry.number = Bsx::StringToInt64(chosen.callingCode, &callingCode) ? callingCode : 0;
    RememberedCountry() = m_selectedCountry;
    FillNumbers();
    (void)QBTController::GetInstance()->ReportUIEvent(2, 10, 105, Bsx::CStringT());
}

// Opens the window of left-over numbers centred on the more button. Nothing of this dialog is used
// after Popup returns, so the local reference to the window is enough and no alive token is
// needed.
void MeetingInformation::OpenMoreNumbers()
{
    if (!m_moreWindow || !m_moreButton)
        return;
    const int n = static_cast<int>(m_moreNumbers.size());
    // Grows by 50 for each number up to five and then stays at 250. Three numbers give h = 150 and
    // a window of 150 + 30 + 40 = 220 high; its width is always 330.
    const int h = n <= 5 ? 50 * n : 250;
    const RECT button = m_moreButton->GetPos();
    const int centre = (button.left + button.right) / 2;
    const RECT rect{centre - 165, button.top - h - 30, centre + 165, button.top + 40};
    std::shared_ptr<MoreCallInNumberDialog> window = m_moreWindow;
    window->SetNumbers(m_moreNumbers);
    window->width = rect.right - rect.left;
    window->height = rect.bottom - rect.top;
    window->Popup(MainWindow::GetInstance()->GetHWND(), POINT{rect.left, rect.top});
}

DuiLib::CContainerUI* MeetingInformation::GetScrollContainer()
{
    return dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"MeetingInformation_Body_Layout"));
}

// Showing measures the window before Layout, which depends on it, and resets the scroll position
// after Refresh, when the new heights are set. Hiding stops touch scrolling, closes the country
// popup and enables the meeting page again.
void MeetingInformation::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        m_windowRect = sharing::MainWindowRect();
        Layout();
        Refresh();
        // Each show starts at the top of a body taller than the card.
        if (DuiLib::CContainerUI* body = GetScrollContainer())
            body->SetScrollPos(SIZE{0, 0});
        EnableTouchScroll(true);
        if (m_title)
            m_title->SetFocus();
        return;
    }
    EnableTouchScroll(false);
    if (m_countryPopup)
        m_countryPopup->Hide();
    PageController::GetInstance()->SetMeetingPageEnabled(true);
}
