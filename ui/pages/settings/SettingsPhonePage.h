#pragma once

// The phone settings page: the room's PBX data from its SIP service, read-only (direct numbers,
// company number with the room's extension, caller ID, local dialing, area code). It refreshes
// when shown and on every change of the SIP service, also while hidden.

#include <string>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "qbt_sdk/QBTRecords.h"

// The PBX texts of the SIP-service detail as this page reads them.
struct PhoneSettingsTexts {
    std::vector<std::string> directNumbers;
    std::string companyNumber;
    std::string extension;
    std::string localDialingPrefix;
    std::string localDialing;
    std::string areaCode;
};
// The detail record's fields in the order the room's SIP service fills them.
[[nodiscard]] PhoneSettingsTexts PhoneSettingsTextsOf(const SipServiceDetail& detail);

// "#" put in front, unless the text is empty or begins with "#" already.
[[nodiscard]] std::wstring FormatExtensionText(const std::wstring& text);
// The local-dialing text, after "(prefix) " when there is a prefix.
[[nodiscard]] std::wstring FormatLocalDialingText(const PhoneSettingsTexts& texts);

class SettingsPhonePage : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr UINT kLayoutId = 134;
    static constexpr int kNumberHeight = 40;
    static constexpr int kRowHeight = 81;
    static constexpr DWORD kNumberColor = 0xFF868686;
    static constexpr int kNumberFont = 14;

    enum Row {
        RowDirectNumbers = 1,
        RowCompanyNumber = 2,
        RowCallerId = 3,
        RowLocalDialing = 4,
        RowAreaCode = 5
    };

    SettingsPhonePage(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~SettingsPhonePage() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void UpdateDirectNumbers();
    void UpdatePbxValues();
    void UpdateCallerId();
    [[nodiscard]] DuiLib::CControlUI* GetRow(int position) const;

private:
    // The rows' values from the room, and the names they are spoken by.
    void Refresh();
    void ShowRow(int position, bool show);

    DuiLib::CContainerUI* m_content = nullptr;
    DuiLib::CContainerUI* m_directNumbers = nullptr;
    DuiLib::CLabelUI* m_companyValue = nullptr;
    DuiLib::CLabelUI* m_callerIdValue = nullptr;
    DuiLib::CLabelUI* m_localDialingValue = nullptr;
    DuiLib::CLabelUI* m_areaCodeValue = nullptr;
};
