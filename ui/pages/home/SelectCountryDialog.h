#pragma once

// The country picker: a small pop-up list of countries (flag, name and, when asked, calling code)
// that returns the one the user picks. The phone page keeps one and opens it as often as needed;
// the rows are built at each opening and dropped at each closing, the records stay. While open,
// the picker runs its own message loop, so Popup returns only when it has closed.
//
// It shows in the main window's top layer (the program's pop-ups live in its one window) and
// closes on a pick, a press outside it, Esc, Enter, a cancel-mode message or the program's quit.

#include <functional>
#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"
#include "ui/pages/home/TopLayerPopup.h"
#include "win/WinTypes.h"

// Region id, country name, calling code ("+" and digits), a fourth text carried along.
struct CountryCodeEntry {
    std::wstring regionId;
    std::wstring name;
    std::wstring callingCode;
    std::wstring fourth;
};

// One row of the picker (layout 143): flag, name and calling code; a tap selects it.
class CCountryCodeItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr int kLayoutId = 143;
    static constexpr int kRowHeight = 50;

    CCountryCodeItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    void DoInit() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    bool Select(bool select = true, bool sendNotify = true) override;
    std::wstring GetAccDisplayName() override;

    void SetCountry(const std::wstring& regionId, const std::wstring& name, const std::wstring& callingCode);
    [[nodiscard]] int GetContentWidth() const;
    [[nodiscard]] DuiLib::CLabelUI* GetNameLabel() const { return m_name; }
    // "res='<id>.png' ...": the id trimmed, without blanks and in small letters; an id that keeps
    // anything but letters shows the globe.
    [[nodiscard]] static std::wstring FlagImageAttribute(const std::wstring& regionId);

private:
    DuiLib::CControlUI* m_validPart{nullptr};
    DuiLib::CControlUI* m_flag{nullptr};
    DuiLib::CLabelUI* m_name{nullptr};
    DuiLib::CLabelUI* m_code{nullptr};
    POINT m_down{0, 0};
    bool m_left{false};
    bool m_pressed{false};
};

class SelectCountryDialog : public DuiLib::INotifyUI {
public:
    static constexpr int kLayoutId = 142;

    SelectCountryDialog() = default;
    ~SelectCountryDialog() override;
    SelectCountryDialog(const SelectCountryDialog&) = delete;
    SelectCountryDialog& operator=(const SelectCountryDialog&) = delete;

    // Copies the records and sorts them by name, ignoring case; equal names keep their order.
    void SetCountryList(std::vector<CountryCodeEntry> records, bool showCallingCodes);
    [[nodiscard]] static bool CompareByName(const CountryCodeEntry& a, const CountryCodeEntry& b);

    // Set by the caller before each opening.
    CountryCodeEntry currentEntry;
    int popupWidth{0};
    int maxPopupHeight{0};
    int extra{0};

    // Shows the picker at the point (pixels) and returns the record chosen (empty texts when
    // nothing was chosen).
    CountryCodeEntry Popup(HWND parent, POINT point);
    // Closes it from outside (the owner page is hidden).
    void Hide();
    [[nodiscard]] bool IsOpen() const { return m_popup.IsCreated(); }

    [[nodiscard]] const std::vector<CountryCodeEntry>& GetRecords() const { return m_records; }
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_popup.GetList(); }
    [[nodiscard]] int GetPopupHeight() const { return m_popupHeight; }
    // Where the last opening put the picker's top-left corner (pixels).
    [[nodiscard]] POINT GetPopupOrigin() const { return m_origin; }
    [[nodiscard]] int GetCurrentRow() const { return m_currentRow; }
    // Taken by a list notification; also what the tests use to pick or dismiss.
    void ChooseRow(int index, bool close);
    void Dismiss();

    void Notify(DuiLib::TNotifyUI& msg) override;

    // Tests: runs instead of the nested message loop while the picker is open.
    static void SetLoopForTesting(std::function<void(SelectCountryDialog&)> loop);
    // A message the picker's loop took from the queue: true when the picker used it (it closes
    // on Esc, Enter, a press outside it, a cancel-mode message and the main window's loss of the
    // focus; only Enter and a tap choose). The tests' loop feeds it too.
    bool FilterMessage(const MSG& msg);

private:
    void FillList();
    // Closes with nothing chosen, whatever was highlighted.
    void Cancel();

    std::vector<CountryCodeEntry> m_records;
    bool m_showCallingCodes{false};
    CountryCodeEntry m_result;
    int m_popupHeight{0};
    POINT m_origin{0, 0};
    int m_currentRow{-1};
    TopLayerPopup m_popup{kLayoutId, L"countrylist", "SelectCountryDialog"};
};
