// Each check of the walk by keys seen red: the keys a blind person gives, a fault of the check's
// kind planted in the running program (a handler on one of its controls, a control put into its
// Tab order, the reader's focus helper kept from acting, the reader's events of a step lost),
// and the check that must name it; the same keys without the fault pass first.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/DialogType.h"
#include "core/QBTController.h"
#include "duilib/UIlib.h"
#include "explorer/Actions.h"
#include "explorer/ExplorerApp.h"
#include "explorer/KeyChecks.h"
#include "explorer/Screen.h"
#include "msaa/QAcc.h"
#include "qbt_sdk/sim/SimRoomService.h"
#include "ui/framework/AccessibleName.h"
#include "ui/framework/DialogFactory.h"
#include "ui/framework/MainWindow.h"
#include "ui/framework/ReaderFocus.h"
#include "win/WinTypes.h"

namespace {

class KeyWalkChecks;

// One check and the fault that must break it.
struct PlantedFault {
    const char* name;
    // The keys, with the fault planted or not; what the checks said first (empty: nothing).
    std::string (KeyWalkChecks::*walk)(bool plant);
    const char* said; // what the check says of the fault
};

void PrintTo(const PlantedFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class KeyWalkChecks : public ExplorerApp, public ::testing::WithParamInterface<PlantedFault> {
public:
    KeyWalkChecks()
    {
        // No caller rings into the planted screens.
        scenarioPath.clear();
        scenarioJson = WithoutScheduledCallers(BaselineScenarioText());
        Options().keys = true;
    }
    ~KeyWalkChecks() override { Options().keys = false; }

    // Tab onto a control put into the Tab order with nothing to be heard by.
    std::string NamelessTabStop(bool plant)
    {
        if (plant)
            (void)PutAfterTheFocus(new DuiLib::CButtonUI, L"");
        return Keys({Tab()});
    }

    // Tab, a control with nothing to be heard by put into the Tab order before the focused one.
    std::string NamelessTabStopElsewhere(bool plant)
    {
        if (plant) {
            DuiLib::CControlUI* focus = Focused();
            auto* parent = static_cast<DuiLib::CContainerUI*>(focus->GetParent());
            parent->AddAt(Named(new DuiLib::CButtonUI, L""), parent->GetItemIndex(focus));
            Settle();
        }
        return Keys({Tab()});
    }

    // Tab, and the reader hears nothing of where the focus went.
    std::string FocusMoveUntold(bool plant) { return Keys({Tab()}, plant ? LoseTheEvents : nullptr); }

    // Tab, then a Shift+Tab the program takes without its Shift.
    std::string ShiftTabGoingOn(bool plant)
    {
        std::string said = Keys({Tab()});
        if (said.empty())
            said =
                Step(Tab(true), [this, plant] { ApplyAction(*this, plant ? Tab() : Tab(true), [] { return true; }); });
        return said;
    }

    // Tab, and the control left asks the room for something as the focus leaves it.
    std::string FocusMoveAsksTheRoom(bool plant)
    {
        if (plant)
            On(Focused(), DuiLib::UIEVENT_KILLFOCUS, 0, [this] {
                const size_t before = Room().Calls().size();
                QBTController::GetInstance()->MuteAudio(true);
                EXPECT_GT(Room().Calls().size(), before) << "the planted request did not reach the room";
            });
        return Keys({Tab()});
    }

    // Return opens a dialog, the reader's focus helper kept from acting: nothing puts the focus
    // in it. Its OK closes it.
    std::string DialogLeftWithoutTheFocus(bool plant)
    {
        OpenADialogOnReturn();
        if (plant)
            SetScreenReaderRunning(false);
        std::string said = Keys({Key(VK_RETURN)}, [this, plant] {
            if (plant)
                Window()->GetPaintManager()->SetFocus(nullptr);
        });
        SetScreenReaderRunning(true);
        return said.empty() ? CloseTheDialog() : said;
    }

    // Return opens a dialog and its OK closes it; planted, its closing puts the focus on another
    // control of the page than the one that opened it.
    std::string DialogGivingTheFocusElsewhere(bool plant)
    {
        DuiLib::CControlUI* opener = OpenADialogOnReturn();
        std::string said = Keys({Key(VK_RETURN)});
        if (!said.empty())
            return said;
        return CloseTheDialog([opener, plant] {
            DuiLib::CControlUI* other = nullptr;
            explorer::ForEachShown(opener->GetManager()->GetRoot(), [&](DuiLib::CControlUI* c) {
                if (!other && c != opener && c->IsEnabled() && c->GetInterface(L"Button") &&
                    !GetAccessibleNameOfControl(c).empty())
                    other = c;
            });
            ASSERT_NE(other, nullptr);
            if (plant)
                other->SetFocus();
        });
    }

    // Return opens a dialog and its OK closes it, the reader's focus helper kept from acting as
    // it goes: the focus is left nowhere.
    std::string DialogLeavingNoFocus(bool plant)
    {
        OpenADialogOnReturn();
        std::string said = Keys({Key(VK_RETURN)});
        if (!said.empty())
            return said;
        if (plant)
            SetScreenReaderRunning(false);
        said = CloseTheDialog();
        SetScreenReaderRunning(true);
        return said;
    }

    // Space hides the focused button (a panel's own close), the reader's focus helper kept from
    // acting: the focus is left nowhere.
    std::string FocusLeftNowhere(bool plant)
    {
        DuiLib::CControlUI* button = PutAfterTheFocus(new DuiLib::CButtonUI, L"Close the panel");
        On(button, DuiLib::UIEVENT_KEYDOWN, VK_SPACE, [button] { button->SetVisible(false); });
        std::string said = Keys({Tab()});
        if (!said.empty())
            return said;
        if (plant)
            SetScreenReaderRunning(false);
        said = Keys({Key(VK_SPACE)});
        SetScreenReaderRunning(true);
        return said;
    }

    // The section around the focused control is disabled, then enabled again, and readers are
    // not told.
    std::string EnabledChangeUntold(bool plant)
    {
        if (!m_section) {
            m_section = ASectionAfterTheFocus();
            DuiLib::CControlUI* button = PutInto(m_section, new DuiLib::CButtonUI, L"Start");
            std::string said = Keys({Tab()});
            if (!said.empty())
                return said;
            EXPECT_EQ(Focused(), button);
        }
        return Keys({Key(VK_SPACE)}, [this, plant] {
            m_section->SetEnabled(!m_section->IsOwnEnabled());
            if (plant)
                LoseTheEvents();
        });
    }

    // A key renames the focused button (Mute becomes Unmute), and readers are not told.
    std::string TextChangeUntold(bool plant)
    {
        DuiLib::CControlUI* button = PutAfterTheFocus(new DuiLib::CButtonUI, L"");
        button->SetText(L"Mute");
        On(button, DuiLib::UIEVENT_KEYDOWN, VK_SPACE,
           [button] { button->SetText(button->GetText() == L"Mute" ? L"Unmute" : L"Mute"); });
        std::string said = Keys({Tab()});
        return said.empty() ? Keys({Key(VK_SPACE)}, plant ? LoseTheEvents : nullptr) : said;
    }

    // Space puts the focus on a control built where the focused one was (the same address, a name
    // and text of its own, as a page built anew): a move of the focus, told by its event.
    std::string FocusOnAControlBuiltInThePlaceOfAnother(bool plant)
    {
        DuiLib::CControlUI* button = PutAfterTheFocus(new DuiLib::CButtonUI, L"");
        button->SetText(L"Cancel");
        On(button, DuiLib::UIEVENT_KEYDOWN, VK_SPACE, [button] {
            button->SetName(L"Planted_Settings_Button");
            button->SetText(L"Settings");
            QAccNotifyFocus(button->GetAccProxyObject());
        });
        std::string said = Keys({Tab()});
        return said.empty() ? Keys({Key(VK_SPACE)}, plant ? LoseTheEvents : nullptr) : said;
    }

    // An arrow moves the focused slider, and readers are not told.
    std::string ValueChangeUntold(bool plant)
    {
        auto* slider = new DuiLib::CSliderUI;
        slider->SetMinValue(0);
        slider->SetMaxValue(100);
        slider->SetValue(50);
        slider->SetTabStop(true);
        (void)PutAfterTheFocus(slider, L"Volume");
        std::string said = Keys({Tab()});
        return said.empty() ? Keys({Key(VK_RIGHT)}, plant ? LoseTheEvents : nullptr) : said;
    }

    // A list of two rows put next after the focus, and Tab onto it.
    std::string TabOntoAList()
    {
        m_list = new DuiLib::CListUI;
        // Over the focused control's row, where it has room to show.
        m_list->SetFloat(true);
        m_list->SetFixedXY({0, 0});
        m_list->SetFixedHeight(90);
        (void)PutAfterTheFocus(m_list, L"Rooms");
        for (const wchar_t* room : {L"Boardroom", L"Huddle room"}) {
            auto* row = new DuiLib::CListContainerElementUI;
            row->SetFixedHeight(40);
            auto* line = new DuiLib::CLabelUI;
            line->SetText(room);
            row->Add(line);
            m_list->Add(row);
        }
        Settle();
        if (std::string said = Keys({Tab()}); !said.empty())
            return said;
        EXPECT_EQ(Focused(), m_list);
        return {};
    }

    // Down chooses a list's first row and the focus goes with it; planted, the program then
    // chooses another row itself while the focus stays where it is.
    std::string ChosenRowMovedAway(bool plant)
    {
        if (!m_list)
            if (std::string said = TabOntoAList(); !said.empty())
                return said;
        if (!plant)
            return Keys({Key(VK_DOWN)});
        return Keys({Wait()}, [this] { (void)m_list->SelectItem(1); });
    }

    // Tab onto a list, and the program chooses one of its rows while the focus stays on the list;
    // planted, readers are not told which.
    std::string ChosenRowUntoldOnTheList(bool plant)
    {
        if (!m_list)
            if (std::string said = TabOntoAList(); !said.empty())
                return said;
        EXPECT_EQ(Focused(), m_list);
        const int other = m_list->GetCurSel() == 1 ? 0 : 1;
        return Keys({Wait()}, [this, plant, other] {
            (void)m_list->SelectItem(other);
            if (plant)
                LoseTheEvents();
        });
    }

    // A window dialog (a window of its own) comes over the page, and again after Return on its
    // Done closed it; planted, the reader's focus helper is kept from acting as it comes.
    std::string WindowDialogLeftWithoutTheFocus(bool plant)
    {
        std::string said;
        for (int time = 0; time < 2 && said.empty(); ++time) {
            if (plant)
                SetScreenReaderRunning(false);
            said = Keys({Wait()}, [] { DialogFactory::GetInstance()->ShowPrivacyPolicyDialog(); });
            SetScreenReaderRunning(true);
            if (said.empty()) {
                said = Keys({Key(VK_RETURN)});
                EXPECT_FALSE(DialogFactory::GetInstance()->IsDialogShown(DialogType::PrivacyPolicy));
            }
        }
        return said;
    }

protected:
    void SetUp() override
    {
        ExplorerApp::SetUp();
        ASSERT_TRUE(SignInWithTestAccount());
        RunPumps(20);
        StartAReaderWithTheKeyboard();
        AdvanceMs(250); // the reader's focus is put once the screen has settled
        ASSERT_NE(Focused(), nullptr) << "the reader starts with nothing focused";
    }

    [[nodiscard]] DuiLib::CControlUI* Focused() const { return Window()->GetPaintManager()->GetFocus(); }

    [[nodiscard]] static ExplorerAction Key(UINT key)
    {
        ExplorerAction action;
        action.kind = ExplorerAction::Kind::Key;
        action.count = static_cast<int>(key);
        return action;
    }
    [[nodiscard]] static ExplorerAction Wait()
    {
        ExplorerAction action;
        action.kind = ExplorerAction::Kind::Wait;
        action.ms = 100;
        return action;
    }
    [[nodiscard]] static ExplorerAction Tab(bool shift = false)
    {
        ExplorerAction action = Key(VK_TAB);
        if (shift)
            action.note = "shift";
        return action;
    }

    // One step as the walk takes it: the checks before, the action (given), the checks after.
    std::string Step(const ExplorerAction& action, const std::function<void()>& give)
    {
        m_checks.Before(*this, action);
        give();
        return m_checks.After(*this, action);
    }
    // The keys, each checked; after the last, fault (when given) spoils what the step left.
    std::string Keys(std::initializer_list<ExplorerAction> keys, const std::function<void()>& fault = {})
    {
        size_t left = keys.size();
        for (const ExplorerAction& key : keys) {
            const bool last = --left == 0;
            std::string said = Step(key, [&] {
                ApplyAction(*this, key, [] { return true; });
                if (last && fault)
                    fault();
            });
            if (!said.empty())
                return said;
        }
        return {};
    }
    static void ApplyAction(ExplorerApp& app, const ExplorerAction& action, const std::function<bool()>& afterSlice)
    {
        explorer::ApplyAction(app, action, afterSlice);
    }
    // What readers were told of the step never reached them.
    static void LoseTheEvents() { QAccClearLastEvents(); }

    // A handler on the control for one kind of event (of one key, for a key's; 0: any); the
    // control's own handling goes on unless swallowed.
    static void On(DuiLib::CControlUI* control, int type, UINT key, std::function<void()> act, bool swallow = false)
    {
        ASSERT_NE(control, nullptr);
        control->OnEvent +=
            DuiLib::CDelegate(std::function<bool(void*)>([type, key, swallow, act = std::move(act)](void* param) {
                const auto* event = static_cast<DuiLib::TEventUI*>(param);
                if (event->Type != type || (key != 0 && event->chKey != static_cast<wchar_t>(key)))
                    return true;
                act();
                return !swallow;
            }));
    }

    // The control, named (nothing when empty), put into the Tab order next after the focused one.
    DuiLib::CControlUI* PutAfterTheFocus(DuiLib::CControlUI* control, const std::wstring& name)
    {
        DuiLib::CControlUI* focus = Focused();
        auto* parent = focus ? static_cast<DuiLib::CContainerUI*>(focus->GetParent()) : nullptr;
        EXPECT_NE(parent, nullptr);
        if (!parent)
            return control;
        parent->AddAt(control, parent->GetItemIndex(focus) + 1);
        return Named(control, name);
    }
    // A layout next after the focused control, to put controls into.
    DuiLib::CContainerUI* ASectionAfterTheFocus()
    {
        auto* section = new DuiLib::CHorizontalLayoutUI;
        (void)PutAfterTheFocus(section, L"");
        section->SetFixedWidth(120);
        return section;
    }
    DuiLib::CControlUI* PutInto(DuiLib::CContainerUI* section, DuiLib::CControlUI* control, const std::wstring& name)
    {
        section->Add(control);
        return Named(control, name);
    }
    DuiLib::CControlUI* Named(DuiLib::CControlUI* control, const std::wstring& name)
    {
        control->SetName(L"Planted_" + std::to_wstring(++m_planted));
        control->SetFixedWidth(60);
        if (!name.empty())
            control->SetAccessibleName(name);
        Settle();
        return control;
    }

    // Return on the focused control opens a notice (in place of what it does), and the control.
    DuiLib::CControlUI* OpenADialogOnReturn()
    {
        DuiLib::CControlUI* opener = Focused();
        if (!m_opens) {
            On(
                opener, DuiLib::UIEVENT_KEYDOWN, VK_RETURN,
                [] {
                    if (!DialogFactory::GetInstance()->IsDialogShown(DialogType::InfoNotice))
                        DialogFactory::GetInstance()->ShowDialog(DialogType::InfoNotice, {.force = true},
                                                                 L"The room is ready");
                },
                true);
            m_opens = true;
        }
        return opener;
    }

    // Tab to the open notice's OK and Return on it; fault (when given) spoils what that left.
    std::string CloseTheDialog(const std::function<void()>& fault = {})
    {
        for (int tab = 0; tab < 4 && Focused() && Focused()->GetName() != L"CommonDialog_SingleButton"; ++tab)
            if (std::string said = Keys({Tab()}); !said.empty())
                return said;
        EXPECT_EQ(Focused() ? Focused()->GetName() : L"", L"CommonDialog_SingleButton");
        std::string said = Keys({Key(VK_RETURN)}, fault);
        EXPECT_EQ(CurrentDialog(), DialogType::None) << "the notice did not close";
        return said;
    }

private:
    explorer::KeyChecks m_checks;
    int m_planted = 0;
    bool m_opens = false;
    DuiLib::CContainerUI* m_section = nullptr;
    DuiLib::CListUI* m_list = nullptr;
};

// Return takes the focused button away and opens a notice in the same step (a page built anew
// under a dialog that came): the checks hold the dialog's focus and remember the opener by the
// name it had before the step, never reading the control that went (the sanitizer tree holds that).
TEST_F(KeyWalkChecks, ADialogThatComesAsTheFocusedControlGoesIsCheckedWithoutReadingIt)
{
    DuiLib::CControlUI* button = PutAfterTheFocus(new DuiLib::CButtonUI, L"Leave");
    ASSERT_EQ(Keys({Tab()}), "");
    ASSERT_EQ(Focused(), button);
    On(
        button, DuiLib::UIEVENT_KEYDOWN, VK_RETURN,
        [button] {
            static_cast<DuiLib::CContainerUI*>(button->GetParent())->Remove(button);
            DialogFactory::GetInstance()->ShowDialog(DialogType::InfoNotice, {.force = true}, L"The room is ready");
        },
        true);
    EXPECT_EQ(Keys({Key(VK_RETURN)}), "");
    EXPECT_EQ(CurrentDialog(), DialogType::InfoNotice);
    EXPECT_EQ(CloseTheDialog(), "");
}

// A control that comes into the Tab order between the two as a Tab passes it (a meeting's Mute once
// its audio joins) is where Shift+Tab rightly stops on the way back.
TEST_F(KeyWalkChecks, AShiftTabMayStopOnAControlThatCameInBetween)
{
    DuiLib::CControlUI* from = Focused();
    DuiLib::CControlUI* beyond = PutAfterTheFocus(new DuiLib::CButtonUI, L"Start Video");
    DuiLib::CControlUI* between = PutAfterTheFocus(new DuiLib::CButtonUI, L"Mute");
    between->SetEnabled(false);
    On(from, DuiLib::UIEVENT_KILLFOCUS, 0, [between] { between->SetEnabled(true); });
    ASSERT_EQ(Keys({Tab()}), "");
    ASSERT_EQ(Focused(), beyond);
    EXPECT_EQ(Keys({Tab(true)}), "");
    EXPECT_EQ(Focused(), between);
}

// A Tab whose focus is moved on again in its step (a call page turning to its next state puts the
// focus on its new title) ended elsewhere than the Tab sent it: the Shift+Tab after it goes back
// from there.
TEST_F(KeyWalkChecks, AShiftTabAfterATabMovedOnAgainGoesBackFromWhereTheFocusIs)
{
    DuiLib::CControlUI* title = PutAfterTheFocus(new DuiLib::CButtonUI, L"In the meeting");
    DuiLib::CControlUI* to = PutAfterTheFocus(new DuiLib::CButtonUI, L"H.323");
    ASSERT_EQ(Keys({Tab()},
                   [this, to, title] {
                       ASSERT_EQ(Focused(), to);
                       title->SetFocus();
                   }),
              "");
    ASSERT_EQ(Focused(), title);
    EXPECT_EQ(Keys({Tab(true)}), "");
    EXPECT_EQ(Focused(), to);
}

// A dialog that comes with a tip shown over it at once holds the focus under the tip (the room
// system dialog and "outgoing calls are not available"); one that comes under a page over
// everything (a ringing call) leaves the focus on that page. Neither is left without the focus.
// A dialog that comes as the focus is still being put (a connecting dialog came and went over it
// in the same step) is judged once the focus is put.
TEST_F(KeyWalkChecks, ADialogThatComesAsTheFocusIsPutIsJudgedOnceItIs)
{
    EXPECT_EQ(Step(Wait(),
                   [this] {
                       ApplyAction(*this, Wait(), [] { return true; });
                       DialogFactory::GetInstance()->ShowDialog(DialogType::InfoNotice, {.force = true},
                                                                L"The room is ready");
                       Window()->GetPaintManager()->SetFocus(nullptr);
                       ReaderFocus::KeepOnTop();
                   }),
              "");
    ASSERT_EQ(CurrentDialog(), DialogType::InfoNotice);
    ASSERT_TRUE(ReaderFocus::IsSettling());
    EXPECT_EQ(Keys({Wait(), Wait(), Wait()}), "");
    EXPECT_EQ(CloseTheDialog(), "");
}

class KeyWalkChecksWithCallers : public KeyWalkChecks {
public:
    KeyWalkChecksWithCallers() { scenarioJson = BaselineScenarioText(); }
};

TEST_F(KeyWalkChecksWithCallers, ADialogThatComesCoveredIsNotLeftWithoutTheFocus)
{
    DialogFactory* dialogs = DialogFactory::GetInstance();
    const auto comes = [this](const std::function<void()>& show) {
        return Step(Wait(), [this, &show] {
            ApplyAction(*this, Wait(), [] { return true; });
            show();
        });
    };
    EXPECT_EQ(comes([this, dialogs] {
                  dialogs->ShowDialog(DialogType::InfoNotice, {.force = true}, L"The room is ready");
                  dialogs->ShowNormalTipDialog(3, false, L"Not available");
                  if (DuiLib::CControlUI* ok = Find(L"CommonDialog_SingleButton"))
                      ok->SetFocus();
              }),
              "");
    ASSERT_EQ(CurrentDialog(), DialogType::InfoNotice);
    dialogs->CloseDialog(DialogType::InfoNotice);
    dialogs->CloseNormalTipDialog();
    AdvanceMs(250);
    ASSERT_EQ(CurrentDialog(), DialogType::None);

    ASSERT_TRUE(Room().RingCallerNow(0));
    RunPumps(5);
    AdvanceMs(250);
    ASSERT_EQ(MostTopPage(), PageType::ReceiveRoomInvitation);
    EXPECT_EQ(comes([this, dialogs] {
                  dialogs->ShowDialog(DialogType::InfoNotice, {.force = true}, L"The room is ready");
                  AdvanceMs(250);
              }),
              "");
    EXPECT_EQ(CurrentDialog(), DialogType::InfoNotice);
}

TEST_P(KeyWalkChecks, SeesTheFault)
{
    const PlantedFault& fault = GetParam();
    EXPECT_EQ((this->*fault.walk)(false), "") << "without the fault";
    const std::string said = (this->*fault.walk)(true);
    EXPECT_NE(said.find(fault.said), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    EachCheck, KeyWalkChecks,
    ::testing::Values(
        PlantedFault{"NamelessTabStop", &KeyWalkChecks::NamelessTabStop, "which has no name (it is in the Tab order)"},
        PlantedFault{"NamelessTabStopElsewhere", &KeyWalkChecks::NamelessTabStopElsewhere,
                     "is in the Tab order and has no name (after key 9)"},
        PlantedFault{"FocusMoveUntold", &KeyWalkChecks::FocusMoveUntold, "and no focus event told readers"},
        PlantedFault{"ShiftTabGoingOn", &KeyWalkChecks::ShiftTabGoingOn, "Shift+Tab after Tab went to"},
        PlantedFault{"FocusMoveAsksTheRoom", &KeyWalkChecks::FocusMoveAsksTheRoom,
                     "key 9 only moves the focus and asked the room for"},
        PlantedFault{"DialogLeftWithoutTheFocus", &KeyWalkChecks::DialogLeftWithoutTheFocus,
                     "came after key 13 and the focus is not in it"},
        PlantedFault{"DialogGivingTheFocusElsewhere", &KeyWalkChecks::DialogGivingTheFocusElsewhere,
                     "went after key 13 and the focus did not go back to"},
        PlantedFault{"DialogLeavingNoFocus", &KeyWalkChecks::DialogLeavingNoFocus,
                     "went after key 13 and nothing has the focus"},
        PlantedFault{"FocusLeftNowhere", &KeyWalkChecks::FocusLeftNowhere, "after key 32 nothing has the focus"},
        PlantedFault{"EnabledChangeUntold", &KeyWalkChecks::EnabledChangeUntold,
                     "has the focus and became enabled with no state event"},
        PlantedFault{"TextChangeUntold", &KeyWalkChecks::TextChangeUntold,
                     "has the focus and its text changed with no event"},
        PlantedFault{"FocusOnAControlBuiltInThePlaceOfAnother", &KeyWalkChecks::FocusOnAControlBuiltInThePlaceOfAnother,
                     "and no focus event told readers"},
        PlantedFault{"ChosenRowMovedAway", &KeyWalkChecks::ChosenRowMovedAway,
                     "has the focus and the chosen row of Planted_1 went from 0 to 1 with no event"},
        PlantedFault{"ChosenRowUntoldOnTheList", &KeyWalkChecks::ChosenRowUntoldOnTheList,
                     "has the focus and the chosen row of Planted_1 went from 1 to 0 with no event"},
        PlantedFault{"WindowDialogLeftWithoutTheFocus", &KeyWalkChecks::WindowDialogLeftWithoutTheFocus,
                     "window dialog 28 came after the step and the focus is not in it"},
        PlantedFault{"ValueChangeUntold", &KeyWalkChecks::ValueChangeUntold, "has the focus and its value went from"}),
    [](const ::testing::TestParamInfo<PlantedFault>& info) { return std::string(info.param.name); });

} // namespace
