#pragma once

// The last set-up step (page type 34): the room's passcode on a numeric key pad, up to 16 digits,
// shown to the person setting it (it is never logged). Done sends it; the controller finishes the
// set-up when the service accepts it, a refusal shows a tip and the page stays.

#include <string>

#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"

// The key pad's width on a window of this width: the smaller of width - 229 and 500.
[[nodiscard]] int PasscodeKeyPadWidth(int windowWidth);

class SetPasscode : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    static constexpr unsigned int kLayoutId = 206;
    static constexpr size_t kMaxDigits = 16;

    SetPasscode(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~SetPasscode() override;

    void DoInit() override;
    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void OnDialPadKey(const std::wstring& key);
    void myUpdateRoomResult(int result);

    [[nodiscard]] const std::wstring& GetPasscode() const { return m_passcode; }

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    void SignOut();
    void ShowPasscode();

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CControlUI* m_backArea = nullptr;
    DuiLib::CLabelUI* m_backLabel = nullptr;
    DuiLib::CButtonUI* m_signOut = nullptr;
    DuiLib::CLabelUI* m_passcodeLabel = nullptr;
    DuiLib::CControlUI* m_digits[10] = {};
    DuiLib::CControlUI* m_delete = nullptr;
    DuiLib::CLabelUI* m_deleteLabel = nullptr;
    DuiLib::CControlUI* m_done = nullptr;
    DuiLib::CLabelUI* m_doneLabel = nullptr;
    DuiLib::CControlUI* m_keyPad = nullptr;
    std::wstring m_passcode;
    int m_windowWidth = 0;
};
