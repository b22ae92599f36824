/*
 * Runs one general dialog whose labels, edit boxes, button panels and waiting pictures start
 * hidden, so that each use shows only the parts it needs. DoInit has to find the controls before
 * the setters have any effect, since a setter skips a control that is null. SetVisible(true) then
 * measures the shown parts, widens the box until its proportions fit, and places the focus. Size,
 * visibility and keyboard lift are all set on the container, and FitCard copies them to the card
 * behind it. Enter in the last edit box of the chain runs m_defaultHandler, which the second and
 * the single button share.
 */
#include "ui/framework/CommonDialog.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTKeyConstants.h"
#include "core/QBTNotificationIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/FrameworkServices.h"
#include "ui/framework/PageKit.h"

namespace {

constexpr int kEditBoxHeight = 32;
constexpr int kButtonPanelHeight = 45;
// Added to kButtonPanelHeight when the two buttons are stacked: 45 + 46 = 91 for the pair.
constexpr int kStackedButtonExtra = 46;
constexpr int kErrorLineHeight = 45;
constexpr int kMeasureBoxHeight = 80;
constexpr int kWidthStep = 10;
// Guards the widening loop against a label that never fits (absurd ratios).
constexpr int kMaxDialogWidth = 4000;
constexpr UINT kCommonDialogMeasureStyle = DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER; // 0x415
constexpr DWORD kEditEventMask = DuiLib::ENM_CHANGE | DuiLib::ENM_MOUSEEVENTS;                  // 0x20001
const wchar_t* const kEmptyMessageSample = L"Wrong passcode";
// The second button's colours (layout 119): primary, and primary while it cannot be pressed.
constexpr DWORD kPrimaryColor = 0xFF0E72ED;
// The same blue with an alpha of 0x66, which is 102 of 255 or 40 percent.
constexpr DWORD kPrimaryDisabledColor = 0x660E72ED;

int VerticalPadding(const DuiLib::CControlUI* control)
{
    const RECT p = control->GetPadding();
    return p.top + p.bottom;
}

} // namespace

// Takes the window, the builder callback and the dialog type from the factory as they are at this
// moment; the type is then fixed in m_createdType.
CommonDialog* CommonDialog::Create()
{
    DialogFactory* factory = DialogFactory::GetInstance();
    return Create(factory->GetPaintManager(), factory->GetBuilderCallback(), factory->GetCurrentDialogType());
}

// Returns a new heap object and keeps no pointer to it, so its lifetime is in the caller's hands.
CommonDialog* CommonDialog::Create(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback,
                                   DialogType currentDialogType)
{
    return new CommonDialog(paintManager, callback, currentDialogType);
}

CommonDialog::CommonDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback,
                           DialogType currentDialogType)
    : m_createdType(currentDialogType), m_paintManager(paintManager), m_callback(callback)
{
    SetName(L"CommonDialog");
    if (!page_kit::BuildLayout(this, kLayoutId, callback, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "Class: CommonDialog, Create(), layout 119 is missing ";
    }
    SetUserData(L"isCommonDialog=true");
    if (paintManager) {
        // The window's client area in layout units: its bottom edge is what the keyboard lift uses.
        const SIZE client = paintManager->GetClientSize();
        // Client pixels are divided by the scale: 1920 x 1080 at 1.5 gives 1280 x 720. A scale of
        // zero or less counts as 1.0, which avoids dividing by zero.
        const double scale = paintManager->GetDPIScale() > 0 ? paintManager->GetDPIScale() : 1.0;
        m_mainWindowRect = {0, 0, static_cast<LONG>(client.cx / scale), static_cast<LONG>(client.cy / scale)};
    }
}

CommonDialog::~CommonDialog()
{
    m_defaultHandler = nullptr;
}

void CommonDialog::DoInit()
{
    m_pCard = page_kit::Find<DuiLib::CContainerUI>(this, L"CommonDialog_Card");
    m_pContainer = page_kit::Find<DuiLib::CContainerUI>(this, L"CommonDialog_Container");
    m_pContainerWidth = page_kit::Find<DuiLib::CContainerUI>(this, L"CommonDialog_Container_Width");
    m_pBackground = page_kit::Find<DuiLib::CContainerUI>(this, L"CommonDialog_BackGroundContainer");
    m_pTitle = page_kit::Find<DuiLib::CLabelUI>(this, L"CommonDialog_Title");
    m_pSubTitle = page_kit::Find<DuiLib::CLabelUI>(this, L"CommonDialog_SubTitle");
    m_pMessage = page_kit::Find<DuiLib::CLabelUI>(this, L"CommonDialog_Message");
    m_pErrorTips = page_kit::Find<DuiLib::CLabelUI>(this, L"CommonDialog_ErrorTips_Message");
    m_pInputBox = page_kit::Find<DuiLib::CRichEditUI>(this, L"CommonDialog_InputBox");
    m_pPasswordBox = page_kit::Find<DuiLib::CRichEditUI>(this, L"CommonDialog_PasswordBox");
    m_pSecondPasswordBox = page_kit::Find<DuiLib::CRichEditUI>(this, L"CommonDialog_SecondPasswordBox");
    m_pThirdPasswordBox = page_kit::Find<DuiLib::CRichEditUI>(this, L"CommonDialog_ThirdPasswordBox");
    m_pTwoButtonPanel = FindSubControl(L"CommonDialog_TwoButtonPanel");
    m_pFirstButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CommonDialog_FirstButton");
    m_pSecondButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CommonDialog_SecondButton");
    m_pVerTwoButtonPanel = FindSubControl(L"CommonDialog_Ver_TwoButtonPanel");
    m_pVerFirstButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CommonDialog_Ver_FirstButton");
    m_pVerSecondButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CommonDialog_Ver_SecondButton");
    m_pOneButtonPanel = FindSubControl(L"CommonDialog_OneButtonPanel");
    m_pSingleButton = page_kit::Find<DuiLib::CButtonUI>(this, L"CommonDialog_SingleButton");
    m_pWaitingGif = FindSubControl(L"CommonDialog_Waiting_Gif");
    m_pWaitingLoginLayout = FindSubControl(L"CommonDialog_Waiting_Login_Gif_Layout");

    for (DuiLib::CRichEditUI* box : {m_pPasswordBox, m_pSecondPasswordBox, m_pThirdPasswordBox, m_pInputBox}) {
        if (!box)
            continue;
        // The new bits are added to the mask the box already has. The change and mouse events feed
        // the two delegates below: OnEditNotify handles Enter, OnEditEvent the release of a press.
        box->SetEventMask(box->GetEventMask() | kEditEventMask);
        box->OnNotify += DuiLib::MakeDelegate(this, &CommonDialog::OnEditNotify);
        box->OnEvent += DuiLib::MakeDelegate(this, &CommonDialog::OnEditEvent);
    }
    // Comes after the lookups, because it can only hide the controls whose pointers are already
    // set.
    HideAllParts();
    RegisterNotifications();
}

void CommonDialog::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::VirtualKeyboard, this);
}

// A hidden dialog ignores the keyboard moving. It misses nothing, since SetVisible(true) ends its
// layout pass with AdjustForKeyboard, which reads the current position.
void CommonDialog::OnNotification(QBTNotificationId id, int a, int b)
{
    if (id == QBTNotificationId::VirtualKeyboard && IsVisible())
        AdjustForKeyboard();
}

// Brings the dialog back to a blank start before parts are chosen. The keyboard page and the
// Escape behaviour are reset too, so both have to be set after this call. Texts and bound handlers
// stay as they were.
void CommonDialog::HideAllParts()
{
    m_keyboardPage = kbd::OnScreenKeyboard::Page::Letters;
    m_escapePressesSingleButton = false;
    // The casts give the list one element type; the compiler cannot deduce it from a mix of label,
    // edit and plain control pointers.
    for (DuiLib::CControlUI* part :
         {static_cast<DuiLib::CControlUI*>(m_pTitle), static_cast<DuiLib::CControlUI*>(m_pSubTitle),
          static_cast<DuiLib::CControlUI*>(m_pMessage), static_cast<DuiLib::CControlUI*>(m_pErrorTips),
          static_cast<DuiLib::CControlUI*>(m_pInputBox), static_cast<DuiLib::CControlUI*>(m_pPasswordBox),
          static_cast<DuiLib::CControlUI*>(m_pSecondPasswordBox), static_cast<DuiLib::CControlUI*>(m_pThirdPasswordBox),
          m_pTwoButtonPanel, m_pOneButtonPanel, m_pWaitingGif, m_pVerTwoButtonPanel, m_pWaitingLoginLayout}) {
        if (part)
            part->SetVisible(false);
    }
}

void CommonDialog::SetTitle(Bsx::CStringT text)
{
    if (m_pTitle)
        m_pTitle->SetText(text);
}
void CommonDialog::SetTitlePadding(RECT padding)
{
    if (m_pTitle)
        m_pTitle->SetPadding(padding);
}
void CommonDialog::SetSubTitle(Bsx::CStringT text)
{
    if (m_pSubTitle)
        m_pSubTitle->SetText(text);
}
void CommonDialog::SetMessage(Bsx::CStringT text)
{
    if (!m_pMessage)
        return;
    m_pMessage->SetText(text);
    // Only a message with text can be reached by Tab.
    m_pMessage->SetTabStop(!text.empty());
    // A line emptied under a reader's focus says nothing: the focus goes on (to what a reader
    // lands on in the dialog, once it settles).
    if (DuiLib::CPaintManagerUI* manager = m_pMessage->GetManager();
        text.empty() && manager && manager->GetFocus() == m_pMessage)
        manager->SetFocus(nullptr);
}
void CommonDialog::ShowMessage(bool show)
{
    if (!m_pMessage)
        return;
    m_pMessage->SetVisible(show);
    // An empty line is nothing a reader could land on.
    m_pMessage->SetTabStop(!m_pMessage->GetText().empty());
}
void CommonDialog::SetMessagePadding(RECT padding)
{
    if (m_pMessage)
        m_pMessage->SetPadding(padding);
}
// A non-empty text also moves the focus to the error line, away from the box being typed in. An
// empty one clears the line and leaves focus and tab stop alone. Visibility is not changed here,
// and no new layout pass is started.
void CommonDialog::SetErrorTips(Bsx::CStringT text)
{
    if (!m_pErrorTips)
        return;
    m_pErrorTips->SetText(text);
    if (text.empty())
        return;
    m_pErrorTips->SetTabStop(true);
    m_pErrorTips->SetFocus();
}
// Sets the padding inside the label, unlike the other padding setters, which set the one around
// it. AdjustLayout adds both kinds to the height of the error line.
void CommonDialog::SetErrorTipsPadding(RECT padding)
{
    if (m_pErrorTips)
        m_pErrorTips->SetTextPadding(padding);
}
// The text goes to the side-by-side button and to its stacked twin, because AdjustLayout may swap
// the panels later, once it has measured the text.
void CommonDialog::SetFirstButton(Bsx::CStringT text)
{
    if (m_pFirstButton)
        m_pFirstButton->SetText(text);
    if (m_pVerFirstButton)
        m_pVerFirstButton->SetText(text);
}
void CommonDialog::SetSecondButton(Bsx::CStringT text)
{
    if (m_pSecondButton)
        m_pSecondButton->SetText(text);
    if (m_pVerSecondButton)
        m_pVerSecondButton->SetText(text);
}
void CommonDialog::SetSingleButton(Bsx::CStringT text)
{
    if (m_pSingleButton)
        m_pSingleButton->SetText(text);
}
void CommonDialog::EnableSecondButton(bool enable)
{
    // The UI library's buttons keep one background for every state: a second button that waits
    // for input takes the faded primary colour so that it plainly reads as not yet available.
    for (DuiLib::CButtonUI* button : {m_pSecondButton, m_pVerSecondButton}) {
        if (!button)
            continue;
        // A button that was given some other colour keeps it; only the two primary shades are
        // exchanged. Testing for both lets the call be repeated or reversed.
        if (button->GetBkColor() == kPrimaryColor || button->GetBkColor() == kPrimaryDisabledColor)
            button->SetBkColor(enable ? kPrimaryColor : kPrimaryDisabledColor);
        button->SetEnabled(enable);
    }
}

// The handler is added to those already on the control and does not replace them. On an edit box
// it therefore joins OnEditNotify. An empty handler or a missing control is skipped.
void CommonDialog::BindHandler(DuiLib::CControlUI* control, const Handler& handler)
{
    if (!control || !handler)
        return;
    control->OnNotify += DuiLib::MakeDelegate(control, handler);
}

void CommonDialog::SetFirstButtonHandler(Handler handler)
{
    BindHandler(m_pFirstButton, handler);
    BindHandler(m_pVerFirstButton, handler);
}
// The handler is bound to both twins first and moved last, since the move leaves the parameter
// without its target. m_defaultHandler is shared with the single button, so whichever of the two
// setters runs last decides what Enter calls. Passing an empty handler binds nothing but clears
// that default.
void CommonDialog::SetSecondButtonHandler(Handler handler)
{
    BindHandler(m_pSecondButton, handler);
    BindHandler(m_pVerSecondButton, handler);
    m_defaultHandler = std::move(handler);
}
void CommonDialog::SetSingleButtonHandler(Handler handler)
{
    BindHandler(m_pSingleButton, handler);
    m_defaultHandler = std::move(handler);
}
// The handler hangs on the box's general notifications, so it also receives others than text
// changes, such as the one for Enter, and can tell them apart by sType. The same holds for the
// three password boxes below.
void CommonDialog::SetInputChangedHandler(Handler handler)
{
    if (m_pInputBox)
        m_pInputBox->SetEventMask(m_pInputBox->GetEventMask() | DuiLib::ENM_CHANGE);
    BindHandler(m_pInputBox, handler);
}
void CommonDialog::SetPasswordChangedHandler(Handler handler)
{
    if (m_pPasswordBox)
        m_pPasswordBox->SetEventMask(m_pPasswordBox->GetEventMask() | DuiLib::ENM_CHANGE);
    BindHandler(m_pPasswordBox, handler);
}
void CommonDialog::SetSecondPasswordChangedHandler(Handler handler)
{
    if (m_pSecondPasswordBox)
        m_pSecondPasswordBox->SetEventMask(m_pSecondPasswordBox->GetEventMask() | DuiLib::ENM_CHANGE);
    BindHandler(m_pSecondPasswordBox, handler);
}
void CommonDialog::SetThirdPasswordChangedHandler(Handler handler)
{
    if (m_pThirdPasswordBox)
        m_pThirdPasswordBox->SetEventMask(m_pThirdPasswordBox->GetEventMask() | DuiLib::ENM_CHANGE);
    BindHandler(m_pThirdPasswordBox, handler);
}

// A missing box reads as empty text, so a caller cannot tell it from a box left blank.
Bsx::CStringT CommonDialog::GetInputText() const
{
    return m_pInputBox ? m_pInputBox->GetText() : std::wstring();
}
Bsx::CStringT CommonDialog::GetPasswordText() const
{
    return m_pPasswordBox ? m_pPasswordBox->GetText() : std::wstring();
}
Bsx::CStringT CommonDialog::GetSecondPasswordText() const
{
    return m_pSecondPasswordBox ? m_pSecondPasswordBox->GetText() : std::wstring();
}
Bsx::CStringT CommonDialog::GetThirdPasswordText() const
{
    return m_pThirdPasswordBox ? m_pThirdPasswordBox->GetText() : std::wstring();
}
void CommonDialog::SetPasswordText(Bsx::CStringT text)
{
    if (m_pPasswordBox)
        m_pPasswordBox->SetText(text);
}
void CommonDialog::SetInputPrompt(Bsx::CStringT text)
{
    if (m_pInputBox)
        m_pInputBox->SetPromptText(text);
}
void CommonDialog::SetPasswordPrompt(Bsx::CStringT text)
{
    if (m_pPasswordBox)
        m_pPasswordBox->SetPromptText(text);
}
void CommonDialog::SetSecondPasswordPrompt(Bsx::CStringT text)
{
    if (m_pSecondPasswordBox)
        m_pSecondPasswordBox->SetPromptText(text);
}
void CommonDialog::SetThirdPasswordPrompt(Bsx::CStringT text)
{
    if (m_pThirdPasswordBox)
        m_pThirdPasswordBox->SetPromptText(text);
}

// The height is also kept as m_minHeight, the floor for AdjustLayout: with 200 set here, content
// of 180 does not shrink the box and content of 240 makes it 240 high.
void CommonDialog::SetDialogSize(int width, int height)
{
    if (!m_pContainer || !m_pContainerWidth)
        return;
    m_pContainer->SetFixedWidth(width);
    m_pContainer->SetFixedHeight(height);
    m_pContainerWidth->SetFixedWidth(width);
    m_minHeight = height;
    FitCard();
}

// Leaves the height and its floor alone. The width is a starting point for AdjustLayout, which may
// widen it.
void CommonDialog::SetDialogWidth(int width)
{
    if (!m_pContainer || !m_pContainerWidth)
        return;
    m_pContainer->SetFixedWidth(width);
    m_pContainerWidth->SetFixedWidth(width);
    FitCard();
}

void CommonDialog::ShowBox(bool show)
{
    if (m_pContainer)
        m_pContainer->SetVisible(show);
    FitCard();
}

// Has to follow every change to the container's size, visibility or padding, or the card would no
// longer match the box lying on it.
void CommonDialog::FitCard()
{
    if (!m_pCard || !m_pContainer)
        return;
    // The box's own flag is copied, so ShowBox(false) takes the card away as well.
    m_pCard->SetVisible(m_pContainer->IsOwnVisible());
    m_pCard->SetFixedWidth(m_pContainer->GetFixedWidth());
    m_pCard->SetFixedHeight(m_pContainer->GetFixedHeight() + kCardFoot);
    // The box lies at the card's top, so the lift that the box carries moves the card.
    m_pCard->SetPadding(m_pContainer->GetPadding());
}

void CommonDialog::ShowWaitingLogin(bool show)
{
    if (m_pWaitingLoginLayout)
        m_pWaitingLoginLayout->SetVisible(show);
}

// Asks for the type given at construction, so a later change of the factory's current type does
// not alter the answer. The second and third password boxes are not consulted.
bool CommonDialog::HasKeyboardInput() const
{
    if (m_createdType == DialogType::MeetingPassword)
        return false;
    return IsShown(m_pInputBox) || IsShown(m_pPasswordBox);
}

void CommonDialog::SetVisible(bool visible)
{
    DuiLib::CContainerUI::SetVisible(visible);
    if (!visible)
        return;
    // Runs before the focus is placed, so the parts have their final size and the button panels
    // are settled by then.
    AdjustLayout();

    // The meeting password dialog too: it opens for typing, and without the focus in its box a
    // password typed on a keyboard would go nowhere (and a reader would start on its Cancel).
    // Its on-screen keyboard still waits for a touch on the box (HasKeyboardInput).
    DuiLib::CControlUI* target = nullptr;
    // Without a screen reader the first shown control in this order wins, so an edit box goes
    // before any label.
    if (!FrameworkServices::IsScreenReaderRunning()) {
        for (DuiLib::CControlUI* c :
             {static_cast<DuiLib::CControlUI*>(m_pInputBox), static_cast<DuiLib::CControlUI*>(m_pPasswordBox),
              static_cast<DuiLib::CControlUI*>(m_pTitle), static_cast<DuiLib::CControlUI*>(m_pMessage)}) {
            if (IsShown(c)) {
                target = c;
                break;
            }
        }
    } else {
        // A line a reader lands on says something: an empty title or message is passed.
        const auto says = [](DuiLib::CControlUI* line) { return IsShown(line) && !line->GetText().empty(); };
        // With a reader the edit boxes are no candidates: the title comes first, then the message.
        // If neither has text, the focus stays where it is.
        target = says(m_pTitle) ? m_pTitle : (says(m_pMessage) ? m_pMessage : nullptr);
    }
    if (target)
        target->SetFocus();
}

// Gives the height the text needs once wrapped into the dialog width less both paddings. With a
// width of 320, 20 of padding and 5 of text padding on each side, the text has 320 - 40 - 10 = 270
// to wrap in.
int CommonDialog::MeasureLabelHeight(DuiLib::CLabelUI* label, int width, const std::wstring& text) const
{
    const RECT padding = label->GetPadding();
    const RECT textPadding = label->GetTextPadding();
    const int boxWidth = width - padding.left - padding.right - textPadding.left - textPadding.right;
    // DT_EDITCONTROL is carried over from the label, so that the measuring breaks and counts lines
    // the way the drawing does; the rest of the label's style is replaced.
    const UINT style = (label->GetTextStyle() & DT_EDITCONTROL) | kCommonDialogMeasureStyle;
    DuiLib::TFontInfo font;
    if (m_paintManager)
        font = m_paintManager->GetFont(label->GetFont());
    // Paddings wider than the dialog would give a zero or negative box, so at least 1 is used. The
    // box height is only a start: DT_CALCRECT sets the bottom to what the text needs.
    RECT rc{0, 0, boxWidth > 0 ? boxWidth : 1, kMeasureBoxHeight};
    DuiLib::CRenderEngine::CalcTextRect(rc, text, font, style, 1.0);
    return rc.bottom - rc.top;
}

// AdjustLayout passes buttons here with the whole dialog width, not half of it, so that a text too
// long for its half shows its real width instead of being wrapped to fit.
int CommonDialog::MeasureTextWidth(DuiLib::CLabelUI* label, int width) const
{
    // The same rectangle as for the labels: the box width less the control's paddings.
    const RECT padding = label->GetPadding();
    const RECT textPadding = label->GetTextPadding();
    const int boxWidth = width - padding.left - padding.right - textPadding.left - textPadding.right;
    DuiLib::TFontInfo font;
    if (m_paintManager)
        font = m_paintManager->GetFont(label->GetFont());
    RECT rc{0, 0, boxWidth > 0 ? boxWidth : 1, kMeasureBoxHeight};
    DuiLib::CRenderEngine::CalcTextRect(rc, label->GetText(), font, kCommonDialogMeasureStyle, 1.0);
    return rc.right - rc.left;
}

// Adds up the parts of fixed height once, then measures the texts again for each width tried,
// since a wider box wraps them into fewer lines. The buttons are checked last, when the width is
// final.
void CommonDialog::AdjustLayout()
{
    if (!m_pContainer)
        return;
    // The search starts at the current width and only grows, and the result is written back. A
    // later pass therefore starts from the widened box unless SetDialogSize or SetDialogWidth has
    // narrowed it.
    int width = m_pContainer->GetFixedWidth();
    int fixed = 0;
    for (DuiLib::CRichEditUI* box : {m_pInputBox, m_pPasswordBox, m_pSecondPasswordBox, m_pThirdPasswordBox}) {
        // A box with 10 of padding above and below counts 20 + 32 = 52; together with a two-button
        // panel the fixed part is 52 + 45 = 97.
        if (IsShown(box))
            fixed += VerticalPadding(box) + kEditBoxHeight;
    }
    const bool twoButtons = IsShown(m_pTwoButtonPanel) || IsShown(m_pVerTwoButtonPanel);
    if (twoButtons)
        fixed += kButtonPanelHeight;
    if (IsShown(m_pSingleButton) && IsShown(m_pOneButtonPanel))
        fixed += kButtonPanelHeight;
    if (IsShown(m_pWaitingGif))
        fixed += VerticalPadding(m_pWaitingGif) + kEditBoxHeight;
    if (IsShown(m_pErrorTips)) {
        const RECT tp = m_pErrorTips->GetTextPadding();
        fixed += kErrorLineHeight + VerticalPadding(m_pErrorTips) + tp.top + tp.bottom;
    }

    int titles = 0;
    int message = 0;
    for (;;) {
        titles = 0;
        message = 0;
        if (IsShown(m_pTitle)) {
            const int h = MeasureLabelHeight(m_pTitle, width, m_pTitle->GetText());
            m_pTitle->SetFixedHeight(h);
            titles += h + VerticalPadding(m_pTitle);
        }
        if (IsShown(m_pSubTitle)) {
            const int h = MeasureLabelHeight(m_pSubTitle, width, m_pSubTitle->GetText());
            // Held at its measured height like the title, so the layout cannot squeeze it.
            m_pSubTitle->SetFixedHeight(h);
            titles += h + VerticalPadding(m_pSubTitle);
        }
        if (IsShown(m_pMessage)) {
            // An empty but shown message is measured with the sample, so a line is already
            // reserved for a text that arrives later.
            const std::wstring text = m_pMessage->GetText().empty() ? kEmptyMessageSample : m_pMessage->GetText();
            const int h = MeasureLabelHeight(m_pMessage, width, text);
            m_pMessage->SetFixedHeight(h);
            message = h + VerticalPadding(m_pMessage);
        }
        // Stops once the box is wide enough for its height. With ratios of 4 for height and 3 for
        // width and a height of 260, the left side is 1040: 320 gives 960, 330 gives 990, 340
        // gives 1020, and 350 gives 1050, which ends the loop.
        if ((fixed + titles + message) * m_heightRatio <= width * m_widthRatio || width >= kMaxDialogWidth)
            break;
        width += kWidthStep;
    }

    if (twoButtons) {
        // Each button has half the row, one unit less for rounding: a width of 321 gives 160 each.
        // A button whose text and side paddings need more than that turns the row into the stacked
        // panel.
        const int half = (width - 1) / 2;
        for (DuiLib::CButtonUI* button : {m_pSecondButton, m_pFirstButton}) {
            if (!button)
                continue;
            const RECT p = button->GetPadding();
            if (half < MeasureTextWidth(button, width) + p.left + p.right) {
                if (m_pTwoButtonPanel)
                    m_pTwoButtonPanel->SetVisible(false);
                if (m_pVerTwoButtonPanel)
                    m_pVerTwoButtonPanel->SetVisible(true);
                fixed += kStackedButtonExtra;
            }
        }
    }

    const int height = fixed + titles + message;
    // Content no higher than the floor leaves the box's height as it stands.
    if (height > m_minHeight)
        m_pContainer->SetFixedHeight(height);
    m_pContainer->SetFixedWidth(width);
    if (m_pContainerWidth)
        m_pContainerWidth->SetFixedWidth(width);
    // Needed although AdjustForKeyboard fits the card too: that call returns early when no edit
    // box is shown or the keyboard position is -1.
    FitCard();
    AdjustForKeyboard();
}

// Lifts the box and the waiting layout by the same padding, so they stay in line above the
// on-screen keyboard. Without a shown edit box nothing moves.
void CommonDialog::AdjustForKeyboard()
{
    if (!m_pContainer || !m_pWaitingLoginLayout)
        return;
    if (!IsShown(m_pInputBox) && !IsShown(m_pPasswordBox) && !IsShown(m_pSecondPasswordBox) &&
        !IsShown(m_pThirdPasswordBox))
        return;
    const int top = QBTAppData::GetInstance()->GetIntValue(QBTKeyConstants::Key_VirtualKeyboard_Top);
    // -1 leaves the present lift untouched, while 0 removes it. Any other value is the keyboard's
    // top edge: with a window bottom of 720 and a top of 450, the bottom padding becomes 270.
    if (top == -1)
        return;
    const RECT padding = top == 0 ? RECT{0, 0, 0, 0} : RECT{0, 0, 0, m_mainWindowRect.bottom - top};
    m_pContainer->SetPadding(padding);
    m_pWaitingLoginLayout->SetPadding(padding);
    FitCard();
}

// Enter moves from the input box through the three password boxes. The chain ends at the first
// follower that is hidden, even if a later one is shown, and the default button is pressed there.
// Returning true lets the notification go on to the handlers added after this one.
bool CommonDialog::OnEditNotify(DuiLib::TNotifyUI* msg)
{
    if (!msg || msg->sType != DuiLib::DUI_MSGTYPE_RETURN_KEYUP)
        return true;
    DuiLib::CControlUI* sender = msg->pSender;
    DuiLib::CRichEditUI* next = nullptr;
    if (sender == m_pInputBox) {
        next = IsShown(m_pPasswordBox) ? m_pPasswordBox : nullptr;
    } else if (sender == m_pPasswordBox) {
        next = IsShown(m_pSecondPasswordBox) ? m_pSecondPasswordBox : nullptr;
    } else if (sender == m_pSecondPasswordBox) {
        next = IsShown(m_pThirdPasswordBox) ? m_pThirdPasswordBox : nullptr;
    } else if (sender != m_pThirdPasswordBox) {
        return true;
    }
    if (next) {
        next->SetFocus();
        return true;
    }
    // The handler may have destroyed the dialog by the time this returns, so no member is read
    // afterwards.
    ClickDefaultButton(msg);
    return true;
}

// Returns false when Escape is not used here, so the caller can treat it otherwise. The press goes
// through Activate on the button, unlike Enter, which calls the stored handler directly.
bool CommonDialog::OnEscape()
{
    if (!m_escapePressesSingleButton || !IsVisible() || !m_pSingleButton || !IsShown(m_pOneButtonPanel) ||
        !IsShown(m_pSingleButton) || !m_pSingleButton->IsOwnEnabled())
        return false;
    return m_pSingleButton->Activate();
}

// Turns the Enter notification into a click from the button it stands for, so the handler sees the
// same kind of message as for a real press. A ready second button goes before the single one; with
// neither ready, the message stays unchanged and nothing is called.
void CommonDialog::ClickDefaultButton(DuiLib::TNotifyUI* msg)
{
    if (!msg)
        return;
    const bool secondReady =
        m_pSecondButton && IsShown(m_pTwoButtonPanel) && IsShown(m_pSecondButton) && m_pSecondButton->IsOwnEnabled();
    const bool singleReady =
        m_pSingleButton && IsShown(m_pOneButtonPanel) && IsShown(m_pSingleButton) && m_pSingleButton->IsOwnEnabled();
    if (secondReady) {
        msg->pSender = m_pSecondButton;
    } else if (singleReady) {
        msg->pSender = m_pSingleButton;
    } else {
        return;
    }
    msg->sType = DuiLib::DUI_MSGTYPE_CLICK;
    // The handler usually closes (destroys) this dialog: keep our own copy of it for the call.
    const Handler handler = m_defaultHandler;
    if (handler)
        handler(msg);
}

bool CommonDialog::OnEditEvent(DuiLib::TEventUI* event)
{
    // A press that lost its pointer (a pop-up took it, the window lost the focus) is no tap.
    if (event && event->Type == DuiLib::UIEVENT_BUTTONUP && !event->bCanceled)
        FrameworkServices::ShowVirtualKeyboard(m_keyboardPage);
    return true;
}
