#pragma once

// The phone page: a dial pad with its number display, the call-out country, the call and recall
// buttons, the status panel of the room's phone service and, on a cloud PBX, a contacts tab. It
// serves as the main page's phone tab, as page type 22 (opened from the sharing page) and as the
// invite page's phone tab during a meeting. The route a call takes (PBX, SIP or a meeting's
// phone call-out) is worked out from the room's state each time it is needed.
//
// Its members are split by family: Phone.cpp (page, routes, call-out, status panel, recall),
// PhoneDialPad.cpp (keys, number display, formatter), PhoneCountry.cpp (call-out country),
// PhoneContacts.cpp (contacts tab and its rows).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTAppData.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "services/contacts/QBTContactList.h"
#include "ui/framework/LongPressEventHelper.h"
#include "ui/framework/MainWindowEventBase.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/home/SelectCountryDialog.h"

class QBTRecentHistoryListView;
class IHistoryPopupSurface;
namespace phonenumber {
struct FormatterModule;
}

class Phone : public DuiLib::CContainerUI,
              public DuiLib::IDialogBuilderCallback,
              public INotifcationHandler,
              public DuiLib::IListCallbackUI,
              public ILongPressEventSink,
              public MainWindowEventBase {
public:
    enum class Route {
        Pbx,
        Sip,
        Pstn
    };

    static constexpr PageType kPageType = PageType::Phone;
    static constexpr int kLayoutId = 168;
    static constexpr int kRowLayoutId = 185;
    static constexpr int kFormatterBufferSize = 1024;
    static constexpr int kMaxDisplayWidth = 340;
    static constexpr int kTipSeconds = 3;

    Phone(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~Phone() override;

    // Binds the formatter once per process (start-up) and forgets it (shutdown).
    static void QBTPhoneNumberInit();
    static void QBTPhoneNumberUnInit();
    [[nodiscard]] static bool IsFormatterBound();

    // Set by the page controller before the page is initialised (opened over the sharing page).
    void SetSharingPageMode(bool on) { m_sharingPageMode = on; }

    // ----- UI library overrides
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    DuiLib::CControlUI* CreateControl(const wchar_t* className) override;
    std::wstring GetItemText(DuiLib::CControlUI* control, int index, int subItem) override;

    // ----- Notifications
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // ----- Routes and availability
    [[nodiscard]] Route GetRoute() const;
    // The call-out history type of the current route: 1 phone, 2 SIP, 3 cloud PBX.
    [[nodiscard]] int GetCallType() const;
    [[nodiscard]] bool CanUseKeypad() const;
    [[nodiscard]] Bsx::CStringT GetUnavailableText() const;
    [[nodiscard]] bool HasCallOutCountries() const;

    // Places a call to the number over the current route.
    void CallOut(const Bsx::CStringT& number);

    // ----- Dial pad and number display
    void AppendKey(const Bsx::CStringT& key);
    void RefreshNumberDisplay(const Bsx::CStringT& text, bool asYouType);
    [[nodiscard]] static Bsx::CStringT FormatUsNumber(const Bsx::CStringT& number);
    // (full text to dial, national text to show) from the formatter, or the number twice.
    [[nodiscard]] std::pair<Bsx::CStringT, Bsx::CStringT> FormatWithFormatter(const Bsx::CStringT& text,
                                                                              bool asYouType);
    // 39, 35, 31 or 27: the largest number font whose measured width fits the display.
    [[nodiscard]] int PickNumberFont(const Bsx::CStringT& text) const;
    [[nodiscard]] Bsx::CStringT TrimNumberToFit(const Bsx::CStringT& text) const;

    // ----- Country
    [[nodiscard]] std::vector<Bsx::CStringT> BuildCountryCandidates() const;
    void InitCountry();
    void SyncCountryFromList();
    void ApplyCountry();
    // The country button's picture for a region id: a well-formed attribute string; an id that is
    // not two letters shows the globe.
    [[nodiscard]] static Bsx::CStringT CountryImageAttribute(const Bsx::CStringT& regionId);

    // ----- State the tests and the owner read
    [[nodiscard]] const Bsx::CStringT& GetNumber() const { return m_number; }
    [[nodiscard]] const StringTriple& GetCountry() const { return m_country; }
    [[nodiscard]] const std::vector<PhoneContactEntry>& GetContactRows() const { return m_contactRows; }
    [[nodiscard]] SelectCountryDialog* GetCountryDialog() const { return m_countryDialog.get(); }
    [[nodiscard]] QBTRecentHistoryListView* GetHistoryPopup() const { return m_historyPopup.get(); }

    // Tests: where the history pop-up shows (the main window's top layer by default).
    static void SetHistorySurfaceFactoryForTesting(std::function<std::unique_ptr<IHistoryPopupSurface>()> factory);

private:
    // Phone.cpp
    void OnReturnClick();
    void OnCallClick();
    void OnRecallClick();
    void PstnCallOut(const Bsx::CStringT& number);
    void ShowCallOutFailedTip();
    void ShowTip(const Bsx::CStringT& text);
    void RefreshServicePanel();
    void FillPbxPanel();
    void FillSipPanel();
    void UpdateRecallButton();
    void ShowCallHistory();
    void RefillCallHistory();
    [[nodiscard]] POINT HistoryAnchor() const;
    void ReturnToSharingPage();
    void OnAccountInfoUpdated();
    void OnWebSettingsChanged();
    void OnWebSettingItemChanged(int which, int state);
    [[nodiscard]] bool HidesPbxTabBar() const;
    void OnShown();
    void OnHidden();
    template <class T>
    T* Find(const wchar_t* name)
    {
        return page_kit::Find<T>(this, name);
    }

    // PhoneDialPad.cpp
    void BindKeys();
    void OnKeypadClick(DuiLib::CControlUI* key);
    void OnBackspaceClick();
    bool OnBackspaceEvent(DuiLib::TEventUI* event);
    // The zero key's taps, its long press ("+") and Enter, through its long-press helper.
    void OnShortPress(DuiLib::CControlUI* control) override;
    void OnLongPress(DuiLib::CControlUI* control) override;
    void OnEnterKey(DuiLib::CControlUI* control) override;
    // A character typed on a keyboard while the dial pad shows: digits, "*", "#" and "+" as its
    // keys, Backspace as its delete.
    void OnMainWindowChar(WPARAM character) override;
    void SetZeroKeyFace(bool pbx);
    [[nodiscard]] int MeasureNumberWidth(const Bsx::CStringT& text, int font) const;

    // PhoneCountry.cpp
    void OnCountryClick();
    void ShowCountryDialog();
    void StoreCountryChoice();

    // PhoneContacts.cpp
    void SetUpContactsTab();
    void OnTabSelectChanged(DuiLib::COptionUI* option);
    void OnSearchTextChanged();
    bool OnSearchEditEvent(DuiLib::TEventUI* event);
    void OnSearchCancelClick();
    void OnSearchClearClick();
    bool OnContactListEvent(DuiLib::TEventUI* event);
    void OnContactItemClick(DuiLib::CControlUI* row);
    void ReloadContacts();
    void ApplySearch();
    void SetSearchKeyboard(bool show);
    void OnContactsChanged(int a);
    void UpdateContactListShade(bool focused);
    void OnKeyboardChanged();
    void ShowDialPadTab();

    DuiLib::CPaintManagerUI* m_paintManager{nullptr};
    Bsx::CStringT m_number;
    std::unique_ptr<char[]> m_formatterBuffer;
    StringTriple m_country;
    bool m_inMeetingMode{false};
    bool m_sharingPageMode{false};
    bool m_loadingMore{false};
    int m_scrollStart{0};
    LongPressEventHelper m_zeroKeyPress;
    std::vector<PhoneContactEntry> m_contactRows;
    std::unique_ptr<DuiLib::CDialogBuilder> m_rowBuilder;
    std::unique_ptr<SelectCountryDialog> m_countryDialog;
    std::unique_ptr<QBTRecentHistoryListView> m_historyPopup;

    DuiLib::CControlUI* m_sharingHead{nullptr};
    DuiLib::CButtonUI* m_returnButton{nullptr};
    DuiLib::CLabelUI* m_sharingLabel{nullptr};
    DuiLib::CControlUI* m_pbxTitle{nullptr};
    DuiLib::CControlUI* m_padding{nullptr};
    DuiLib::CTabLayoutUI* m_mainTab{nullptr};
    DuiLib::COptionUI* m_keypadOption{nullptr};
    DuiLib::COptionUI* m_contactOption{nullptr};
    DuiLib::CEditUI* m_searchEdit{nullptr};
    DuiLib::CButtonUI* m_searchCancel{nullptr};
    DuiLib::CButtonUI* m_searchClear{nullptr};
    DuiLib::CListUI* m_contactList{nullptr};
    DuiLib::CLabelUI* m_numberLabel{nullptr};
    DuiLib::CButtonUI* m_countryButton{nullptr};
    DuiLib::CButtonUI* m_zeroKey{nullptr};
    DuiLib::CButtonUI* m_backspace{nullptr};
    DuiLib::CButtonUI* m_recall{nullptr};
    DuiLib::CControlUI* m_recallSpacer{nullptr};
    DuiLib::CButtonUI* m_call{nullptr};
    DuiLib::CControlUI* m_roomPanel{nullptr};
    DuiLib::CTabLayoutUI* m_roomTab{nullptr};
    DuiLib::CLabelUI* m_roomDisplay{nullptr};
    DuiLib::CLabelUI* m_roomNumber{nullptr};
    DuiLib::CLabelUI* m_extNumber{nullptr};
    DuiLib::CLabelUI* m_directNumber{nullptr};
    DuiLib::CLabelUI* m_regFailed{nullptr};
};

// The country the process-wide formatter was last reset for (narrow region id and calling code),
// so a number formatted for display alone can hand the formatter back to the pages.
struct PhoneFormatterCountry {
    std::string region;
    std::string callingCode;
};
PhoneFormatterCountry& LastFormatterCountry();
