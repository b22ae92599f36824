#pragma once

// The generic in-window dialog most dialog types are made of: title, subtitle, message, error
// line, one input box, three password boxes, three button arrangements and two waiting
// animations. It sizes itself to its content, lifts itself above the on-screen keyboard, moves
// the focus through its edit boxes on Enter and fires its default button from the last box.
// Button clicks and edit-box changes go to handlers that the dialog factory's builders attach.

#include <functional>

#include "bsx/BsxString.h"
#include "common/Util/KWNotificationCenter.h"
#include "core/PageDialogTypes.h"
#include "core/QBTNotificationIds.h"
#include "duilib/UIlib.h"
#include "keyboard/OnScreenKeyboard.h"
#include "ui/framework/MaxCharHelper.h"

class CommonDialog : public DuiLib::CContainerUI, public INotifcationHandler {
public:
    // A handler of the dialog factory: receives the notify record, returns true.
    using Handler = std::function<bool(DuiLib::TNotifyUI*)>;

    static constexpr UINT kLayoutId = 119;
    static constexpr int kDefaultHeightRatio = 3;
    static constexpr int kDefaultWidthRatio = 2;
    // The card's own room under the box, so that the button row never sits on the card's edge.
    static constexpr int kCardFoot = 24;

    // Builds layout 119 with the factory's paint manager and builder callback and records the
    // factory's current dialog type.
    static CommonDialog* Create();
    static CommonDialog* Create(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback,
                                DialogType currentDialogType);
    ~CommonDialog() override;

    void SetVisible(bool visible = true) override;
    void DoInit() override;

    void RegisterNotifications() override;
    void OnNotification(QBTNotificationId id, int a, int b) override;

    void HideAllParts();
    void SetTitle(Bsx::CStringT text);
    void SetTitlePadding(RECT padding);
    void SetSubTitle(Bsx::CStringT text);
    void SetMessage(Bsx::CStringT text);
    void ShowMessage(bool show);
    void SetMessagePadding(RECT padding);
    void SetErrorTips(Bsx::CStringT text);
    void SetErrorTipsPadding(RECT padding);
    void SetFirstButton(Bsx::CStringT text);
    void SetSecondButton(Bsx::CStringT text);
    void SetSingleButton(Bsx::CStringT text);
    void EnableSecondButton(bool enable);
    void SetFirstButtonHandler(Handler handler);
    void SetSecondButtonHandler(Handler handler);
    void SetSingleButtonHandler(Handler handler);
    void SetInputChangedHandler(Handler handler);
    void SetPasswordChangedHandler(Handler handler);
    void SetSecondPasswordChangedHandler(Handler handler);
    void SetThirdPasswordChangedHandler(Handler handler);
    [[nodiscard]] Bsx::CStringT GetInputText() const;
    [[nodiscard]] Bsx::CStringT GetPasswordText() const;
    [[nodiscard]] Bsx::CStringT GetSecondPasswordText() const;
    [[nodiscard]] Bsx::CStringT GetThirdPasswordText() const;
    void SetPasswordText(Bsx::CStringT text);
    void SetInputPrompt(Bsx::CStringT text);
    void SetPasswordPrompt(Bsx::CStringT text);
    void SetSecondPasswordPrompt(Bsx::CStringT text);
    void SetThirdPasswordPrompt(Bsx::CStringT text);
    void SetDialogSize(int width, int height);
    void SetDialogWidth(int width);
    void ShowWaitingLogin(bool show);
    [[nodiscard]] bool HasKeyboardInput() const;

    // The page the on-screen keyboard opens on for the dialog's boxes: digits for a passcode of
    // digits. Letters until a builder says otherwise; HideAllParts returns to letters.
    void SetKeyboardPage(kbd::OnScreenKeyboard::Page page) { m_keyboardPage = page; }
    // A notice whose one button only closes it: Escape presses that button. HideAllParts turns it
    // off again.
    void SetEscapePressesSingleButton(bool presses) { m_escapePressesSingleButton = presses; }
    // Escape on the dialog: true when it pressed the button.
    bool OnEscape();
    [[nodiscard]] kbd::OnScreenKeyboard::Page GetKeyboardPage() const { return m_keyboardPage; }

    // Builders may change the ratios before the dialog is shown.
    void SetHeightRatio(int ratio) { m_heightRatio = ratio; }
    void SetWidthRatio(int ratio) { m_widthRatio = ratio; }

    // The layout step and the keyboard lift (run on every show; public for the factory's tests).
    void AdjustLayout();
    void AdjustForKeyboard();
    // Fires the default button as Enter in the last edit box does.
    void ClickDefaultButton(DuiLib::TNotifyUI* msg);

    // Limits the input box to 32 characters once a builder attaches it.
    [[nodiscard]] MaxCharHelper& GetMaxCharHelper() { return m_maxCharHelper; }

    // Shows or hides the box with the card it lies on (the backdrop shows neither).
    void ShowBox(bool show);

    // Controls (null when the layout lacks them).
    // The white card around the box: as wide as the box, kCardFoot taller.
    DuiLib::CContainerUI* m_pCard = nullptr;
    DuiLib::CContainerUI* m_pContainer = nullptr;
    DuiLib::CContainerUI* m_pContainerWidth = nullptr;
    DuiLib::CContainerUI* m_pBackground = nullptr;
    DuiLib::CLabelUI* m_pTitle = nullptr;
    DuiLib::CLabelUI* m_pSubTitle = nullptr;
    DuiLib::CLabelUI* m_pMessage = nullptr;
    DuiLib::CLabelUI* m_pErrorTips = nullptr;
    DuiLib::CRichEditUI* m_pInputBox = nullptr;
    DuiLib::CRichEditUI* m_pPasswordBox = nullptr;
    DuiLib::CRichEditUI* m_pSecondPasswordBox = nullptr;
    DuiLib::CRichEditUI* m_pThirdPasswordBox = nullptr;
    DuiLib::CControlUI* m_pTwoButtonPanel = nullptr;
    DuiLib::CButtonUI* m_pFirstButton = nullptr;
    DuiLib::CButtonUI* m_pSecondButton = nullptr;
    DuiLib::CControlUI* m_pVerTwoButtonPanel = nullptr;
    DuiLib::CButtonUI* m_pVerFirstButton = nullptr;
    DuiLib::CButtonUI* m_pVerSecondButton = nullptr;
    DuiLib::CControlUI* m_pOneButtonPanel = nullptr;
    DuiLib::CButtonUI* m_pSingleButton = nullptr;
    DuiLib::CControlUI* m_pWaitingGif = nullptr;
    DuiLib::CControlUI* m_pWaitingLoginLayout = nullptr;

private:
    CommonDialog(DuiLib::CPaintManagerUI* paintManager, DuiLib::IDialogBuilderCallback* callback,
                 DialogType currentDialogType);

    bool OnEditNotify(DuiLib::TNotifyUI* msg);
    bool OnEditEvent(DuiLib::TEventUI* event);
    static void BindHandler(DuiLib::CControlUI* control, const Handler& handler);
    // Height the label's text takes at box width w (layout units), measured as the layout step does.
    [[nodiscard]] int MeasureLabelHeight(DuiLib::CLabelUI* label, int width, const std::wstring& text) const;
    [[nodiscard]] int MeasureTextWidth(DuiLib::CLabelUI* label, int width) const;
    static bool IsShown(const DuiLib::CControlUI* control) { return control && control->IsOwnVisible(); }
    // The card follows the box's size, visibility and keyboard lift.
    void FitCard();

    DialogType m_createdType = DialogType::None;
    DuiLib::CPaintManagerUI* m_paintManager = nullptr;
    DuiLib::IDialogBuilderCallback* m_callback = nullptr;
    RECT m_mainWindowRect{0, 0, 0, 0};
    Handler m_defaultHandler;
    int m_minHeight = 0;
    int m_heightRatio = kDefaultHeightRatio;
    kbd::OnScreenKeyboard::Page m_keyboardPage = kbd::OnScreenKeyboard::Page::Letters;
    bool m_escapePressesSingleButton = false;
    int m_widthRatio = kDefaultWidthRatio;
    MaxCharHelper m_maxCharHelper;
};
