// What the text-fit walk of the pictures cannot see, in every UI language: a button label that its
// style would end in an ellipsis, and an edit box's prompt, which the box clips at its edge.

#include <string>
#include <vector>

#include "DialogsFixture.h"
#include "bsx/BsxString.h"
#include "core/QBTAppData.h"
#include "duilib/UIButton.h"
#include "duilib/UIContainer.h"
#include "duilib/UIEdit.h"
#include "duilib/UILabel.h"
#include "ui/framework/MainWindow.h"

namespace {

// Pango rounds each run to whole pixels; a pixel either way is no cut text.
constexpr int kLanguageFitSlack = 1;

struct LanguageFitCut {
    std::wstring control;
    std::wstring text;
    int needed;
    int available;
};

int LanguageFitWidthOf(DuiLib::CControlUI* control, const std::wstring& text, int font)
{
    DuiLib::CLabelUI probe;
    probe.SetManager(control->GetManager(), nullptr, false);
    probe.SetFont(font);
    probe.SetTextStyle(DT_SINGLELINE);
    probe.SetText(text);
    return static_cast<int>(probe.MeasureText(0).cx);
}

int LanguageFitRoomOf(DuiLib::CLabelUI* control)
{
    const RECT pos = control->GetPos();
    const RECT padding = control->GetTextPadding();
    return (pos.right - pos.left) - control->Scaled(padding.left) - control->Scaled(padding.right);
}

bool LanguageFitShown(DuiLib::CControlUI* control)
{
    for (DuiLib::CControlUI* each = control; each; each = each->GetParent()) {
        if (!each->IsVisible())
            return false;
    }
    return true;
}

void LanguageFitWalk(DuiLib::CControlUI* control, std::vector<LanguageFitCut>& out)
{
    if (!control || !control->IsVisible())
        return;
    if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(control)) {
        const std::wstring prompt = edit->GetPromptText();
        if (!prompt.empty() && edit->GetText().empty()) {
            const int needed = LanguageFitWidthOf(edit, prompt, edit->GetFont());
            const int room = LanguageFitRoomOf(edit);
            if (needed > room + kLanguageFitSlack)
                out.push_back({edit->GetName(), prompt, needed, room});
        }
    } else if (auto* button = dynamic_cast<DuiLib::CButtonUI*>(control)) {
        const std::wstring text = button->GetText();
        if (!text.empty() && LanguageFitShown(button)) {
            const int needed = LanguageFitWidthOf(button, text, button->GetFont());
            const int room = LanguageFitRoomOf(button);
            if (needed > room + kLanguageFitSlack)
                out.push_back({button->GetName(), text, needed, room});
        }
    }
    if (auto* container = dynamic_cast<DuiLib::IContainerUI*>(control)) {
        for (int i = 0; i < container->GetCount(); ++i)
            LanguageFitWalk(container->GetItemAt(i), out);
    }
}

class DialogLanguageFitTest : public DialogsFixture, public ::testing::WithParamInterface<unsigned int> {
protected:
    void TearDown() override
    {
        UseStringTable(507);
        DialogsFixture::TearDown();
    }
};

// The host's requests to unmute, the stop-sharing notice and the change of the lock passcode: short
// buttons and three prompts side by side, where the longer languages ran out of room.
TEST_P(DialogLanguageFitTest, ButtonsAndPromptsKeepTheirWholeText)
{
    UseStringTable(GetParam());
    for (const DialogType type : {DialogType{25}, DialogType{26}, DialogType{35}, DialogType{53}}) {
        SCOPED_TRACE("dialog type " + std::to_string(TypeNumber(type)));
        CommonDialog* dialog = Open(type);
        ASSERT_NE(dialog, nullptr);
        RunPending();
        DuiLib::CPaintManagerUI* pm = MainWindow::GetInstance()->GetPaintManager();
        pm->NeedUpdate();
        ASSERT_TRUE(pm->Paint());
        std::vector<LanguageFitCut> cuts;
        LanguageFitWalk(dialog, cuts);
        for (const LanguageFitCut& cut : cuts) {
            ADD_FAILURE() << "table " << GetParam() << ", " << Bsx::WideToUtf8(cut.control) << ": \""
                          << Bsx::WideToUtf8(cut.text) << "\" needs " << cut.needed << " px of " << cut.available;
        }
        dialogs->CloseAllDialogs(true);
        RunPending();
    }
}

// A dialog of a title and one button: the title's last line, three lines in the longer languages,
// stays clear of the button under it.
TEST_P(DialogLanguageFitTest, ATitleAloneKeepsOffTheButtonUnderIt)
{
    UseStringTable(GetParam());
    QBTAppData::GetInstance()->SetRoomName("Board Room 4C");
    CommonDialog* dialog = Open(DialogType{51});
    ASSERT_NE(dialog, nullptr);
    RunPending();
    DuiLib::CPaintManagerUI* pm = MainWindow::GetInstance()->GetPaintManager();
    pm->NeedUpdate();
    ASSERT_TRUE(pm->Paint());
    ASSERT_TRUE(Shown(dialog->m_pTitle));
    ASSERT_TRUE(Shown(dialog->m_pOneButtonPanel));
    const int gap = dialog->m_pOneButtonPanel->GetPos().top - dialog->m_pTitle->GetPos().bottom;
    EXPECT_GE(gap, dialog->m_pTitle->Scaled(8))
        << "table " << GetParam() << ": \"" << Bsx::WideToUtf8(dialog->m_pTitle->GetText()) << "\"";
}

INSTANTIATE_TEST_SUITE_P(EveryTable, DialogLanguageFitTest, ::testing::Range(507u, 516u),
                         [](const ::testing::TestParamInfo<unsigned int>& info) {
                             return "Table" + std::to_string(info.param);
                         });

} // namespace
