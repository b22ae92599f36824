#pragma once

// Meeting information, hosted by the in-meeting page: how to join the running meeting from a
// computer (address, number, passcode) and by phone (a country's dial-in and toll-free numbers and
// the ids to type), with a country picker and a window of the numbers that do not fit. It reads the
// store at each show. The pickers run their own loops: they stay alive until their loop has
// returned, and the dialog acts on a pick only when it still exists itself.

#include <memory>
#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"
#include "ui/framework/IPageScrollable.h"
#include "ui/pages/meeting/IHostedMeetingDialog.h"

class SelectCountryDialog;
class MoreCallInNumberDialog;

class MeetingInformation : public DuiLib::CContainerUI,
                           public DuiLib::IDialogBuilderCallback,
                           public IHostedMeetingDialog,
                           public IPageScrollable {
public:
    static constexpr unsigned int kLayoutId = 120;
    static constexpr int kTouchId = 7;

    MeetingInformation();
    ~MeetingInformation() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);

    void Refresh();
    void Layout();
    void OpenCountryPicker();
    void OpenMoreNumbers();

    [[nodiscard]] const MeetingCallInNumber& GetSelectedCountry() const { return m_selectedCountry; }
    [[nodiscard]] const std::vector<MeetingCallInNumber>& GetCountryList() const { return m_countryList; }
    [[nodiscard]] const std::vector<std::wstring>& GetMoreNumbers() const { return m_moreNumbers; }
    [[nodiscard]] std::vector<std::wstring> GetDialNumbers() const { return ListTexts(m_dialList); }
    [[nodiscard]] std::vector<std::wstring> GetTollFreeNumbers() const { return ListTexts(m_tollFreeList); }
    [[nodiscard]] std::wstring GetFlagImage() const;
    [[nodiscard]] int GetDialogWidth() const { return m_width; }
    // The flag picture attribute of a country code: letters only, else the globe.
    [[nodiscard]] static std::wstring FlagAttribute(const std::string& countryCode);

protected:
    // A finger drags the body, which is taller than the card with many numbers or a passcode.
    DuiLib::CContainerUI* GetScrollContainer() override;
    int GetTouchId() override { return kTouchId; }

private:
    void FillComputerSection();
    void BuildCountryList();
    void FillNumbers();
    void SetFlag(const std::string& code);
    void FillList(DuiLib::CListUI* list, const std::vector<std::wstring>& numbers);
    [[nodiscard]] static std::vector<std::wstring> ListTexts(DuiLib::CListUI* list);

    double m_heightFactor = 0.855;
    double m_widthFactor = 0.547;
    double m_captionFactor = 0.4;
    RECT m_windowRect{0, 0, 0, 0};
    int m_width = 0;
    std::shared_ptr<SelectCountryDialog> m_countryPopup;
    std::shared_ptr<MoreCallInNumberDialog> m_moreWindow;
    MeetingInfo m_meeting;
    std::vector<MeetingCallInNumber> m_countryList;
    MeetingCallInNumber m_selectedCountry;
    std::vector<std::wstring> m_moreNumbers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    DuiLib::CControlUI* m_title = nullptr;
    DuiLib::CButtonUI* m_countryButton = nullptr;
    DuiLib::CButtonUI* m_moreButton = nullptr;
    DuiLib::CControlUI* m_doneButton = nullptr;
    DuiLib::CListUI* m_dialList = nullptr;
    DuiLib::CListUI* m_tollFreeList = nullptr;
};
