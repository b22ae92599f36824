#pragma once

// The question after a meeting (dialog type 34, layout 184): thumbs up, thumbs down or not my
// meeting; after a thumbs down, whether to share more, then the reasons and an optional account.
// Every path sends exactly one report and closes; left alone for 30 seconds it sends no rating.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"
#include "duilib/UIlib.h"

#include <array>

struct FeedbackRecord {
    int rating{0}; // 0 none, 1 good, 2 not good
    Bsx::CStringT note;
    Bsx::CStringT name;
    Bsx::CStringT reasons;
    Bsx::CStringT account;
};

class FeedbackMainDialog : public DuiLib::CContainerUI, public Bsx::CTimerProc {
public:
    static constexpr UINT kLayoutId = 184;
    static constexpr uint32_t kAutoCloseMs = 30000;
    // The reason code sent for each of the eight boxes.
    static constexpr std::array<int, 8> kReasonCodes = {8, 9, 10, 11, 2, 1, 12, 7};

    FeedbackMainDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* builderCallback);
    ~FeedbackMainDialog() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;

    [[nodiscard]] static Bsx::CStringT BuildRatingText(const FeedbackRecord& record);
    [[nodiscard]] static Bsx::CStringT BuildReportText(const FeedbackRecord& record);
    // The checked boxes' codes in box order, comma-separated.
    [[nodiscard]] static Bsx::CStringT JoinReasons(const std::array<bool, 8>& checked);
    // An empty account, or account@domain that is a valid address.
    [[nodiscard]] static bool IsAccountValid(const Bsx::CStringT& account, const Bsx::CStringT& domain);

protected:
    void OnTimer(uintptr_t id) override;

private:
    enum class Page {
        Question,
        ShareMore,
        Reasons
    };
    void ShowPage(Page page);
    void StartAutoCloseTimer();
    void StopAutoCloseTimer();
    void ResetExtraInfo();
    void UpdateCommitButton();
    void SendAndClose(const FeedbackRecord& record);
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    bool OnEditEvent(DuiLib::TEventUI* event);
    [[nodiscard]] Bsx::CStringT Trimmed(DuiLib::CControlUI* edit) const;

    uintptr_t m_timer{0};
    bool m_sent{false};
    DuiLib::CContainerUI* m_questionPage{nullptr};
    DuiLib::CContainerUI* m_shareMorePage{nullptr};
    DuiLib::CContainerUI* m_reasonsPage{nullptr};
    DuiLib::CContainerUI* m_mainLayout{nullptr};
    DuiLib::CLabelUI* m_question{nullptr};
    DuiLib::CLabelUI* m_thanks{nullptr};
    DuiLib::CButtonUI* m_thumbUp{nullptr};
    DuiLib::CButtonUI* m_thumbDown{nullptr};
    DuiLib::CButtonUI* m_notMine{nullptr};
    DuiLib::CButtonUI* m_thatsAll{nullptr};
    DuiLib::CButtonUI* m_shareMore{nullptr};
    DuiLib::CButtonUI* m_return{nullptr};
    DuiLib::CControlUI* m_returnLayout{nullptr};
    DuiLib::CButtonUI* m_close{nullptr};
    DuiLib::CButtonUI* m_commit{nullptr};
    DuiLib::CControlUI* m_account{nullptr};
    DuiLib::CControlUI* m_domain{nullptr};
    std::array<DuiLib::CCheckBoxUI*, 8> m_boxes{};
};

// Registers dialog type 34 with the dialog factory.
void RegisterFeedbackDialog();
