/*
 * Compares one microphone's two counts, words the difference in a title, an optional message and
 * two buttons, and passes the update answer to the controller. UpdateTexts picks the texts and the
 * side each button goes on, then sizes the content and the card around it from the measured text.
 * It runs from DoInit, on being shown and on a device notification that still finds the
 * microphone, and does nothing while the dialog is hidden. The microphone is looked up by id each
 * time, so no count is kept between calls.
 */
#include "ui/framework/CombinedMicConfirmDialog.h"

#include <algorithm>
#include <vector>

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTController.h"
#include "core/QBTNotificationIds.h"
#include "reslib/reslib.h"
#include "strings/StringIds.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/PageKit.h"

namespace {

constexpr UINT kMeasureStyle = 0x410; // DT_CALCRECT | DT_WORDBREAK
// A box this wide keeps text on one line unless it has line breaks of its own, so Measure gives
// the unwrapped width; the wrapping is worked out later against kWrapWidth.
constexpr int kMeasureBox = 9999;
constexpr int kWrapWidth = 300;
constexpr int kBlockGap = 20;
constexpr int kButtonArea = 46;
constexpr int kButtonFontLimit = 160;
constexpr int kCardInset = 24;
const wchar_t* const kUpdate = L"update";
const wchar_t* const kClose = L"close";

// The button that updates is the primary one, wherever the counts put it.
void StyleButton(DuiLib::CButtonUI* button, bool primary)
{
    // Every property is set for both roles, because a later UpdateTexts can turn the same button
    // from primary to plain or back.
    button->SetBkColor(primary ? 0xFF0E72ED : 0xFFFFFFFF);
    button->SetTextColor(primary ? 0xFFFFFFFF : 0xFF17202B);
    button->SetBorderSize(primary ? 0 : 2);
    button->SetAttribute(L"pushedbkcolor", primary ? L"#FF0B5CC0" : L"#FFF3F4F7");
}

// The lookup takes the id as UTF-8 while the dialog holds it as a wide string. Callers read info
// only after a true result.
bool FindMicrophone(const Bsx::CStringT& id, CombinedMicConfirmInfo& info)
{
    return QBTAppData::GetInstance()->GetCombinedMicConfirmInfo(Bsx::WideToUtf8(id), info);
}

SIZE Measure(DuiLib::CPaintManagerUI* manager, DuiLib::CLabelUI* label)
{
    DuiLib::TFontInfo font = manager ? manager->GetFont(label->GetFont()) : DuiLib::TFontInfo{};
    RECT rc{0, 0, kMeasureBox, kMeasureBox};
    DuiLib::CRenderEngine::CalcTextRect(rc, label->GetText(), font, label->GetTextStyle() | kMeasureStyle, 1.0);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// A line of the label's own text: the faces its script is drawn in (a Chinese or Japanese face
// stands taller than the Latin one) set the height of every line.
int LineHeight(DuiLib::CPaintManagerUI* manager, DuiLib::CLabelUI* label)
{
    DuiLib::TFontInfo font = manager ? manager->GetFont(label->GetFont()) : DuiLib::TFontInfo{};
    // "Ag" has a tall letter and a descender, so even an empty label gets the height of a full
    // line.
    const int latin = DuiLib::CRenderEngine::MeasureText(L"Ag", font, DT_SINGLELINE, 0, 1.0).cy;
    const int own = DuiLib::CRenderEngine::MeasureText(label->GetText(), font, DT_SINGLELINE, 0, 1.0).cy;
    return std::max(latin, own);
}

} // namespace

// Copies the text and swaps in the numbers on the way: "%d of %d" with {2, 4} gives "2 of 4". With
// too few numbers the remaining "%d" stay in the text; with too many the rest are dropped. The
// test on i + 1 keeps a "%" at the very end from reading past the text.
Bsx::CStringT FormatCounts(const Bsx::CStringT& text, std::initializer_list<int> numbers)
{
    Bsx::CStringT out;
    auto next = numbers.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'd' && next != numbers.end()) {
            out += std::to_wstring(*next++);
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

CombinedMicConfirmDialog::CombinedMicConfirmDialog(Bsx::CStringT microphoneId, DuiLib::CPaintManagerUI* paintManager,
                                                   DuiLib::IDialogBuilderCallback* callback)
    : m_paintManager(paintManager), m_microphoneId(std::move(microphoneId))
{
    SetName(L"CombinedMicConfirmDialog");
    if (!page_kit::BuildLayout(this, kLayoutId, callback, paintManager)) {
        QBT_LOG(logging::LOG_ERROR) << "[WinQBT] "
                                    << "Class: CombinedMicConfirmDialog, layout 174 is missing ";
    }
}

CombinedMicConfirmDialog::~CombinedMicConfirmDialog() {}

void CombinedMicConfirmDialog::DoInit()
{
    // These strings are lookup keys and have to match the layout's control names letter for
    // letter. A control that is not found leaves a null pointer, which is why UpdateTexts tests
    // each one.
    m_title = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"CombinedMicConfirimDialog_Title"));
    m_message = dynamic_cast<DuiLib::CLabelUI*>(FindSubControl(L"CombinedMicConfirimDialog_Message"));
    m_firstButton = dynamic_cast<DuiLib::CButtonUI*>(FindSubControl(L"CombinedMicConfirmDialog_FirstButton"));
    m_secondButton = dynamic_cast<DuiLib::CButtonUI*>(FindSubControl(L"CombinedMicConfirmDialog_SecondButton"));
    m_mainLayout = FindSubControl(L"CombinedMicConfirimDialog_Main_Layout");
    for (DuiLib::CButtonUI* button : {m_firstButton, m_secondButton})
        DuiLib::OnClick(button, this, &CombinedMicConfirmDialog::OnButtonClick);
    RegisterNotifications();
    UpdateTexts();
}

void CombinedMicConfirmDialog::RegisterNotifications()
{
    CNotificationCenter::GetInstance()->RegisterNotification(QBTNotificationId::DeviceSettingsUpdated, this);
}

void CombinedMicConfirmDialog::SetVisible(bool visible)
{
    // The base call comes first: UpdateTexts returns at once unless IsVisible already reports
    // true.
    DuiLib::CContainerUI::SetVisible(visible);
    if (visible) {
        EnsureRegistered();
        UpdateTexts();
    }
}

void CombinedMicConfirmDialog::UpdateTexts()
{
    if (!IsVisible())
        return;
    CombinedMicConfirmInfo info;
    if (!m_microphoneId.empty() && FindMicrophone(m_microphoneId, info)) {
        const int a = info.microphoneValue;
        const int b = info.microphoneState;
        struct Texts {
            Bsx::CStringT title, message, first, firstAction, second, secondAction;
            bool showMessage = true;
        };
        const Bsx::CStringT update = FormatCounts(LoadStringFromRes(str::kUseMicrophones), {a, a});
        const Bsx::CStringT close = LoadStringFromRes(str::kClose);
        bool known = true;
        Texts t;
        // With a = 2 and b = 4 the title gets 2 and 4, the message shows, and update takes the
        // first button.
        if (b > 0 && a < b) {
            t = {FormatCounts(LoadStringFromRes(str::kOfCombinedMicrophonesConnected), {a, b}),
                 FormatCounts(LoadStringFromRes(str::kOnlyMicrophonesOfTheCombinedMicrophone), {a, a}),
                 update,
                 kUpdate,
                 close,
                 kClose,
                 true};
        } else if (b > 0 && a > b) {
            // With a = 5 and b = 4 the title gets the surplus, 1. Close now takes the first button
            // and update the second, and the message is hidden so that MeasureTextHeight leaves
            // out its lines and its gap.
            t = {FormatCounts(LoadStringFromRes(str::kExtraMicrophonesConnected), {a - b}),
                 {},
                 close,
                 kClose,
                 update,
                 kUpdate,
                 false};
        } else if (b == 0 && a > 0) {
            t = {FormatCounts(LoadStringFromRes(str::kCombinedMicrophoneOfFound), {a}),
                 LoadStringFromRes(str::kTheRoomIsSetUpFor),
                 close,
                 kClose,
                 LoadStringFromRes(str::kUpdate),
                 kUpdate,
                 true};
        } else {
            // Equal counts (4 and 4, or 0 and 0) and a negative b fit no case: the texts and
            // actions of the previous pass stay on the controls.
            known = false;
        }
        if (known) {
            if (m_title)
                m_title->SetText(t.title);
            if (m_message) {
                m_message->SetVisible(t.showMessage);
                if (t.showMessage)
                    m_message->SetText(t.message);
            }
            if (m_firstButton) {
                m_firstButton->SetText(t.first);
                m_firstButton->SetUserData(t.firstAction);
                StyleButton(m_firstButton, t.firstAction == kUpdate);
            }
            if (m_secondButton) {
                m_secondButton->SetText(t.second);
                m_secondButton->SetUserData(t.secondAction);
                StyleButton(m_secondButton, t.secondAction == kUpdate);
            }
        }
    }
    // This follows the texts and the message's visibility, since the height is measured from both.
    if (m_mainLayout) {
        m_mainLayout->SetFixedWidth(kMainWidth);
        MeasureTextHeight();
    }
    AdjustButtonFonts();
}

void CombinedMicConfirmDialog::MeasureTextHeight()
{
    int height = kButtonArea;
    for (DuiLib::CLabelUI* label : {m_title, m_message}) {
        if (!label || !label->IsVisible() || !label->GetManager())
            continue;
        const SIZE measured = Measure(m_paintManager, label);
        // Rounds up in integers: a width of 300 gives 599 / 300 = 1 line, 301 gives 2, and 650
        // gives 949 / 300 = 3. Empty text would give 0, so one line is the minimum.
        const int lines = std::max(1, (static_cast<int>(measured.cx) + kWrapWidth - 1) / kWrapWidth);
        const int lineHeight = LineHeight(m_paintManager, label);
        label->SetFixedHeight(lines * lineHeight);
        height += lines * lineHeight + kBlockGap;
    }
    m_mainLayout->SetFixedHeight(height);
    // The card around the content follows its size.
    if (DuiLib::CControlUI* card = m_mainLayout->GetParent()) {
        card->SetFixedWidth(kMainWidth + 2 * kCardInset);
        card->SetFixedHeight(height + 2 * kCardInset);
    }
}

void CombinedMicConfirmDialog::AdjustButtonFonts()
{
    for (DuiLib::CButtonUI* button : {m_firstButton, m_secondButton}) {
        if (!button || !button->GetManager())
            continue;
        // Text 156 wide still keeps its font (156 + 4 = 160); from 157 on the button switches to
        // font "14".
        if (Measure(m_paintManager, button).cx + 4 > kButtonFontLimit)
            button->SetAttribute(L"font", L"14");
    }
}

void CombinedMicConfirmDialog::OnButtonClick(DuiLib::CButtonUI* button)
{
    // The stored action decides, not the button's place, because UpdateTexts swaps the sides with
    // the counts.
    const Bsx::CStringT action = button->GetUserData();
    if (action == kUpdate) {
        CombinedMicConfirmInfo info;
        // A fresh lookup makes the answer carry the counts as they are at the click, not as they
        // were when the texts were set. If the microphone is gone, no answer is sent but the
        // dialog still closes.
        if (FindMicrophone(m_microphoneId, info))
            QBTController::GetInstance()->AnswerCombinedMicConfirm(info.microphoneValue, info.id, info.name,
                                                                   info.text2);
    }
    if (action == kUpdate || action == kClose) {
        // Last statement: closing destroys this dialog.
        DialogFactory::GetInstance()->CloseCombinedMicConfirmDialog();
    }
}

void CombinedMicConfirmDialog::OnNotification(QBTNotificationId id, int /*a*/, int /*b*/)
{
    if (id != QBTNotificationId::DeviceSettingsUpdated)
        return;
    // The lookup is made here rather than left to UpdateTexts, which returns early while hidden: a
    // hidden dialog also has to close once its microphone is gone. Nothing may follow the close
    // call, as it destroys this object.
    CombinedMicConfirmInfo info;
    if (FindMicrophone(m_microphoneId, info))
        UpdateTexts();
    else
        DialogFactory::GetInstance()->CloseCombinedMicConfirmDialog();
}
