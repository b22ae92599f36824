#pragma once

// The page a standalone controller shows while no room is paired (page type 28): six cells filled
// by typed letters; the sixth letter sends the code, and the service's answer (notification PairingCodeResult)
// either clears the page or says why the code was refused. Rebuilt on every show, so nothing of
// its state outlives a return to it.

#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "ui/framework/MainWindowEventBase.h"

// The key rules on their own: what one character does to the code typed so far.
struct PairingKeyOutcome {
    bool ignored = true;      // nothing changed and nothing is redrawn
    bool hideMessage = false; // the wrong-code line and the retry button go away
};
[[nodiscard]] PairingKeyOutcome ApplyPairingKey(std::wstring& code, bool pending, wchar_t character);

class PairingCode : public DuiLib::CContainerUI, public INotifcationHandler, public MainWindowEventBase {
public:
    static constexpr unsigned int kLayoutId = 197;
    static constexpr size_t kCodeLength = 6;

    PairingCode(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* owner);
    ~PairingCode() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;
    void OnMainWindowChar(WPARAM character) override;

    [[nodiscard]] const std::wstring& GetCode() const { return m_code; }
    [[nodiscard]] bool IsPending() const { return m_pending; }

private:
    bool OnClick(DuiLib::TNotifyUI* msg);
    void myQueryWithParingCodeResult(int result);
    void SetCodeToCells();
    void ClearCells();
    // Names the code area by its question and the letters typed so far.
    void NameCodeArea();
    void ShowWrongCode(unsigned int stringId);
    void HideWrongCode();
    void SendCode();
    // Whether the keyboard's focus is on a control other than the code area (a button, the line
    // of a refused code).
    [[nodiscard]] bool FocusIsOnAnotherControl() const;

    Bsx::CStringT m_className{L"PairingCode"};
    std::vector<DuiLib::CLabelUI*> m_cells;
    DuiLib::CLabelUI* m_wrongCode = nullptr;
    DuiLib::CButtonUI* m_signIn = nullptr;
    DuiLib::CControlUI* m_info = nullptr;
    DuiLib::CButtonUI* m_retry = nullptr;
    DuiLib::CControlUI* m_showKeyboard = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    std::wstring m_code;
    bool m_pending = false;
    bool m_listening = false;
};
