/*
 * Fills the rows of a read-only page from two sources in the app data, the SIP service info and
 * the call-out info. DoInit looks up the controls, fills them once and then registers for updates;
 * later shows and SIP notifications lead back to the same Refresh. Each refresh reads the data
 * anew, writes the labels, decides which rows are visible and only then derives the spoken names.
 * Rows are addressed by their position in the content container, so the order in the layout must
 * match the Row enum.
 */
#include "ui/pages/settings/SettingsPhonePage.h"

#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIAccessibility.h"
#include "strings/StringIds.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/settings/SettingsRoomInfoPage.h"

namespace {

// Pairs a caption control with its string resource, which is loaded only when DoInit runs.
struct NameLabel {
    const wchar_t* name;
    UINT textId;
};
constexpr NameLabel kNameLabels[] = {
    {L"Settings_Phone_Direct_Number_Name_Label", str::kDirectNumbers},
    {L"Settings_Phone_Company_Number_Name_Label", str::kCompanyNumber},
    {L"Settings_Phone_Caller_ID_Name_Label", str::kCallerID},
    {L"Settings_Phone_Local_Dialing_Name_Label", str::kLocalDialing},
    {L"Settings_Phone_Area_Code_Name_Label", str::kAreaCode},
};

// Combined with the style a number label already has, so flags set there survive. A number too
// wide for its label ends in an ellipsis.
constexpr UINT kNumberStyle = DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS;

// The texts a row shows, in order, a pause between them: what a reader on the row hears.
void AddShownTexts(DuiLib::CControlUI* control, std::wstring& spoken)
{
    // A hidden control ends the walk for its whole branch, so nothing beneath it is spoken either.
    if (!control->IsVisible())
        return;
    if (!control->GetText().empty())
        spoken = page_kit::SpokenName({spoken, std::wstring(control->GetText())});
    // Depth first, in container order: a control's own text comes before those of its children,
    // and all calls append to the same string.
    if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            AddShownTexts(container->GetItemAt(i), spoken);
}

} // namespace

// The record's field names say nothing about their content, so this mapping is the one place that
// gives them meaning. Both UpdateDirectNumbers and UpdatePbxValues read the detail through it.
PhoneSettingsTexts PhoneSettingsTextsOf(const SipServiceDetail& detail)
{
    PhoneSettingsTexts texts;
    texts.directNumbers = detail.list0;
    texts.companyNumber = detail.text1;
    texts.extension = detail.text2;
    texts.localDialingPrefix = detail.text3;
    texts.localDialing = detail.text4;
    texts.areaCode = detail.text5;
    return texts;
}

std::wstring FormatExtensionText(const std::wstring& text)
{
    // The empty test must come first, because front() on an empty string is undefined. For
    // example, "801" becomes "#801", while "#801" stays as it is.
    if (text.empty() || text.front() == L'#')
        return text;
    return L"#" + text;
}

std::wstring FormatLocalDialingText(const PhoneSettingsTexts& texts)
{
    const std::wstring dialing = Bsx::Utf8ToWide(texts.localDialing);
    // Prefix "1" with dialing text "5550" gives "(1) 5550". The result is empty only when both
    // parts are, and UpdatePbxValues hides the row on that.
    if (texts.localDialingPrefix.empty())
        return dialing;
    return L"(" + Bsx::Utf8ToWide(texts.localDialingPrefix) + L") " + dialing;
}

// Only builds the layout. The control pointers stay null until DoInit, and the update methods
// return or skip their work while they are.
SettingsPhonePage::SettingsPhonePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
{
    page_kit::BuildLayout(this, kLayoutId, callback, paintManager);
}

SettingsPhonePage::~SettingsPhonePage() {}

void SettingsPhonePage::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::SipServiceUpdated, this);
}

void SettingsPhonePage::DoInit()
{
    for (const NameLabel& label : kNameLabels)
        if (DuiLib::CControlUI* control = FindSubControl(label.name))
            control->SetText(QBTAppUtils::LoadStringFromRes(label.textId));
    // Blanks the label so that no text from the layout shows before real data arrives. It returns
    // null when the control is missing or is not a label.
    auto value = [this](const wchar_t* name) {
        auto* label = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(name));
        if (label)
            label->SetText(L"");
        return label;
    };
    m_companyValue = value(L"Settings_Phone_Company_Number_Value_Label");
    m_callerIdValue = value(L"Settings_Phone_Caller_ID_Value_Label");
    m_localDialingValue = value(L"Settings_Phone_Local_Dialing_Value_Label");
    m_areaCodeValue = value(L"Settings_Phone_Area_Code_Value_Label");
    m_content = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"Settings_Phone_Content_Layout"));
    m_directNumbers = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"Settings_Phone_Direct_Number_Layout"));
    if (m_directNumbers)
        m_directNumbers->RemoveAll();
    if (m_content) {
        ApplySettingsContentWidth(m_content);
        for (int i = 0; i < m_content->GetCount(); ++i)
            (void)m_content->AttachControl(m_content->GetItemAt(i));
    }
    // Needs the pointers found above. Filling the page here means the first values do not wait for
    // a notification.
    Refresh();
    RegisterNotifications();
}

void SettingsPhonePage::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible)
        return;
    // Has to run before the search below, which picks a row by the visibility that this refresh
    // sets.
    Refresh();
    // Position 0 is not in the Row enum, so the search starts at 1. The first visible row takes
    // the focus, and the rest are left alone.
    if (m_content && m_content->GetCount() > 1)
        for (int i = 1; i < m_content->GetCount(); ++i)
            if (DuiLib::CControlUI* row = m_content->GetItemAt(i); row && row->IsVisible()) {
                // Spoken by its caption and numbers, not as a nameless panel.
                std::wstring spoken;
                AddShownTexts(row, spoken);
                // Replaces, for this one row, the name Refresh has just given it.
                row->SetAccessibleName(spoken);
                row->GetAccProxyObject()->SetRole(DuiLib::AccRole::Text);
                row->SetFocus();
                break;
            }
}

void SettingsPhonePage::OnNotification(QBTNotificationId id, int, int)
{
    if (id != QBTNotificationId::SipServiceUpdated)
        return;
    Refresh();
}

void SettingsPhonePage::Refresh()
{
    // The three updates settle texts and visibility first; the names below are built from what is
    // then shown, so they must come last.
    UpdateDirectNumbers();
    UpdatePbxValues();
    UpdateCallerId();
    // A row that takes the focus is spoken by what it shows: its name and its value.
    for (int i = 1; m_content && i < m_content->GetCount(); ++i)
        if (DuiLib::CControlUI* row = m_content->GetItemAt(i))
            row->SetAccessibleName(DuiLib::TextsShownIn(row));
}

DuiLib::CControlUI* SettingsPhonePage::GetRow(int position) const
{
    // Null when the content layout was not found; ShowRow and the other callers in this file test
    // for that.
    return m_content ? m_content->GetItemAt(position) : nullptr;
}

void SettingsPhonePage::ShowRow(int position, bool show)
{
    if (DuiLib::CControlUI* row = GetRow(position))
        row->SetVisible(show);
}

void SettingsPhonePage::UpdateDirectNumbers()
{
    if (!m_content || !m_directNumbers)
        return;
    const SipServiceInfo service = QBTAppData::GetInstance()->GetSipServiceInfo();
    // With call-out disabled the list is empty, which removes the old labels and hides the row
    // through the same path as a service without numbers.
    const std::vector<std::string> numbers =
        service.callOutEnabled ? PhoneSettingsTextsOf(service.callOutDetail).directNumbers : std::vector<std::string>{};
    // The list is rebuilt from nothing on each refresh, so numbers that were dropped or reordered
    // need no comparison.
    m_directNumbers->RemoveAll();
    for (const std::string& number : numbers) {
        auto* label = new DuiLib::CLabelUI();
        label->SetText(Bsx::Utf8ToWide(number));
        label->SetFixedHeight(kNumberHeight);
        label->SetTextColor(kNumberColor);
        label->SetTextPadding(RECT{10, 0, 10, 0});
        label->SetTextStyle(label->GetTextStyle() | kNumberStyle);
        label->SetFont(kNumberFont);
        m_directNumbers->Add(label);
    }
    DuiLib::CControlUI* row = GetRow(RowDirectNumbers);
    if (row)
        row->SetVisible(!numbers.empty());
    auto* holder = dynamic_cast<DuiLib::CContainerUI*>(m_directNumbers->GetParent());
    if (numbers.size() == 1) {
        // A single number sits in the middle of its row.
        m_directNumbers->AddAt(new DuiLib::CControlUI(), 0);
        m_directNumbers->Add(new DuiLib::CControlUI());
        if (holder)
            holder->SetAlign(1);
    } else if (holder) {
        // The fillers of a single number disappear with the next RemoveAll, but the alignment
        // stays on the holder, so it must be reset for any other count.
        holder->SetAlign(0);
    }
    // Up to two numbers fit the standard height, as 2 * 40 + 1 is 81. Three numbers need 3 * 40 +
    // 1, which is 121.
    if (row)
        row->SetFixedHeight(numbers.size() > 2 ? static_cast<int>(numbers.size()) * kNumberHeight + 1 : kRowHeight);
}

void SettingsPhonePage::UpdatePbxValues()
{
    const SipServiceInfo service = QBTAppData::GetInstance()->GetSipServiceInfo();
    // Hides the three rows that depend on call-out and leaves their old texts in place. The caller
    // ID row is not touched, since UpdateCallerId decides it from its own source.
    if (!service.callOutEnabled) {
        ShowRow(RowCompanyNumber, false);
        ShowRow(RowLocalDialing, false);
        ShowRow(RowAreaCode, false);
        return;
    }
    const PhoneSettingsTexts texts = PhoneSettingsTextsOf(service.callOutDetail);
    if (m_companyValue) {
        // Company number "5550" with extension "12" reads "5550 #12". This row shows whenever
        // call-out is enabled, whereas the two below also need a text.
        m_companyValue->SetText(Bsx::Utf8ToWide(texts.companyNumber) + L" " +
                                FormatExtensionText(Bsx::Utf8ToWide(texts.extension)));
        ShowRow(RowCompanyNumber, true);
    }
    if (m_localDialingValue) {
        const std::wstring dialing = FormatLocalDialingText(texts);
        m_localDialingValue->SetText(dialing);
        ShowRow(RowLocalDialing, !dialing.empty());
    }
    if (m_areaCodeValue) {
        m_areaCodeValue->SetText(Bsx::Utf8ToWide(texts.areaCode));
        ShowRow(RowAreaCode, !texts.areaCode.empty());
    }
}

void SettingsPhonePage::UpdateCallerId()
{
    if (!m_callerIdValue)
        return;
    std::string number;
    std::string callerId;
    // A false result hides the row and leaves the label as it was. On success an empty caller ID
    // hides it too.
    if (!QBTAppData::GetInstance()->GetCallOutInfo(number, callerId)) {
        ShowRow(RowCallerId, false);
        return;
    }
    m_callerIdValue->SetText(Bsx::Utf8ToWide(callerId));
    ShowRow(RowCallerId, !callerId.empty());
}
