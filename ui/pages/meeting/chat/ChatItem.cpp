/*
 * Fills a chat row's controls and computes the row's fixed height from the wrapped text.
 * SetMessageText() and SetFile() measure the row and compose its spoken name at once, so the
 * sender name, content size, header state and row kind should be set before them. The setters for
 * those four only store and show or hide; a later change to them reaches the height through
 * AdjustHeight(), which SetVisible(true) also calls. SetPos() then decides whether a move needs
 * the row's children laid out again.
 */
#include "ui/pages/meeting/chat/ChatItem.h"

#include <algorithm>

#include "bsx/Logging.h"
#include "strings/StringIds.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/PageKit.h"
#include "ui/pages/meeting/chat/ChatTexts.h"

namespace {

// Measured as the row draws: the label's own style, with word break (DT_CALCRECT | DT_WORDBREAK).
constexpr UINT kChatItemMeasureStyle = 0x410;

int Horizontal(const RECT& rc)
{
    // Paddings are insets, not coordinates, so the two sides are added: left 10 and right 6 take
    // 16 of the width.
    return rc.left + rc.right;
}

int Vertical(const RECT& rc)
{
    return rc.top + rc.bottom;
}

int FixedHeightOf(const DuiLib::CControlUI* control)
{
    // A control the layout does not have adds nothing to the row's height.
    return control ? control->GetFixedHeight() : 0;
}

} // namespace

ChatItem::ChatItem(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager)
{
    // The row layout is read and parsed once; every later row is built from the parsed layout (a
    // chat adds rows by the thousand).
    static DuiLib::CDialogBuilder builder;
    // Stays false when the build fails, so the next row reads the layout again. The builder and
    // this flag are shared by the rows without a lock, so rows must be created on one thread.
    static bool parsed = false;
    if (parsed) {
        builder.Create(callback, paintManager, this);
    } else {
        parsed = builder.Create(kLayoutId, L"XML", callback, paintManager, this) != nullptr;
        if (!parsed)
            QBT_LOG(logging::LOG_ERROR) << "[WinQBT]Class: ChatItem, ChatItem(), layout 212 is missing ";
    }
    // Found now as well, so a row can be filled before the list has initialised it.
    FindControls();
}

ChatItem::~ChatItem() = default;

void ChatItem::FindControls()
{
    // Runs from the constructor and again from DoInit(). The other methods test these pointers
    // before use, so a row with an incomplete layout can still be filled.
    m_rootLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatItem_Root_Layout");
    m_nameLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatItem_SenderName_Label");
    m_messageLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatItem_SenderMessage_Layout");
    m_messageLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatItem_SenderMessage_Label");
    m_separatorTop = FindSubControl(L"ChatItem_Separator_Top");
    m_separatorBottom = FindSubControl(L"ChatItem_Separator_Bottom");
    m_fileLayout = page_kit::Find<DuiLib::CContainerUI>(this, L"ChatItem_SenderFile_Layout");
    m_fileNameLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatItem_SenderFileName_Label");
    m_fileTipLabel = page_kit::Find<DuiLib::CLabelUI>(this, L"ChatItem_SenderFileNameTips_Label");
}

void ChatItem::DoInit()
{
    FindControls();
    SetTabStop(true);
}

void ChatItem::SetVisible(bool visible)
{
    DuiLib::CListContainerElementUI::SetVisible(visible);
    // The size, header and row kind may have changed since the last measurement, as their setters
    // do not measure.
    if (visible)
        AdjustHeight();
}

void ChatItem::SetPos(RECT rc, bool needInvalidate)
{
    const DuiLib::CControlUI* list = GetParent();
    if (list) {
        const RECT view = list->GetPos();
        const RECT laidOut = GetPos();
        // Touching the edge counts as outside: in a view from 0 to 600, a row at 600 to 640 is
        // outside, while one at 590 to 630 is partly visible and gets the full layout.
        const bool outside = rc.bottom <= view.top || rc.top >= view.bottom;
        const bool sameSize =
            rc.right - rc.left == laidOut.right - laidOut.left && rc.bottom - rc.top == laidOut.bottom - laidOut.top;
        // A new size changes how the children are placed, and a row never laid out has no
        // placement to keep, so both take the full path even when out of view.
        if (outside && sameSize && m_laidOut) {
            // Calls the base control directly, past the container's own SetPos(), so the row's
            // rectangle moves and its children are not visited.
            DuiLib::CControlUI::SetPos(rc, false);
            return;
        }
    }
    DuiLib::CListContainerElementUI::SetPos(rc, needInvalidate);
    m_laidOut = true;
}

void ChatItem::SetSenderName(const std::wstring& name)
{
    m_senderName = name;
    if (m_nameLabel)
        m_nameLabel->SetText(name);
}

void ChatItem::SetContentSize(int width, int height)
{
    // Only stored: a new width takes effect at the next AdjustHeight().
    m_contentWidth = width;
    m_contentHeight = height;
}

void ChatItem::SetHeaderShown(bool shown)
{
    m_headerShown = shown;
    chat_ui::SetVisibleIf(m_nameLabel, shown);
    chat_ui::SetVisibleIf(m_separatorTop, shown);
}

void ChatItem::SetIsFile(bool isFile)
{
    // AdjustHeight() picks its branch by this flag, so set it before the text or file name;
    // otherwise the row is measured as the other kind.
    m_isFile = isFile;
    chat_ui::SetVisibleIf(m_messageLayout, !isFile);
    chat_ui::SetVisibleIf(m_fileLayout, isFile);
}

void ChatItem::SetMessageText(const std::wstring& text)
{
    // Line and paragraph separators are line breaks on the screen.
    std::wstring shown = text;
    // One character replaces one, so the text keeps its length.
    for (wchar_t& c : shown) {
        if (c == L'\x2028' || c == L'\x2029')
            c = L'\r';
    }
    // A plain label: whatever the sender typed ("<b>", "&amp;") shows as typed.
    if (m_messageLabel)
        m_messageLabel->SetText(shown);
    // Measuring reads the text back from the label, so the label has to be filled first.
    AdjustHeight();
    // Uses the sender name stored at this moment; a later SetSenderName() changes the label but
    // not the spoken name.
    SetAccessibleNameOfControl(this, chat_ui::FillPlaceholders(chat_ui::Text(str::kId2817), {m_senderName, shown}));
}

void ChatItem::SetFile(const std::wstring& fileName, const std::wstring& tip)
{
    if (m_fileNameLabel)
        m_fileNameLabel->SetText(fileName);
    if (m_fileTipLabel)
        m_fileTipLabel->SetText(tip);
    AdjustHeight();
    // The name and the note are joined with nothing between them, so any brackets or space must
    // already be in the strings passed in.
    SetAccessibleNameOfControl(this,
                               chat_ui::FillPlaceholders(chat_ui::Text(str::kId2817), {m_senderName, fileName + tip}));
}

int ChatItem::GetMessageTextLength() const
{
    // Counts UTF-16 units, so an emoji stored as a surrogate pair counts as two.
    return m_messageLabel ? static_cast<int>(m_messageLabel->GetText().size()) : 0;
}

void ChatItem::AdjustHeight()
{
    if (!m_paintManager)
        return;
    const int rootPadding = m_rootLayout ? Horizontal(m_rootLayout->GetPadding()) : 0;
    auto measure = [&](const DuiLib::CLabelUI* label) {
        // With a content width of 750, label paddings of 10 and 10 and a root padding of 20 in
        // all, the text wraps at 710. The floor of 1 matters because a width of 0 means one
        // unbroken line to MeasureLabelText().
        const int width = m_contentWidth - Horizontal(label->GetPadding()) - rootPadding;
        return chat_ui::MeasureLabelText(m_paintManager, label, label->GetText(),
                                         label->GetTextStyle() | kChatItemMeasureStyle, width > 0 ? width : 1);
    };
    if (!m_isFile) {
        if (!m_messageLabel || !m_nameLabel)
            return;
        const SIZE text = measure(m_messageLabel);
        // The message area shrinks to the measured text, so a short message does not take the full
        // content width.
        if (m_messageLayout)
            m_messageLayout->SetFixedWidth(text.cx + Horizontal(m_messageLabel->GetPadding()));
        m_messageLabel->SetFixedHeight(text.cy);
        // A text 36 high with paddings of 4 and 4 and a bottom separator of 10 gives 54; a shown
        // header with a name of 20 and a top separator of 6 makes it 80.
        int height = text.cy + Vertical(m_messageLabel->GetPadding()) + FixedHeightOf(m_separatorBottom);
        if (m_headerShown)
            height += FixedHeightOf(m_nameLabel) + FixedHeightOf(m_separatorTop);
        SetFixedHeight(height);
        return;
    }
    if (!m_nameLabel || !m_fileNameLabel || !m_fileTipLabel)
        return;
    const SIZE name = measure(m_fileNameLabel);
    const SIZE tip = measure(m_fileTipLabel);
    // The wider of the two lines sets the width: a name of 180 over a note of 120 gives 180 plus
    // the name label's side paddings.
    if (m_fileLayout)
        m_fileLayout->SetFixedWidth(std::max(name.cx, tip.cx) + Horizontal(m_fileNameLabel->GetPadding()));
    m_fileNameLabel->SetFixedHeight(name.cy);
    m_fileTipLabel->SetFixedHeight(tip.cy);
    SetFixedHeight(name.cy + tip.cy + Vertical(m_fileNameLabel->GetPadding()) + Vertical(m_fileTipLabel->GetPadding()) +
                   FixedHeightOf(m_nameLabel) + FixedHeightOf(m_separatorTop) + FixedHeightOf(m_separatorBottom));
}
