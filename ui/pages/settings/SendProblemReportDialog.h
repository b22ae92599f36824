#pragma once

// The problem report window (dialog type 27): a small mail form over the main window with a
// recipient, a subject and a text prepared with lines about the room and its sign-in. Send hands
// the report to the room SDK and hides the form; the answer (notification ProblemReportResult) closes it with a
// tip. A report that cannot go (no service, a refusal, no answer in time) shows the failure tip
// and brings the form back with what the user typed, so nothing is lost.

#include <string>

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/QBTWindowBase.h"

class SendProblemReportDialog : public QBTWindowBase, public INotifcationHandler, public Bsx::CTimerProc {
public:
    static constexpr UINT kLayoutId = 152;
    // Posted to itself after every key so that the Send button follows the edit's new text.
    static constexpr UINT kMsgUpdateSendButton = 1124;
    // How long the service may take to answer a report before it counts as failed.
    static constexpr uint32_t kAnswerTimeoutMs = 30000;
    // The tips' time; the form comes back once the failure tip is gone.
    static constexpr int kTipSeconds = 3;

    SendProblemReportDialog();
    ~SendProblemReportDialog() override;
    // The one the dialog factory keeps, null before the first opening.
    [[nodiscard]] static SendProblemReportDialog* Current();

    [[nodiscard]] const wchar_t* GetWindowClassName() const override { return L"QBT_SendProblemReport_Dialog"; }
    [[nodiscard]] UINT GetSkinResourceId() const { return kLayoutId; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnDialogCancel() override { Close(); }

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // Closes the window through the dialog factory.
    void Close();
    void SendReport();
    void UpdateSendButton();
    void OnSendResult(int a);

    // ----- The form's rules, also used by the tests
    // "Problem Report for Vexa Dozov - yyyy/mm/dd".
    [[nodiscard]] static std::wstring FormatSubject(int year, int month, int day);
    // One at sign, not first or last, and a first "." after it that neither follows it directly
    // nor ends the text.
    [[nodiscard]] static bool IsUsableRecipient(const std::wstring& recipient);
    // The HTML body: the text escaped for HTML, line breaks as "<br>", blanks as "&nbsp;".
    [[nodiscard]] static std::wstring BuildHtmlBody(const std::wstring& content);
    // The account line of the report: the sign-in's twelfth text, else its fourth.
    [[nodiscard]] static std::wstring AccountText();
    // The prepared text: room version, room text, account, an empty line and the invitation.
    [[nodiscard]] static std::wstring BuildReportText();

    [[nodiscard]] DuiLib::CRichEditUI* GetRecipientEdit() const { return m_to; }
    [[nodiscard]] DuiLib::CRichEditUI* GetSubjectEdit() const { return m_subject; }
    [[nodiscard]] DuiLib::CRichEditUI* GetContentEdit() const { return m_content; }
    [[nodiscard]] DuiLib::CButtonUI* GetSendButton() const { return m_send; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    void InitWindow();
    void FindControls();
    void SetTexts();
    void FillReport();
    void OnDestroy();
    void OnReturnKey();
    bool OnEditEvent(DuiLib::TEventUI* event);
    // The report could not go: the failure tip, then the form again with its texts.
    void FailAndReturnForm();
    void KillOwnTimer(uintptr_t& timer);

    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_cancel = nullptr;
    DuiLib::CButtonUI* m_send = nullptr;
    DuiLib::CLabelUI* m_toTip = nullptr;
    DuiLib::CRichEditUI* m_to = nullptr;
    DuiLib::CLabelUI* m_subjectTip = nullptr;
    DuiLib::CRichEditUI* m_subject = nullptr;
    DuiLib::CRichEditUI* m_content = nullptr;

    bool m_waiting = false;
    uintptr_t m_answerTimer = 0;
    uintptr_t m_returnTimer = 0;
    // What the form held when it was sent, for the form's return after a failure.
    bool m_keepTexts = false;
    std::wstring m_keptRecipient;
    std::wstring m_keptSubject;
    std::wstring m_keptContent;
};
