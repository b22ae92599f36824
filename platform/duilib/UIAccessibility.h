#pragma once

// The accessible side of a control: the name, role and states a screen reader is given, and its
// place in the accessible tree (the accessibility library exports the tree; a window's root
// control is the window's object).

#include <string>
#include <vector>

#include "msaa/QAcc.h"
#include "win/WinTypes.h"

namespace DuiLib {

class CControlUI;

// Roles as screen readers know them.
enum class AccRole {
    Client,
    Text,
    PushButton,
    CheckButton,
    RadioButton,
    Edit,
    List,
    ListItem,
    Slider,
    Progress,
    Graphic,
    Grouping,
    PageTabList,
    PageTab,
    Alert,
    Window,
    Dialog,
    // An option that stays pressed or not (set by its page): spoken with its state.
    ToggleButton,
    // Containers that only hold others (set by their window), which readers pass over.
    Filler,
    Section
};

class CAccProxyObject : public IQAccNode {
public:
    explicit CAccProxyObject(CControlUI* control);
    ~CAccProxyObject() override;
    CAccProxyObject(const CAccProxyObject&) = delete;
    CAccProxyObject& operator=(const CAccProxyObject&) = delete;

    // Null clears the name.
    void SetDisplayName(const wchar_t* name);
    // The name set, else the control's accessible name, else its text.
    [[nodiscard]] std::wstring GetDisplayName() const;
    // The role set, else the label proxy type's (1 is an alert), else one found from the
    // control's interfaces; a window's root control is the window.
    [[nodiscard]] AccRole GetRole() const;
    // Readers are told when this changes the role (they keep the one they first read).
    void SetRole(AccRole role);
    [[nodiscard]] CControlUI* GetControl() const { return m_pControl; }
    // A tab of a tab bar (its page sets the role PageTab): whether it is the current one.
    // Readers are told when it changes.
    void SetAccSelected(bool selected);
    [[nodiscard]] bool IsAccSelected() const { return m_selected; }
    // A toggle that is no option (a button its page flips, set the role ToggleButton): whether it
    // is pressed now. Readers are told when it changes.
    void SetAccChecked(bool checked);
    // A row of a list of which one is chosen (the device in use): readers speak it checked or
    // not checked. Readers are told when it changes.
    void SetAccChosen(bool chosen);
    // Label proxies: 1 "alert_info", 2 "text_info", 0 plain.
    void SetLabelProxyType(int type) { m_nLabelType = type; }
    [[nodiscard]] int GetLabelProxyType() const { return m_nLabelType; }

    // The child id that accessibility events name this object by (never 0, unique in the
    // process), and the proxy behind one (null when gone).
    [[nodiscard]] LONG GetChildId() const { return m_childId; }
    [[nodiscard]] static CAccProxyObject* FromChildId(LONG childId);

    // The tree.
    std::wstring GetAccName() override { return GetDisplayName(); }
    int GetAccRole() override;
    uint32_t GetAccState() override;
    int GetAccChildCount() override;
    IQAccNode* GetAccChild(int index) override;
    IQAccNode* GetAccParent() override;
    // The control's rectangle on the screen (the window's, for a window's root); none while the
    // control or its window is hidden.
    bool GetAccLocation(RECT& screenRect) override;
    // Buttons, check boxes and options are clicked, list rows activated, as a tap does.
    std::wstring GetAccDefaultAction() override;
    bool DoAccDefaultAction() override;
    bool CanDoAccDefaultAction() override;
    // An entry's text (a password's as bullets), caret and editing.
    bool GetAccText(std::wstring& text) override;
    int GetAccCaret() override;
    bool SetAccCaret(int offset) override;
    bool SetAccTextContents(const std::wstring& text) override;
    bool InsertAccText(int offset, const std::wstring& text) override;
    bool DeleteAccText(int start, int end) override;
    // A slider's or progress bar's value; a slider is set as a finger's move sets it.
    bool GetAccValue(double& value, double& minimum, double& maximum, double& step) override;
    bool SetAccValue(double value) override;

    // The entry's text changed (typing, a page's SetText): readers are told what went and came.
    void OnTextChanged();
    void OnCaretMoved();

private:
    // How a press reaches the control now: not at all, as a finger's tap, or by its own press.
    enum class Press {
        Refused,
        Tap,
        Activate
    };
    [[nodiscard]] Press HowPressed();
    bool TapControl();
    [[nodiscard]] std::vector<CControlUI*> AccChildren() const;
    [[nodiscard]] class CEditUI* Edit() const;

    CControlUI* m_pControl;
    LONG m_childId;
    int m_nLabelType = 0;
    std::wstring m_sName;
    bool m_hasName = false;
    AccRole m_role = AccRole::Client;
    bool m_hasRole = false;
    bool m_selected = false;
    bool m_checkable = false;
    bool m_checked = false;
    std::wstring m_toldText; // an entry's text as readers were last told it
};

// The proxy of a label (the type setter lives on every proxy).
using CAccLabelProxy = CAccProxyObject;

// The accessibility library's number of a role.
[[nodiscard]] int AccRoleNumber(AccRole role);

// What a container's shown children say, a pause between the parts (as a row made of labels is
// spoken); for a row that takes the focus but is no button.
[[nodiscard]] std::wstring TextsShownIn(CControlUI* container);

// Whether accessibility support is on: set so, or a screen reader's bus was joined.
[[nodiscard]] bool IsAccSupportEnabled();
void SetAccSupportEnabled(bool enabled);

} // namespace DuiLib
