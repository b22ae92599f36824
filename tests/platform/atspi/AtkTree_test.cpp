// The accessible tree without a bus: the UI library's controls and the menus' proxies read as
// ATK objects with the right roles, names and states, and the events are kept.

#include "AtspiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "bsx/BsxString.h"
#include "clock/ManualClock.h"
#include "duilib/UIAccNotify.h"
#include "duilib/UIButtonLayout.h"
#include "duilib/UIEdit.h"
#include "duilib/UIList.h"
#include "duilib/UISlider.h"
#include "msaa/QAcc.h"

namespace {

bool Has(const QAccAtkView& view, const std::string& state)
{
    return std::find(view.states.begin(), view.states.end(), state) != view.states.end();
}

std::string Joined(const std::vector<std::string>& states)
{
    std::string text;
    for (const std::string& s : states)
        text += s + " ";
    return text;
}

class AtkTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QAccHasBridgeSupport())
            GTEST_SKIP() << "built without ATK (libatk1.0-dev, libatk-bridge2.0-dev): only names are kept";
    }
    qbt::ManualClock clock;
};

struct ControlRow {
    const char* what;
    std::function<DuiLib::CControlUI*(atspitest::TestWindow&)> prepare;
    std::string role;
    std::string name;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST_F(AtkTreeTest, ControlsReadWithTheirRolesNamesAndStates)
{
    const ControlRow rows[] = {
        {"the window's root", [](atspitest::TestWindow& w) { return w.root; }, "frame", "", {"showing", "visible"}, {}},
        {"an icon button with a spoken name",
         [](atspitest::TestWindow& w) {
             w.button->GetAccProxyObject()->SetDisplayName(L"Mute microphone");
             return w.button;
         },
         "push button",
         "Mute microphone",
         {"enabled", "sensitive", "visible", "showing", "focusable"},
         {"focused"}},
        {"a focused button",
         [](atspitest::TestWindow& w) {
             w.manager->SetFocus(w.button);
             return w.button;
         },
         "push button",
         "",
         {"focused", "focusable"},
         {}},
        {"a disabled button",
         [](atspitest::TestWindow& w) {
             w.button->SetText(L"Mute");
             w.button->SetEnabled(false);
             return w.button;
         },
         "push button",
         "",
         {"showing"},
         {"enabled", "sensitive"}},
        {"a label reads its text",
         [](atspitest::TestWindow& w) { return w.label; },
         "label",
         "Room 4",
         {"read-only", "showing"},
         {"focusable"}},
        {"a hidden label",
         [](atspitest::TestWindow& w) {
             w.label->SetVisible(false);
             return w.label;
         },
         "label",
         "Room 4",
         {},
         {"showing", "visible"}},
        {"a password box",
         [](atspitest::TestWindow& w) { return w.edit; },
         "password text",
         "",
         {"editable", "single-line", "focusable"},
         {"read-only"}},
        {"a checked box",
         [](atspitest::TestWindow& w) {
             w.check->SetCheck(true);
             return w.check;
         },
         "check box",
         "Remember",
         {"checkable", "checked"},
         {}},
        {"an unchecked box",
         [](atspitest::TestWindow& w) { return w.check; },
         "check box",
         "Remember",
         {"checkable"},
         {"checked"}},
        {"a list row", [](atspitest::TestWindow& w) { return w.row; }, "list item", "", {"selectable"}, {"selected"}},
        {"the announcements' label",
         [](atspitest::TestWindow& w) { return w.alert; },
         "notification",
         "",
         {"read-only"},
         {}},
    };
    for (const ControlRow& row : rows) {
        atspitest::TestWindow w;
        DuiLib::CControlUI* control = row.prepare(w);
        QAccAtkView view;
        ASSERT_TRUE(QAccDescribeAtk(control->GetAccProxyObject(), view)) << row.what;
        EXPECT_EQ(view.role, row.role) << row.what;
        if (!row.name.empty()) {
            EXPECT_EQ(view.name, row.name) << row.what;
        }
        for (const std::string& s : row.present)
            EXPECT_TRUE(Has(view, s)) << row.what << ": no " << s << " in " << Joined(view.states);
        for (const std::string& s : row.absent)
            EXPECT_FALSE(Has(view, s)) << row.what << ": " << s << " in " << Joined(view.states);
    }
}

TEST_F(AtkTreeTest, TheTreeRunsFromTheApplicationThroughTheWindowToItsControls)
{
    QAccSetApplicationName(L"qbt-atspi-test");
    atspitest::TestWindow w;
    QAccAtkView app;
    ASSERT_TRUE(QAccDescribeAtkApplication(app));
    EXPECT_EQ(app.role, "application");
    EXPECT_EQ(app.name, "qbt-atspi-test");
    const std::vector<IQAccNode*> top = QAccGetTopLevelNodes();
    EXPECT_EQ(static_cast<int>(top.size()), app.childCount);
    EXPECT_NE(std::find(top.begin(), top.end(), w.root->GetAccProxyObject()), top.end());

    QAccAtkView window;
    ASSERT_TRUE(QAccDescribeAtk(w.root->GetAccProxyObject(), window));
    EXPECT_EQ(window.parentRole, "application");
    EXPECT_EQ(window.name, "Accessibility test") << "a window is named by its title";
    EXPECT_EQ(window.childCount, 6);
    QAccAtkView button;
    ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), button));
    EXPECT_EQ(button.parentRole, "frame");
    EXPECT_EQ(w.root->GetAccProxyObject()->GetAccChild(0), w.button->GetAccProxyObject());
    EXPECT_EQ(w.root->GetAccProxyObject()->GetAccChild(6), nullptr);

    // A window that is not shown takes its controls out of view.
    w.window.Show(false);
    ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), button));
    EXPECT_FALSE(Has(button, "showing"));
}

// Records the notifications of a window's controls.
class Notices : public DuiLib::INotifyUI {
public:
    void Notify(DuiLib::TNotifyUI& msg) override { heard.push_back(std::wstring(msg.sType)); }
    std::vector<std::wstring> heard;
};

// Each control has its place on the screen, and a press through ATK's action does what a tap does,
// from the UI loop after the call.
TEST_F(AtkTreeTest, ControlsGiveTheirPlaceAndArePressedByTheirAction)
{
    atspitest::TestWindow w;
    Notices notices;
    w.manager->AddNotifier(&notices);
    w.manager->UpdateLayout();
    clock.RunPending();
    notices.heard.clear(); // the window's own start
    const RECT place = w.window.GetWindowRect();
    struct Case {
        const char* what;
        DuiLib::CControlUI* control;
        std::string action;
    } cases[] = {
        {"a button", w.button, "click"},
        {"a check box", w.check, "click"},
        {"a list row", w.row, "activate"},
        {"a label", w.label, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAccAtkView view;
        ASSERT_TRUE(QAccDescribeAtk(c.control->GetAccProxyObject(), view));
        const RECT pos = c.control->GetPos();
        EXPECT_EQ(view.extents.left, place.left + pos.left);
        EXPECT_EQ(view.extents.top, place.top + pos.top);
        EXPECT_EQ(view.extents.right, place.left + pos.right);
        EXPECT_EQ(view.extents.bottom, place.top + pos.bottom);
        EXPECT_GT(view.extents.bottom, view.extents.top);
        EXPECT_EQ(view.action, c.action);
    }
    QAccAtkView window;
    ASSERT_TRUE(QAccDescribeAtk(w.root->GetAccProxyObject(), window));
    EXPECT_EQ(window.extents.left, place.left);
    EXPECT_EQ(window.extents.bottom, place.bottom);

    ASSERT_TRUE(QAccDoAtkAction(w.button->GetAccProxyObject()));
    EXPECT_TRUE(notices.heard.empty()) << "nothing is pressed inside the call";
    clock.RunPending();
    EXPECT_EQ(notices.heard, std::vector<std::wstring>{L"click"});
    ASSERT_TRUE(QAccDoAtkAction(w.check->GetAccProxyObject()));
    clock.RunPending();
    EXPECT_TRUE(w.check->GetCheck());
    notices.heard.clear();
    ASSERT_TRUE(QAccDoAtkAction(w.row->GetAccProxyObject()));
    clock.RunPending();
    // A row is pressed as a finger presses it: through the window, which focuses and chooses it.
    EXPECT_NE(std::find(notices.heard.begin(), notices.heard.end(), L"itemclick"), notices.heard.end());
    EXPECT_TRUE(w.row->IsSelected());
    EXPECT_FALSE(QAccDoAtkAction(w.label->GetAccProxyObject())) << "a label has no action";

    // A disabled button has its action but does nothing, and the reader is told so; a hidden
    // window's controls have no place.
    notices.heard.clear();
    w.button->SetEnabled(false);
    EXPECT_FALSE(QAccDoAtkAction(w.button->GetAccProxyObject()));
    clock.RunPending();
    EXPECT_TRUE(notices.heard.empty());
    w.window.Show(false);
    QAccAtkView hidden;
    ASSERT_TRUE(QAccDescribeAtk(w.label->GetAccProxyObject(), hidden));
    EXPECT_EQ(hidden.extents.left, -1);
    EXPECT_EQ(hidden.extents.right, -1);
    w.manager->RemoveNotifier(&notices);
}

class Item : public IQAccViewMenuItemStub {
public:
    Item(std::wstring text, bool disabled = false, bool separator = false, bool hot = false, bool checked = false)
        : m_text(std::move(text)), m_disabled(disabled), m_separator(separator), m_hot(hot), m_checked(checked)
    {}
    const wchar_t* GetName() override { return m_text.c_str(); }
    bool IsDisabled() override { return m_disabled; }
    bool IsSeparator() override { return m_separator; }
    bool IsTitle() override { return false; }
    bool IsHot() override { return m_hot; }
    bool IsChecked() override { return m_checked; }
    uint32_t GetAccFlag() override { return 0; }
    void SetName(const wchar_t* name) override { m_text = name ? name : L""; }

private:
    std::wstring m_text;
    bool m_disabled, m_separator, m_hot, m_checked;
};

class Menu : public IQAccViewMenuStub {
public:
    int GetItemCount() override { return static_cast<int>(items.size()); }
    IQAccViewMenuItemStub* GetItem(int i) override
    {
        return i >= 0 && i < GetItemCount() ? &items[static_cast<size_t>(i)] : nullptr;
    }
    HWND GetWindow() override { return nullptr; }
    int GetHotItemIndex() override { return 2; }
    void GetMenuWindowRect(RECT& rect) override { rect = RECT{100, 200, 300, 500}; }
    void GetItemScreenRect(RECT& rect, int index) override
    {
        rect = index >= 0 && index < GetItemCount() ? RECT{100, 200 + 40 * index, 300, 240 + 40 * index} : RECT{};
    }
    bool DoItemDefaultAction(int index) override
    {
        chosen.push_back(index);
        return true;
    }
    std::vector<int> chosen;

    std::vector<Item> items{Item(L"Mute"), Item(L"Remove", true), Item(L"Pin", false, false, true),
                            Item(L"", false, true), Item(L"Spotlight", false, false, false, true)};
};

TEST_F(AtkTreeTest, MenusAndTheirItems)
{
    Menu menu;
    QAccProxyObject* proxy = QAccCreateProxyObject(kQAccProxyKindMenu, &menu);
    ASSERT_NE(proxy, nullptr);
    proxy->SetName(L"Participant menu");
    const std::vector<IQAccNode*> top = QAccGetTopLevelNodes();
    EXPECT_NE(std::find(top.begin(), top.end(), proxy), top.end());

    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(proxy, view));
    EXPECT_EQ(view.role, "menu");
    EXPECT_EQ(view.name, "Participant menu");
    EXPECT_EQ(view.childCount, 5);
    EXPECT_EQ(view.parentRole, "application");
    EXPECT_FALSE(Has(view, "showing")) << "a menu without a window is not in view";

    struct Row {
        int index;
        std::string role, name;
        std::vector<std::string> present, absent;
    };
    const Row rows[] = {
        {0, "menu item", "Mute", {"enabled", "focusable"}, {"focused", "checked"}},
        {1, "menu item", "Remove", {"focusable"}, {"enabled", "sensitive"}},
        {2, "menu item", "Pin", {"focused", "armed"}, {}},
        {3, "separator", "", {"read-only"}, {"focusable"}},
        {4, "menu item", "Spotlight", {"checked"}, {"focused"}},
    };
    for (const Row& row : rows) {
        IQAccNode* item = proxy->GetAccChild(row.index);
        ASSERT_NE(item, nullptr) << row.index;
        EXPECT_EQ(item->GetAccParent(), proxy);
        ASSERT_TRUE(QAccDescribeAtk(item, view));
        EXPECT_EQ(view.role, row.role) << row.index;
        EXPECT_EQ(view.name, row.name) << row.index;
        EXPECT_EQ(view.parentRole, "menu") << row.index;
        for (const std::string& s : row.present)
            EXPECT_TRUE(Has(view, s)) << row.index << ": no " << s << " in " << Joined(view.states);
        for (const std::string& s : row.absent)
            EXPECT_FALSE(Has(view, s)) << row.index << ": " << s << " in " << Joined(view.states);
    }
    // Items lie where the menu draws them; a choosable one is chosen by its action.
    ASSERT_TRUE(QAccDescribeAtk(proxy->GetAccChild(2), view));
    EXPECT_EQ(view.extents.top, 280);
    EXPECT_EQ(view.extents.bottom, 320);
    EXPECT_EQ(view.extents.left, 100);
    EXPECT_EQ(view.action, "activate");
    ASSERT_TRUE(QAccDoAtkAction(proxy->GetAccChild(2)));
    clock.RunPending();
    EXPECT_EQ(menu.chosen, std::vector<int>{2});
    for (int index : {1, 3}) {
        ASSERT_TRUE(QAccDescribeAtk(proxy->GetAccChild(index), view));
        EXPECT_EQ(view.action, "") << "a disabled item and a separator have no action";
        EXPECT_FALSE(QAccDoAtkAction(proxy->GetAccChild(index)));
    }
    ASSERT_TRUE(QAccDescribeAtk(proxy, view));
    EXPECT_EQ(view.extents.bottom, 500);
    // A menu rebuilt shorter: the lost items are gone, the rest still answer.
    menu.items.erase(menu.items.begin() + 2, menu.items.end());
    EXPECT_EQ(proxy->GetAccChild(4), nullptr);
    ASSERT_NE(proxy->GetAccChild(1), nullptr);
    QAccDestroyProxyObject(&proxy);
}

// An entry is named by its prompt, never by what was typed; a password is read as bullets; each
// change of the text and of the caret is told.
TEST_F(AtkTreeTest, EntriesAreNamedByTheirPromptAndTellTheirTextAsItChanges)
{
    struct Row {
        const char* what;
        bool password;
        std::string text;  // what the entry gives a reader after "ab7" was typed
        std::wstring told; // what the insertion of the "7" said
        std::string role;
    };
    const Row rows[] = {
        {"a plain entry", false, "ab7", L"7", "entry"},
        {"a password", true, "\u2022\u2022\u2022", L"\u2022", "password text"},
    };
    for (const Row& row : rows) {
        atspitest::TestWindow w;
        w.edit->SetPasswordMode(row.password);
        w.edit->SetPromptText(L"Passcode");
        w.edit->SetText(L"ab");
        QAccClearLastEvents();
        w.edit->SetCaretPos(2);
        w.edit->ReplaceSel(L"7");
        QAccAtkView view;
        ASSERT_TRUE(QAccDescribeAtk(w.edit->GetAccProxyObject(), view)) << row.what;
        EXPECT_EQ(view.role, row.role) << row.what;
        EXPECT_EQ(view.name, "Passcode") << row.what << ": the name is the prompt, not what was typed";
        EXPECT_TRUE(view.hasText) << row.what;
        EXPECT_EQ(view.text, row.text) << row.what;
        const std::vector<QAccEvent> events = QAccGetLastEvents();
        const auto text = std::find_if(events.begin(), events.end(),
                                       [](const QAccEvent& e) { return e.kind == QAccEvent::Kind::TextChanged; });
        ASSERT_NE(text, events.end()) << row.what;
        EXPECT_EQ(text->offset, 2) << row.what;
        EXPECT_EQ(text->text, row.told) << row.what;
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const QAccEvent& e) {
            return e.kind == QAccEvent::Kind::CaretMoved && e.offset == 3;
        })) << row.what;
        for (const QAccEvent& e : events)
            EXPECT_EQ(e.name.find(L"ab"), std::wstring::npos) << row.what << ": no event names the typed text";
    }
}

// A row made of labels that a finger taps is a button named by what it shows, and its action
// is the tap itself: the row's click comes through the window, as a finger's does.
TEST_F(AtkTreeTest, ATappableRowIsAButtonNamedByItsLabelsAndPressedAsAFingerPressesIt)
{
    atspitest::TestWindow w;
    auto* row = new DuiLib::CButtonLayoutUI();
    auto* time = new DuiLib::CLabelUI();
    time->SetText(L"12:43");
    auto* title = new DuiLib::CLabelUI();
    title->SetText(L"Morning stand-up");
    row->Add(time);
    row->Add(title);
    row->SetFixedHeight(60);
    w.root->Add(row);
    w.manager->UpdateLayout();
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(row->GetAccProxyObject(), view));
    EXPECT_EQ(view.role, "push button");
    EXPECT_EQ(view.name, "12:43, Morning stand-up") << "the parts are spoken with a pause between them";
    EXPECT_EQ(view.action, "click");
    EXPECT_TRUE(Has(view, "focusable"));
}

// A list counts the rows it shows; the arrow keys pass over hidden rows and put the focus on the
// row they choose, which a reader speaks by what it shows.
TEST_F(AtkTreeTest, AListCountsItsShownRowsAndTheArrowsFocusTheRowTheyChoose)
{
    atspitest::TestWindow w;
    auto* list = new DuiLib::CListUI();
    list->SetFixedHeight(200);
    std::vector<DuiLib::CListContainerElementUI*> rows;
    for (const wchar_t* name : {L"Soundbar", L"", L"", L"Ceiling speakers"}) {
        auto* row = new DuiLib::CListContainerElementUI();
        auto* label = new DuiLib::CLabelUI();
        label->SetText(name);
        row->Add(label);
        row->SetFixedHeight(40);
        row->SetVisible(*name != L'\0'); // rows kept for later, hidden
        list->Add(row);
        rows.push_back(row);
    }
    w.root->Add(list);
    w.manager->UpdateLayout();
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(list->GetAccProxyObject(), view));
    EXPECT_EQ(view.role, "list");
    EXPECT_EQ(view.childCount, 2) << "the hidden rows are counted";
    EXPECT_TRUE(Has(view, "showing"));
    EXPECT_EQ(list->GetAccProxyObject()->GetAccChild(1), rows[3]->GetAccProxyObject());
    w.manager->SetFocus(rows[0]);
    ASSERT_TRUE(list->SelectItem(0));
    QAccClearLastEvents();
    const auto key = [&](UINT vk) {
        LRESULT result = 0;
        (void)w.manager->MessageHandler(WM_KEYDOWN, vk, 0, result);
    };
    key(VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 3) << "Down went into a hidden row";
    EXPECT_EQ(w.manager->GetFocus(), rows[3]);
    std::wstring told;
    for (const QAccEvent& e : QAccGetLastEvents())
        if (e.kind == QAccEvent::Kind::Focus)
            told = e.name;
    EXPECT_EQ(told, L"Ceiling speakers");
    key(VK_UP);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(w.manager->GetFocus(), rows[0]);
    // Rows rebuilt under the focus (a list refreshed by the clock) leave it on the list, not nowhere.
    {
        auto* kept = new DuiLib::CListUI();
        auto* row = new DuiLib::CListContainerElementUI();
        row->SetFixedHeight(40);
        kept->Add(row);
        kept->SetFixedHeight(100);
        w.root->Add(kept);
        w.manager->UpdateLayout();
        w.manager->SetFocus(row);
        ASSERT_EQ(w.manager->GetFocus(), row);
        kept->RemoveAll();
        EXPECT_EQ(w.manager->GetFocus(), kept);
        w.manager->SetFocus(rows[0]);
        w.root->Remove(kept);
    }
    // Emptied, the list is no nameless "list" a reader lands on.
    for (DuiLib::CListContainerElementUI* row : rows)
        row->SetVisible(false);
    w.manager->UpdateLayout();
    ASSERT_TRUE(QAccDescribeAtk(list->GetAccProxyObject(), view));
    EXPECT_FALSE(Has(view, "showing"));
    list->SetTabStop(true);
    w.manager->SetFocus(w.button);
    for (int i = 0; i < 8; ++i) {
        key(VK_TAB);
        EXPECT_NE(w.manager->GetFocus(), list) << "Tab landed on the empty list";
    }
}

// What lies under another control of the window (a dialog over a page) is not showing, and an
// action on it does nothing.
TEST_F(AtkTreeTest, ControlsUnderACoverAreNotShowingAndCannotBePressed)
{
    atspitest::TestWindow w;
    w.manager->UpdateLayout();
    QAccAtkView before;
    ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), before));
    ASSERT_TRUE(Has(before, "showing"));
    // A cover over the whole window, as a dialog's backdrop lies over the page.
    auto* cover = new DuiLib::CButtonUI();
    cover->SetFloat(true);
    const RECT place = w.root->GetPos();
    cover->SetPos(place);
    w.root->Add(cover);
    cover->SetPos(place);
    QAccAtkView after;
    ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), after));
    EXPECT_FALSE(Has(after, "showing")) << Joined(after.states);
    EXPECT_TRUE(Has(after, "visible"));
    EXPECT_FALSE(w.button->GetAccProxyObject()->DoAccDefaultAction());
    EXPECT_FALSE(QAccDoAtkAction(w.button->GetAccProxyObject())) << "the reader is told nothing happened";
    QAccAtkView top;
    ASSERT_TRUE(QAccDescribeAtk(cover->GetAccProxyObject(), top));
    EXPECT_TRUE(Has(top, "showing"));
}

// A press the control itself would refuse now is answered FALSE at once, though nothing covers,
// hides or disables it: a slider is set, never pressed; an entry not laid out yet has no place
// for a finger to tap. The reader's client is told, and nothing happens later either.
TEST_F(AtkTreeTest, APressTheControlWouldRefuseIsAnsweredFalse)
{
    atspitest::TestWindow w;
    w.manager->UpdateLayout();
    auto* slider = new DuiLib::CSliderUI();
    slider->SetAccessibleName(L"Volume");
    w.root->Add(slider);
    w.manager->UpdateLayout();
    auto* entry = new DuiLib::CEditUI();
    entry->SetAccessibleName(L"Not laid out yet");
    w.root->Add(entry);
    Notices notices;
    w.manager->AddNotifier(&notices);
    for (DuiLib::CControlUI* control : std::initializer_list<DuiLib::CControlUI*>{slider, entry}) {
        SCOPED_TRACE(Bsx::WideToUtf8(control->GetAccessibleName()));
        QAccAtkView view;
        ASSERT_TRUE(QAccDescribeAtk(control->GetAccProxyObject(), view));
        ASSERT_FALSE(view.action.empty()) << "it has an action to ask for";
        EXPECT_FALSE(QAccDoAtkAction(control->GetAccProxyObject()));
        clock.RunPending();
        EXPECT_TRUE(notices.heard.empty());
    }
    w.manager->RemoveNotifier(&notices);
}

// A slider gives its value and is set by a reader as a finger's move sets it: the page hears of it.
TEST_F(AtkTreeTest, ASliderGivesItsValueAndIsSetAsAFingerSetsIt)
{
    atspitest::TestWindow w;
    auto* slider = new DuiLib::CSliderUI();
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    slider->SetValue(30);
    slider->SetAccessibleName(L"Volume");
    w.root->Add(slider);
    Notices notices;
    w.manager->AddNotifier(&notices);
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(slider->GetAccProxyObject(), view));
    EXPECT_EQ(view.role, "slider");
    EXPECT_EQ(view.name, "Volume");
    ASSERT_TRUE(view.hasValue);
    EXPECT_EQ(view.value, 30.0);
    EXPECT_TRUE(slider->GetAccProxyObject()->SetAccValue(70));
    EXPECT_EQ(slider->GetValue(), 70);
    EXPECT_NE(std::find(notices.heard.begin(), notices.heard.end(), std::wstring(DuiLib::DUI_MSGTYPE_VALUECHANGED)),
              notices.heard.end());
    w.manager->RemoveNotifier(&notices);
}

// A password box without a prompt (the meeting password's, the room passcode's) is named by its
// dialog's title, never left nameless.
TEST_F(AtkTreeTest, AnEntryWithoutAPromptIsNamedByItsDialog)
{
    atspitest::TestWindow w;
    auto* dialog = new DuiLib::CVerticalLayoutUI();
    dialog->GetAccProxyObject()->SetRole(DuiLib::AccRole::Dialog);
    auto* title = new DuiLib::CLabelUI();
    title->SetText(L"Enter the room passcode");
    auto* box = new DuiLib::CEditUI();
    box->SetPasswordMode(true);
    dialog->Add(title);
    dialog->Add(box);
    w.root->Add(dialog);
    w.manager->UpdateLayout();
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(box->GetAccProxyObject(), view));
    EXPECT_EQ(view.role, "password text");
    EXPECT_EQ(view.name, "Enter the room passcode");
    box->SetPromptText(L"Passcode");
    ASSERT_TRUE(QAccDescribeAtk(box->GetAccProxyObject(), view));
    EXPECT_EQ(view.name, "Passcode") << "a prompt names it first";
}

// A volume of 0 to 255 reads as a percentage; an arrow key moves it by a step a person notices,
// and each change is told.
TEST_F(AtkTreeTest, ASliderReadsAsAPercentageAndTellsEachStep)
{
    atspitest::TestWindow w;
    auto* slider = new DuiLib::CSliderUI();
    slider->SetMinValue(0);
    slider->SetMaxValue(255);
    slider->SetValue(51);
    slider->SetAccessibleName(L"Volume");
    w.root->Add(slider);
    w.manager->UpdateLayout();
    double value = 0, minimum = 0, maximum = 0, step = 0;
    ASSERT_TRUE(slider->GetAccProxyObject()->GetAccValue(value, minimum, maximum, step));
    EXPECT_EQ(value, 20.0);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 100.0);
    EXPECT_GE(step, 5.0);
    w.manager->SetFocus(slider);
    QAccClearLastEvents();
    LRESULT result = 0;
    (void)w.manager->MessageHandler(WM_KEYDOWN, VK_RIGHT, 0, result);
    ASSERT_TRUE(slider->GetAccProxyObject()->GetAccValue(value, minimum, maximum, step));
    EXPECT_GE(value, 25.0) << "one arrow key moved it by less than 5 %";
    int told = 0;
    for (const QAccEvent& e : QAccGetLastEvents())
        told += e.kind == QAccEvent::Kind::ValueChanged && e.name == L"Volume" ? 1 : 0;
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(slider->GetAccProxyObject()->SetAccValue(50));
    EXPECT_EQ(slider->GetValue(), 128) << "a reader sets it as a percentage";
}

// The window that has the keyboard is active, and readers are told when it gets and loses it.
TEST_F(AtkTreeTest, TheWindowWithTheKeyboardIsActive)
{
    atspitest::TestWindow w;
    QAccClearLastEvents();
    LRESULT result = 0;
    (void)w.manager->MessageHandler(WM_SETFOCUS, 0, 0, result);
    QAccAtkView frame;
    ASSERT_TRUE(QAccDescribeAtk(w.root->GetAccProxyObject(), frame));
    EXPECT_TRUE(Has(frame, "active")) << Joined(frame.states);
    (void)w.manager->MessageHandler(WM_KILLFOCUS, 0, 0, result);
    ASSERT_TRUE(QAccDescribeAtk(w.root->GetAccProxyObject(), frame));
    EXPECT_FALSE(Has(frame, "active"));
    std::vector<bool> told;
    for (const QAccEvent& e : QAccGetLastEvents())
        if (e.kind == QAccEvent::Kind::WindowActivated)
            told.push_back(e.on);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// The "visible" and "showing" changes readers were told of the object named name, in order.
std::vector<std::string> ShowingTold(const std::wstring& name)
{
    std::vector<std::string> told;
    for (const QAccEvent& e : QAccGetLastEvents()) {
        if (e.kind != QAccEvent::Kind::StateChanged || e.name != name)
            continue;
        if (e.state & kQAccStateInvisible)
            told.push_back(e.on ? "visible off" : "visible on");
        if (e.state & kQAccStateOffscreen)
            told.push_back(e.on ? "showing off" : "showing on");
    }
    return told;
}

// What a reader has seen is told when it stops showing and when it shows again: covered by what
// comes over it (a dialog over a page), hidden with its page; asked afresh it says the same.
TEST_F(AtkTreeTest, ReadersAreToldWhenWhatTheySawIsCoveredHiddenOrShownAgain)
{
    atspitest::TestWindow w;
    w.button->SetText(L"Mute microphone");
    w.manager->UpdateLayout();
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), view)); // the reader has read it
    ASSERT_TRUE(Has(view, "showing"));
    clock.RunPending();
    QAccClearLastEvents();

    // A cover over the whole window, as a dialog's backdrop comes over the page.
    auto* cover = new DuiLib::CButtonUI();
    cover->SetText(L"Dialog");
    cover->SetFloat(true);
    cover->SetFixedXY(SIZE{0, 0});
    cover->SetFixedWidth(640);
    cover->SetFixedHeight(480);
    w.root->Add(cover);
    w.manager->UpdateLayout();
    EXPECT_TRUE(ShowingTold(L"Mute microphone").empty()) << "told from the loop, once it is laid out";
    clock.RunPending();
    EXPECT_EQ(ShowingTold(L"Mute microphone"), (std::vector<std::string>{"showing off"}));
    ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), view));
    EXPECT_FALSE(Has(view, "showing"));
    EXPECT_TRUE(Has(view, "visible"));

    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> steps = {
        {[&] { cover->SetVisible(false); }, {"showing on"}},
        {[&] { w.button->SetVisible(false); }, {"visible off", "showing off"}},
        {[&] { w.button->SetVisible(true); }, {"visible on", "showing on"}},
        {[&] { w.manager->NeedUpdate(); }, {}}, // laid out again, nothing changed: nothing told
    };
    for (const auto& [step, expected] : steps) {
        QAccClearLastEvents();
        step();
        w.manager->UpdateLayout();
        clock.RunPending();
        EXPECT_EQ(ShowingTold(L"Mute microphone"), expected);
        ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), view));
        EXPECT_EQ(Has(view, "showing"), w.button->IsVisible());
    }
    // What no reader has read is asked nothing and told nothing.
    QAccClearLastEvents();
    w.label->SetVisible(false);
    clock.RunPending();
    EXPECT_TRUE(ShowingTold(L"Room 4").empty());
}

// A control readers have seen tells them when it turns enabled or disabled (Join once a number is
// typed): readers keep the state they first saw.
TEST_F(AtkTreeTest, ReadersAreToldWhenAControlTurnsEnabledOrDisabled)
{
    atspitest::TestWindow w;
    w.button->SetText(L"Join");
    w.button->SetEnabled(false);
    w.manager->UpdateLayout();
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), view)); // the reader has read it
    ASSERT_FALSE(Has(view, "enabled"));
    clock.RunPending();
    const auto enabledTold = [] {
        std::vector<std::string> told;
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::StateChanged && e.name == L"Join" && (e.state & kQAccStateUnavailable))
                told.push_back(e.on ? "enabled off" : "enabled on");
        return told;
    };
    for (const auto& [enabled, expected] : {std::pair{true, "enabled on"}, {false, "enabled off"}}) {
        QAccClearLastEvents();
        w.button->SetEnabled(enabled);
        clock.RunPending();
        EXPECT_EQ(enabledTold(), (std::vector<std::string>{expected}));
        ASSERT_TRUE(QAccDescribeAtk(w.button->GetAccProxyObject(), view));
        EXPECT_EQ(Has(view, "enabled"), enabled);
        EXPECT_EQ(Has(view, "sensitive"), enabled);
    }
}

// The current tab of a tab bar is a selected page tab, and a switch tells both tabs.
TEST_F(AtkTreeTest, TheCurrentTabIsSelectedAndASwitchIsTold)
{
    atspitest::TestWindow w;
    auto* bar = new DuiLib::CHorizontalLayoutUI();
    bar->SetFixedHeight(60);
    auto* meetings = new DuiLib::CButtonUI();
    meetings->SetText(L"Meetings");
    auto* join = new DuiLib::CButtonUI();
    join->SetText(L"Join");
    bar->Add(meetings);
    bar->Add(join);
    w.root->Add(bar);
    w.manager->UpdateLayout();
    bar->GetAccProxyObject()->SetRole(DuiLib::AccRole::PageTabList);
    for (DuiLib::CButtonUI* tab : {meetings, join})
        tab->GetAccProxyObject()->SetRole(DuiLib::AccRole::PageTab);
    meetings->GetAccProxyObject()->SetAccSelected(true);
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(bar->GetAccProxyObject(), view));
    EXPECT_EQ(view.role, "page tab list");
    ASSERT_TRUE(QAccDescribeAtk(meetings->GetAccProxyObject(), view));
    EXPECT_EQ(view.role, "page tab");
    EXPECT_EQ(view.action, "click");
    EXPECT_TRUE(Has(view, "selectable") && Has(view, "selected")) << Joined(view.states);
    ASSERT_TRUE(QAccDescribeAtk(join->GetAccProxyObject(), view));
    EXPECT_TRUE(Has(view, "selectable"));
    EXPECT_FALSE(Has(view, "selected"));

    QAccClearLastEvents();
    meetings->GetAccProxyObject()->SetAccSelected(false);
    join->GetAccProxyObject()->SetAccSelected(true);
    join->GetAccProxyObject()->SetAccSelected(true); // no change, nothing told
    std::vector<std::string> told;
    for (const QAccEvent& e : QAccGetLastEvents())
        if (e.kind == QAccEvent::Kind::StateChanged && (e.state & kQAccStateSelected))
            told.push_back(std::string(e.on ? "selected " : "unselected ") + (e.name == L"Join" ? "Join" : "Meetings"));
    EXPECT_EQ(told, (std::vector<std::string>{"unselected Meetings", "selected Join"}));
    ASSERT_TRUE(QAccDescribeAtk(join->GetAccProxyObject(), view));
    EXPECT_TRUE(Has(view, "selected"));
}

// A label spoken by its text tells readers when the text changes (an error line filled when it
// shows); one with a spoken name of its own keeps it.
TEST_F(AtkTreeTest, ALabelSpokenByItsTextTellsWhenTheTextChanges)
{
    atspitest::TestWindow w;
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(w.label->GetAccProxyObject(), view));
    ASSERT_EQ(view.name, "Room 4");
    QAccClearLastEvents();
    w.label->SetText(L"This pairing code has expired.");
    std::vector<QAccEvent> events = QAccGetLastEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, QAccEvent::Kind::NameChanged);
    EXPECT_EQ(events[0].name, L"This pairing code has expired.");
    ASSERT_TRUE(QAccDescribeAtk(w.label->GetAccProxyObject(), view));
    EXPECT_EQ(view.name, "This pairing code has expired.");

    w.label->SetAccessibleName(L"Error");
    QAccClearLastEvents();
    w.label->SetText(L"Another text");
    EXPECT_TRUE(QAccGetLastEvents().empty()) << "the spoken name did not change";
}

// A page that makes a button a toggle after readers read it (a call page's Mute) tells them: a
// reader keeps the role it first read until it is told.
TEST_F(AtkTreeTest, ARoleChangedAfterReadersReadItIsTold)
{
    atspitest::TestWindow w;
    DuiLib::CAccProxyObject* proxy = w.button->GetAccProxyObject();
    QAccAtkView view;
    ASSERT_TRUE(QAccDescribeAtk(proxy, view));
    ASSERT_EQ(view.role, "push button");
    QAccClearLastEvents();
    proxy->SetRole(DuiLib::AccRole::ToggleButton);
    std::vector<QAccEvent> events = QAccGetLastEvents();
    ASSERT_EQ(events.size(), 1u) << "the new role was not told";
    EXPECT_EQ(events[0].kind, QAccEvent::Kind::RoleChanged);
    EXPECT_EQ(events[0].role, kQAccRoleToggleButton);
    ASSERT_TRUE(QAccDescribeAtk(proxy, view));
    EXPECT_EQ(view.role, "toggle button");

    QAccClearLastEvents();
    proxy->SetRole(DuiLib::AccRole::ToggleButton);
    EXPECT_TRUE(QAccGetLastEvents().empty()) << "the role did not change";
}

// A control that paints nothing where it lies (a disabled button whose label its page emptied)
// is not showing, and shows once it paints again.
TEST_F(AtkTreeTest, AControlThatPaintsNothingIsNotShowing)
{
    atspitest::TestWindow w;
    w.manager->UpdateLayout();
    struct Row {
        const char* what;
        std::function<void(DuiLib::CButtonUI*)> prepare;
        bool showing;
    };
    const Row rows[] = {
        {"disabled, no text", [](DuiLib::CButtonUI* b) { b->SetEnabled(false); }, false},
        {"disabled with its text",
         [](DuiLib::CButtonUI* b) {
             b->SetText(L"Hide Keypad");
             b->SetEnabled(false);
         },
         true},
        {"disabled, with a colour",
         [](DuiLib::CButtonUI* b) {
             b->SetBkColor(0xFF203040);
             b->SetEnabled(false);
         },
         true},
        {"enabled, no text (a tap area over its parent's picture)", [](DuiLib::CButtonUI*) {}, true},
    };
    for (const Row& row : rows) {
        auto* button = new DuiLib::CButtonUI();
        button->SetFixedHeight(40);
        w.root->Add(button);
        row.prepare(button);
        w.manager->UpdateLayout();
        QAccAtkView view;
        ASSERT_TRUE(QAccDescribeAtk(button->GetAccProxyObject(), view)) << row.what;
        EXPECT_EQ(Has(view, "showing"), row.showing) << row.what << ": " << Joined(view.states);
        EXPECT_TRUE(Has(view, "visible")) << row.what;
        (void)w.root->Remove(button);
    }
}

} // namespace

// A list that has the focus itself and chooses another row (the program's choice: the room's
// device, a refreshed list's first meeting) tells readers the row as its active descendant; the
// focus on a row, or moving to the row, tells nothing more.
TEST_F(AtkTreeTest, AListWithTheFocusTellsTheRowItChoosesAsItsActiveDescendant)
{
    atspitest::TestWindow w;
    auto* list = new DuiLib::CListUI();
    list->SetFixedHeight(120);
    std::vector<DuiLib::CListContainerElementUI*> rows;
    for (const wchar_t* name : {L"Soundbar", L"Ceiling speakers"}) {
        auto* row = new DuiLib::CListContainerElementUI();
        auto* label = new DuiLib::CLabelUI();
        label->SetText(name);
        row->Add(label);
        row->SetFixedHeight(40);
        list->Add(row);
        rows.push_back(row);
    }
    w.root->Add(list);
    w.manager->UpdateLayout();
    const auto descendants = [] {
        std::vector<std::wstring> told;
        for (const QAccEvent& e : QAccGetLastEvents())
            if (e.kind == QAccEvent::Kind::ActiveDescendantChanged)
                told.push_back(e.text);
        return told;
    };
    w.manager->SetFocus(list);
    QAccClearLastEvents();
    ASSERT_TRUE(list->SelectItem(1));
    EXPECT_EQ(descendants(), std::vector<std::wstring>{L"Ceiling speakers"});
    w.manager->SetFocus(rows[1]);
    QAccClearLastEvents();
    ASSERT_TRUE(list->SelectItem(0));
    EXPECT_TRUE(descendants().empty()) << "the focus is on a row";
    w.manager->SetFocus(list);
    QAccClearLastEvents();
    ASSERT_TRUE(list->SelectItem(1, true));
    EXPECT_TRUE(descendants().empty()) << "the choice took the focus";
}

// Without ATK or a bus the tree still keeps what screen readers would have been told.
TEST(AccLastEvents, NamesAndAnnouncementsAreKeptWithoutABus)
{
    qbt::ManualClock clock;
    atspitest::TestWindow w;
    QAccClearLastEvents();
    w.button->GetAccProxyObject()->SetDisplayName(L"Unmute microphone");
    w.button->GetAccProxyObject()->SetDisplayName(L"Unmute microphone"); // no change, no event
    atspitest::Announce(w.alert, L"Microphone muted");
    const std::vector<QAccEvent> events = QAccGetLastEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, QAccEvent::Kind::NameChanged);
    EXPECT_EQ(events[0].name, L"Unmute microphone");
    EXPECT_EQ(events[0].role, kQAccRolePushButton);
    EXPECT_EQ(events[1].kind, QAccEvent::Kind::Alert);
    EXPECT_EQ(events[1].name, L"Microphone muted");
    EXPECT_EQ(events[1].role, kQAccRoleAlert);
    // An event naming no live control is dropped.
    DuiLib::AccNotifyEvent(DuiLib::EVENT_SYSTEM_ALERT, nullptr, DuiLib::OBJID_CLIENT, 0x7fffffff);
    EXPECT_EQ(QAccGetLastEvents().size(), 2u);
    // Screen readers follow the focus.
    w.manager->SetFocus(w.check);
    ASSERT_EQ(QAccGetLastEvents().size(), 3u);
    EXPECT_EQ(QAccGetLastEvents().back().kind, QAccEvent::Kind::Focus);
    EXPECT_EQ(QAccGetLastEvents().back().name, L"Remember");
    EXPECT_FALSE(QAccIsBridgeConnected());
}
