#pragma once

// The main page's join tab: a meeting number (begins with a digit, 9 to 11 digits) or a personal
// link name (begins with a letter) typed on the dial pad or a keyboard, shown formatted, joined
// through the controller. Recently joined meetings come from a pop-up beside the number.

#include <memory>
#include <string>
#include <vector>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/MainWindowEventBase.h"

class QBTRecentHistoryListView;

// The input rules on their own.
namespace joinrules {
constexpr size_t kMaxText = 40;
constexpr size_t kMaxNumber = 11;
struct ButtonStates {
    bool join = false;
    bool del = false;
    bool dialKeys = true;
};
[[nodiscard]] bool BeginsWithDigit(const std::wstring& text);
[[nodiscard]] bool CanAppendDialKey(const std::wstring& text);
// A typed character other than Backspace and Enter; true when the text changed.
bool AppendTypedCharacter(std::wstring& text, wchar_t character);
[[nodiscard]] bool IsValidJoinText(const std::wstring& text);
[[nodiscard]] ButtonStates ComputeButtonStates(const std::wstring& text);
// A number with its dashes (3-3-4, 3-1, 3-4-4); other texts unchanged.
[[nodiscard]] std::wstring FormatMeetingNumber(const std::wstring& text);
} // namespace joinrules

class JoinMeeting : public DuiLib::CContainerUI,
                    public MainWindowEventBase,
                    public INotifcationHandler,
                    public DuiLib::IDialogBuilderCallback {
public:
    static constexpr unsigned int kLayoutId = 107;
    static constexpr int kLabelFitWidth = 280;
    static constexpr int kPopupExtraWidth = 326;
    static constexpr int kPopupHeightLimit = 429;
    static constexpr int kPopupOffsetX = 125;
    // The joining dialog closes by itself when no answer comes.
    static constexpr int kJoinWaitSeconds = 60;

    JoinMeeting(DuiLib::IDialogBuilderCallback* owner, DuiLib::CPaintManagerUI* paintManager);
    ~JoinMeeting() override;

    DuiLib::CControlUI* CreateControl(const wchar_t*) override { return nullptr; }
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnMainWindowChar(WPARAM character) override;

    [[nodiscard]] const std::wstring& GetJoinText() const { return m_joinText; }
    [[nodiscard]] bool IsJoinEnabled() const { return m_joinEnabled; }
    [[nodiscard]] QBTRecentHistoryListView* GetHistoryPopup() const { return m_historyPopup.get(); }

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    bool OnShowKeyboardEvent(DuiLib::TEventUI* event);
    void AppendDialKey(const std::wstring& digit);
    void DeleteLast();
    void DoJoin();
    void UpdateMeetingNumber();
    void UpdateMeetingNumberLabel();
    // The number line's accessible name: the text, or what the line takes while it is empty.
    [[nodiscard]] static std::wstring NumberLineName(const std::wstring& text);
    void UpdateButtons();
    void UpdateJoinHistoryButton();
    void ShowJoinHistory();
    void SetJoinEnabled(bool enabled);
    void SetDeleteEnabled(bool enabled);
    void StoreText();
    void ShowDialPad(bool show);
    [[nodiscard]] size_t CountFittingCharacters(const std::wstring& text) const;
    [[nodiscard]] int MeasureLabelWidth(const std::wstring& text) const;

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    std::wstring m_joinText;
    bool m_joinEnabled = false;
    bool m_deleteEnabled = false;
    std::unique_ptr<QBTRecentHistoryListView> m_historyPopup;
    std::vector<DuiLib::CButtonUI*> m_dialKeys;
    DuiLib::CButtonUI* m_delete = nullptr;
    DuiLib::CControlUI* m_deleteLabel = nullptr;
    DuiLib::CButtonUI* m_join = nullptr;
    DuiLib::CControlUI* m_joinLabel = nullptr;
    DuiLib::CLabelUI* m_number = nullptr;
    DuiLib::CControlUI* m_placeHolder = nullptr;
    DuiLib::CButtonUI* m_history = nullptr;
    DuiLib::CControlUI* m_keyboardText = nullptr;
    DuiLib::CControlUI* m_keyboardImage = nullptr;
    DuiLib::CControlUI* m_dialPad = nullptr;
    DuiLib::CControlUI* m_center = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
};
