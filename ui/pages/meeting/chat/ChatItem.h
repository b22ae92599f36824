#pragma once

// One row of the meeting chat: the sender's name (hidden when the row continues the sender's
// group), then the message text or, for a file, the file name in square brackets with a short
// note. The row keeps its own copy of the message and measures its height from the texts with
// word break at the width of the chat's content. Remote text is shown as typed: never as markup.

#include <string>

#include "duilib/UIlib.h"
#include "services/store/chat/ChatMessageManager.h"

class ChatItem : public DuiLib::CListContainerElementUI {
public:
    static constexpr UINT kLayoutId = 212;
    static constexpr int kDefaultContentWidth = 750;
    static constexpr int kDefaultContentHeight = 700;

    ChatItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback);
    ~ChatItem() override;

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    // A row outside its list's view keeps its place but leaves its controls where they are: a
    // chat of thousands of rows is laid out at the cost of the rows on the screen. A row coming
    // into view is laid out whole.
    void SetPos(RECT rc, bool needInvalidate = true) override;

    // The row's copy of the message, with the store's header flag.
    void SetMessage(const ChatMessageInfo& message) { m_message = message; }
    [[nodiscard]] const ChatMessageInfo& GetMessage() const { return m_message; }
    void SetSenderName(const std::wstring& name);
    void SetContentSize(int width, int height);
    // Whether the sender line shows; a row under the previous row's sender hides it.
    void SetHeaderShown(bool shown);
    [[nodiscard]] bool IsHeaderShown() const { return m_headerShown; }
    // Text row or file row: shows the matching part of the layout.
    void SetIsFile(bool isFile);
    [[nodiscard]] bool IsFile() const { return m_isFile; }

    void SetMessageText(const std::wstring& text);
    void SetFile(const std::wstring& fileName, const std::wstring& tip);
    void AdjustHeight();
    // Characters of the text the row shows (0 for a file row).
    [[nodiscard]] int GetMessageTextLength() const;
    [[nodiscard]] std::wstring GetAccDisplayName() override { return GetAccessibleName(); }

private:
    void FindControls();

    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    ChatMessageInfo m_message;
    std::wstring m_senderName;
    int m_contentWidth = kDefaultContentWidth;
    int m_contentHeight = kDefaultContentHeight;
    bool m_headerShown = true;
    bool m_isFile = false;
    // Its controls were laid out at least once.
    bool m_laidOut = false;

    DuiLib::CContainerUI* m_rootLayout = nullptr;
    DuiLib::CLabelUI* m_nameLabel = nullptr;
    DuiLib::CContainerUI* m_messageLayout = nullptr;
    DuiLib::CLabelUI* m_messageLabel = nullptr;
    DuiLib::CControlUI* m_separatorTop = nullptr;
    DuiLib::CControlUI* m_separatorBottom = nullptr;
    DuiLib::CContainerUI* m_fileLayout = nullptr;
    DuiLib::CLabelUI* m_fileNameLabel = nullptr;
    DuiLib::CLabelUI* m_fileTipLabel = nullptr;
};
