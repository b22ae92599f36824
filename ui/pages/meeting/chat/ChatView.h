#pragma once

// The meeting's chat, read-only, hosted by a meeting page (the in-meeting page, the webinar page)
// in its own container: rows of messages, newest at the bottom, with earlier messages fetched from
// the service in batches of at most 20 when the list reaches its top, the list kept at the latest
// message while it is at the bottom and a jump-to-latest button otherwise. A gear opens the chat
// settings panel that the layout holds.
//
// One earlier-message request is out at a time. Only records that the store puts before its
// first message, or into the empty store below the count not yet fetched, count toward it (live
// messages come after every earlier one), whether the dialog shows or not; the request ends when
// they reach the batch asked for, or after 10 s with what arrived.
// The dialog closes by hiding itself, which gives the host page's button panel back.

#include <cstdint>
#include <vector>

#include "bsx/TimerProc.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "services/store/chat/ChatMessageManager.h"

class ChatItem;
class ChatSettings;

class ChatView : public DuiLib::CContainerUI, public INotifcationHandler, public Bsx::CTimerProc {
public:
    static constexpr UINT kLayoutId = 213;
    static constexpr int kBatchSize = 20;
    static constexpr uint32_t kScrollToLatestMs = 10;
    static constexpr uint32_t kRevealMs = 10;
    static constexpr uint32_t kShowListMs = 5;
    static constexpr uint32_t kRestoreScrollMs = 5;
    static constexpr uint32_t kHistoryTimeoutMs = 10000;
    // Pixels of the earlier messages left showing above the view once they are revealed.
    static constexpr int kRevealedPeek = 47;
    static constexpr int64_t kGroupSeconds = 300;
    static constexpr int kGroupCharacters = 1023;

    ChatView(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~ChatView() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    // Escape closes the settings panel when it shows, else the chat, as Close does.
    void DoEvent(DuiLib::TEventUI& event) override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    // Asks for the next batch of earlier messages (nothing while one is asked for).
    void OnUpdateChatView();
    void ShowJumpButton(bool show);
    void ShowLoadingFormerImage(bool show);
    void MoveChatListPositionVertical(int y);

    // ----- What the dialog holds (tests, benchmarks)
    [[nodiscard]] int GetPendingCount() const { return m_pending; }
    [[nodiscard]] int GetReceivedCount() const { return m_received; }
    [[nodiscard]] int GetRowCount() const;
    [[nodiscard]] ChatItem* GetRow(int index) const;
    [[nodiscard]] DuiLib::CListUI* GetList() const { return m_list; }
    [[nodiscard]] ChatSettings* GetSettingsPanel() const { return m_settings; }
    [[nodiscard]] bool IsJumpShown() const;
    [[nodiscard]] bool IsTimeoutArmed() const { return m_timeoutTimer != 0; }
    [[nodiscard]] int GetInsertedHeight() const { return m_insertedHeight; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    bool OnButtonClicked(DuiLib::TNotifyUI* msg);
    bool OnListEvent(DuiLib::TEventUI* event);
    bool OnRootEvent(DuiLib::TEventUI* event);
    void InitChatViewDialogSize();
    void UpdateTexts();
    void RefreshOnShow();
    void RefreshMessages(bool append);
    void AppendNewerMessages(int32_t lastIndex, const ChatMessageInfo* previous);
    void BuildRows(const std::vector<const ChatMessageInfo*>& records, const ChatMessageInfo* previous);
    [[nodiscard]] bool CanJoinPreviousGroup() const;
    [[nodiscard]] bool HasRowForMessage(int32_t index) const;
    void ComputeEarlierGrouping(int32_t lastIndex);
    void InsertEarlierMessages(int32_t lastIndex);
    int PrependRows(const std::vector<ChatMessageInfo*>& messages);
    ChatItem* NewRow(const ChatMessageInfo& message, int cw, int ch);
    void FillRow(ChatItem* row, const ChatMessageInfo& message, bool headerShown);
    void AnnounceLastMessage();
    void FinishRequest(int lowerBy);
    // The stored records whose index is at least `index`.
    [[nodiscard]] static int StoredFromIndex(int32_t index);
    void HideSettings();
    void Close();
    void ScrollToLatest();
    [[nodiscard]] bool IsAtBottom() const;
    void Arm(uintptr_t& timer, uint32_t ms);
    void Kill(uintptr_t& timer);

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;

    int m_received = 0;
    // Of the received count, the records of batches that went into an empty store: the answer, until
    // a batch lands before them (then they were live messages, which come after every earlier one).
    int m_receivedIntoEmpty = 0;
    int m_pending = 0;
    // The count not yet fetched when the last request went out: the records asked for lie below it.
    int m_requestEnd = 0;
    // The store's counts of earlier records and of first-batch records already taken into account.
    int64_t m_earlierSeen = 0;
    int64_t m_firstSeen = 0;
    uintptr_t m_scrollTimer = 0;
    uintptr_t m_revealTimer = 0;
    uintptr_t m_showListTimer = 0;
    uintptr_t m_restoreTimer = 0;
    uintptr_t m_timeoutTimer = 0;
    int m_insertedHeight = 0;

    DuiLib::CContainerUI* m_root = nullptr;
    ChatSettings* m_settings = nullptr;
    DuiLib::CContainerUI* m_mainLayout = nullptr;
    DuiLib::CContainerUI* m_topLayout = nullptr;
    DuiLib::CButtonUI* m_closeButton = nullptr;
    DuiLib::CLabelUI* m_title = nullptr;
    DuiLib::CButtonUI* m_settingButton = nullptr;
    DuiLib::CContainerUI* m_contentLayout = nullptr;
    DuiLib::CContainerUI* m_listLayout = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CContainerUI* m_noChatLayout = nullptr;
    DuiLib::CLabelUI* m_noChatTips = nullptr;
    DuiLib::CContainerUI* m_jumpLayout = nullptr;
    DuiLib::CContainerUI* m_jumpButtonLayout = nullptr;
    DuiLib::CContainerUI* m_jumpImageLayout = nullptr;
    DuiLib::CButtonUI* m_jumpButton = nullptr;
    DuiLib::CContainerUI* m_loadingLayout = nullptr;
    DuiLib::CContainerUI* m_loadingFormerLayout = nullptr;
};
