// Building layouts from XML: control kinds, attributes, fonts and defaults, custom controls, bad
// input, and the layout arithmetic of the stacking layouts.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DuiTestSupport.h"
#include "bsx/Logging.h"
#include "reslib/reslib.h"

using namespace DuiLib;
using duitest::Page;

namespace {

// RECT has no comparison of its own, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DuiBuilderTest, EveryKnownKindIsBuilt)
{
    // Pairs an XML element with the name its control answers to in GetInterface. The two differ
    // for some kinds: List answers to IList, and both list elements answer to ListItem.
    struct Kind {
        const char* element;
        const wchar_t* interfaceName;
    };
    const Kind kinds[] = {
        {"Control", L"Control"},
        {"Container", L"Container"},
        {"VerticalLayout", L"VerticalLayout"},
        {"HorizontalLayout", L"HorizontalLayout"},
        {"TileLayout", L"TileLayout"},
        {"TabLayout", L"TabLayout"},
        {"Label", L"Label"},
        {"Text", L"Text"},
        {"Button", L"Button"},
        {"Option", L"Option"},
        {"CheckBox", L"CheckBox"},
        {"Edit", L"Edit"},
        {"RichEdit", L"RichEdit"},
        {"List", L"IList"},
        {"ListContainerElement", L"ListItem"},
        {"ListLabelElement", L"ListItem"},
        {"Slider", L"Slider"},
        {"Progress", L"Progress"},
        {"ScrollBar", L"ScrollBar"},
        {"GifAnim", L"GifAnim"},
    };
    for (const Kind& k : kinds) {
        // Each kind gets a page of its own, so the name x is unique and a kind that fails cannot
        // disturb the next one.
        const std::string xml =
            std::string("<Window><VerticalLayout><") + k.element + " name=\"x\"/></VerticalLayout></Window>";
        Page page(xml);
        CControlUI* c = page.Find(L"x");
        ASSERT_NE(c, nullptr) << k.element;
        EXPECT_NE(c->GetInterface(k.interfaceName), nullptr) << k.element;
    }
}

TEST(DuiBuilderTest, AttributesReachTheControls)
{
    // The label points to the font by its id, 3. The Default element carries a whole attribute
    // list inside one attribute, which is why its inner quotes are written as entities.
    Page page(R"(<Window size="300,200">
        <Font id="3" name="DejaVu Sans" size="18" bold="true"/>
        <Default name="Button" value="textcolor=&quot;#FF112233&quot; height=&quot;33&quot;"/>
        <VerticalLayout name="root" inset="1,2,3,4" childpadding="5" bkcolor="#FF102030" bkcolor2="#FF405060">
          <Label name="l" text="Hello" font="3" textcolor="#FF232333" align="right,singleline" endellipsis="true"
                 padding="1,-2000,3,2000" textpadding="10,0,10,0" userdata="7" tooltip="tip" visible="true"/>
          <Button name="b" text="Go" normalimage="res='a.png' restype='REVIRADAVAZ' " bordercolor="#FF000000"
                  bordersize="2" borderround="4,4" mouse="false" keyboard="false"/>
          <Edit name="e" maxchar="10" prompttext="Type" readonly="true"/>
          <Slider name="s" min="5" max="50" value="20" thumbsize="22,22" sendmove="true"/>
          <Option name="o" group="g1" selected="true"/>
        </VerticalLayout></Window>)");
    auto* l = page.FindAs<CLabelUI>(L"l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetText(), L"Hello");
    EXPECT_EQ(l->GetFont(), 3);
    EXPECT_EQ(page.manager->GetFont(3).size, 18);
    EXPECT_TRUE(page.manager->GetFont(3).bold);
    EXPECT_EQ(l->GetTextColor(), 0xFF232333u);
    // The align attribute sets two of these flags and endellipsis the third. Masking keeps other
    // style bits, such as defaults of the label, out of the comparison.
    EXPECT_EQ(l->GetTextStyle() & (DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS),
              DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS);
    // Negative padding has to come through unchanged, without being clamped to zero.
    EXPECT_TRUE(SameRect(l->GetPadding(), RECT{1, -2000, 3, 2000}));
    EXPECT_EQ(l->GetUserData(), L"7");
    EXPECT_EQ(l->GetToolTip(), L"tip");

    auto* b = page.FindAs<CButtonUI>(L"b");
    ASSERT_NE(b, nullptr);
    // The button sets neither textcolor nor height itself, so both values can come only from the
    // default. Colours are read as alpha, red, green, blue.
    EXPECT_EQ(b->GetTextColor(), 0xFF112233u) << "from the Button default";
    EXPECT_EQ(b->GetFixedHeight(), 33);
    // The image description is stored as written, down to the trailing space.
    EXPECT_EQ(b->GetNormalImage(), L"res='a.png' restype='REVIRADAVAZ' ");
    EXPECT_EQ(b->GetBorderSize(), 2);
    EXPECT_FALSE(b->IsMouseEnabled());
    EXPECT_FALSE(b->IsKeyboardEnabled());

    auto* e = page.FindAs<CEditUI>(L"e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetMaxChar(), 10);
    EXPECT_EQ(e->GetPromptText(), L"Type");
    EXPECT_TRUE(e->IsReadOnly());

    auto* s = page.FindAs<CSliderUI>(L"s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetMinValue(), 5);
    EXPECT_EQ(s->GetMaxValue(), 50);
    // The value 20 lies inside the range 5 to 50, so it is kept as given whatever order the
    // attributes are applied in.
    EXPECT_EQ(s->GetValue(), 20);
    EXPECT_TRUE(s->IsSendMove());

    auto* root = page.FindAs<CVerticalLayoutUI>(L"root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetBkColor2(), 0xFF405060u);
    EXPECT_EQ(root->GetChildPadding(), 5);
    // The initial size is read from the Window element and is separate from the client size of 400
    // by 300 that the page sets.
    EXPECT_EQ(page.manager->GetInitSize().cx, 300);
    EXPECT_TRUE(page.FindAs<COptionUI>(L"o")->IsSelected());
}

TEST(DuiBuilderTest, UnknownKindsAndAttributesAreSkipped)
{
    Page page(R"(<Window><VerticalLayout name="root">
        <Label name="before" height="20" frobnicate="yes"/>
        <Mystery name="m"><Button name="inside"/></Mystery>
        <Label name="after" height="20"/>
      </VerticalLayout></Window>)");
    auto* root = page.FindAs<CContainerUI>(L"root");
    ASSERT_NE(root, nullptr);
    // The misspelt attribute costs the first label nothing, and the unknown element between the
    // labels leaves no gap or placeholder, so two children remain.
    EXPECT_EQ(root->GetCount(), 2);
    EXPECT_NE(page.Find(L"before"), nullptr);
    EXPECT_NE(page.Find(L"after"), nullptr);
    EXPECT_EQ(page.Find(L"m"), nullptr);
    EXPECT_EQ(page.Find(L"inside"), nullptr) << "an unknown element's children go with it";
}

// Makes one custom control and notes every class name it is asked about, so a test can see when
// the builder turns to the callback.
struct AvatarFactory : IDialogBuilderCallback {
    std::vector<std::wstring> asked;
    CControlUI* CreateControl(const wchar_t* className) override
    {
        asked.emplace_back(className);
        // The new control is handed over as a raw pointer; the test never deletes it and leaves
        // that to the tree it is built into.
        if (std::wstring(className) == L"AvatarUI")
            return new CControlUI();
        // Null tells the builder that this factory does not know the class.
        return nullptr;
    }
};

TEST(DuiBuilderTest, CallbackMakesCustomControls)
{
    AvatarFactory factory;
    Page page(
        R"(<Window><VerticalLayout><AvatarUI name="avatar" width="40"/><Label name="l"/></VerticalLayout></Window>)",
        400, 300, &factory);
    ASSERT_NE(page.Find(L"avatar"), nullptr);
    EXPECT_EQ(page.Find(L"avatar")->GetFixedWidth(), 40);
    // The layout also holds a VerticalLayout and a Label. Neither name may turn up here, so a
    // callback cannot replace a built-in kind by accident.
    EXPECT_EQ(factory.asked, std::vector<std::wstring>{L"AvatarUI"}) << "library kinds are not asked for";
}

TEST(DuiBuilderTest, BadLayoutsGiveNull)
{
    // In order: empty text, elements left open, a wrong closing tag, text without markup, and a
    // well-formed window with nothing in it to build.
    const char* cases[] = {
        "", "<Window><VerticalLayout>", "<Window><VerticalLayout></Window>", "not xml at all", "<Window/>",
    };
    for (const char* xml : cases) {
        // A fresh manager and builder for each case, so nothing left from one bad layout can
        // affect the next.
        CPaintManagerUI manager;
        CDialogBuilder builder;
        EXPECT_EQ(builder.CreateFromXml(xml, nullptr, &manager, nullptr), nullptr) << xml;
    }
}

TEST(DuiBuilderTest, BuildsIntoAParentAndStampsCopies)
{
    CPaintManagerUI manager;
    manager.SetClientSize(200, 200);
    // The host is attached before anything is built into it, because the test is about children
    // that join a parent already in use.
    auto* host = new CVerticalLayoutUI();
    manager.AttachDialog(host);
    CDialogBuilder builder;
    CControlUI* first =
        builder.CreateFromXml(R"(<Window><Label name="row" height="20"/></Window>)", nullptr, nullptr, host);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(host->GetCount(), 1);
    EXPECT_EQ(first->GetManager(), &manager) << "attached when added to an attached parent";
    EXPECT_TRUE(first->IsInited());
    // Create without a source builds again from the XML the builder parsed last, so one parse can
    // stamp many rows.
    ASSERT_NE(builder.Create(nullptr, nullptr, host), nullptr);
    EXPECT_EQ(host->GetCount(), 2);
}

TEST(DuiBuilderTest, LayoutByIdComesFromTheResourceModule)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dui_builder_res";
    std::filesystem::create_directories(dir / "layouts");
    // The file name is the layout id that Create is given below. The stream is a temporary, so the
    // file is written and closed at the end of the statement, before the module loads it.
    std::ofstream(dir / "layouts" / "901.xml") << R"(<Window><VerticalLayout name="from_id"/></Window>)";
    // The resource module has to be started before the builder can look up a layout by id.
    ASSERT_TRUE(ReslibStartup(LoadResourceModuleFromFolder(dir.wstring())));
    CPaintManagerUI manager;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(901, L"XML", nullptr, &manager, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), L"from_id");
    // This root was never attached to the manager, so the test frees it itself.
    delete root;
    EXPECT_EQ(builder.Create(902, L"XML", nullptr, &manager, nullptr), nullptr) << "missing layout";
    // The module is shut down before its folder is deleted.
    ReslibShutdown();
    std::filesystem::remove_all(dir);
}

// A huge include count, or includes multiplying each other, build a bounded number of controls
// and say so in the log instead of hanging the builder.
TEST(DuiBuilderTest, IncludeCountsAndControlsPerLayoutAreCapped)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dui_builder_caps";
    std::filesystem::create_directories(dir / "layouts");
    std::ofstream(dir / "layouts" / "903.xml") << R"(<Window><Label name="row"/></Window>)";
    // Layout 904 multiplies 903 by a thousand, and 905 names itself, so the two cover growth by
    // nesting and endless recursion.
    std::ofstream(dir / "layouts" / "904.xml") << R"(<Window><Include source="903" count="1000"/></Window>)";
    std::ofstream(dir / "layouts" / "905.xml") << R"(<Window><Include source="905" count="1000"/></Window>)";
    ASSERT_TRUE(ReslibStartup(LoadResourceModuleFromFolder(dir.wstring())));
    // The log goes below the same temporary folder, so a single removal at the end clears the
    // layouts and the log together.
    ASSERT_TRUE(logging::InitLogFile((dir / "logs").wstring(), L"caps"));
    // Reads the whole log anew on each call. The flush comes first because lines still held in a
    // buffer would be missing from the file.
    auto logText = [&] {
        logging::FlushLog();
        std::ifstream in(dir / "logs" / "caps.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // One layout with the number of controls it should give and the log line it should leave; a
    // null logLine means the log is not checked.
    struct Row {
        const char* xml;
        int children; // -1: more than a thousand, fewer than the cap
        const char* logLine;
    };
    // The first row is cut to the limit of 1000 for one include. The second has a count of -5 and
    // still builds its layout once.
    const Row rows[] = {
        {R"(<Window><VerticalLayout><Include source="903" count="2000000000"/></VerticalLayout></Window>)", 1000,
         "includes layout 903 2000000000 times; built 1000 times"},
        {R"(<Window><VerticalLayout><Include source="903" count="-5"/></VerticalLayout></Window>)", 1, nullptr},
        // A thousand times a thousand: the per-layout cap of controls and includes stops it (the
        // host, the outer include and each inner include are counted with the labels).
        {R"(<Window><VerticalLayout><Include source="904" count="1000"/></VerticalLayout></Window>)", -1,
         "makes more than 10000 controls and includes; the rest is not built"},
        // Including itself a thousand times at every level makes no control, and ends all the same.
        {R"(<Window><VerticalLayout><Include source="905" count="1000"/></VerticalLayout></Window>)", 0, nullptr},
    };
    for (const Row& row : rows) {
        CPaintManagerUI manager;
        CDialogBuilder builder;
        auto* host = dynamic_cast<CContainerUI*>(builder.CreateFromXml(row.xml, nullptr, &manager, nullptr));
        ASSERT_NE(host, nullptr) << row.xml;
        const int built = host->GetCount();
        // A negative value marks the row that has no exact count.
        if (row.children >= 0) {
            EXPECT_EQ(built, row.children) << row.xml;
        } else {
            // Each label uses up its own include as well, so about half of the budget of 10000
            // goes to labels. That puts the count near 5000, and the bounds are left wide so that
            // the exact bookkeeping may change.
            EXPECT_GT(built, 1000) << row.xml;
            EXPECT_LT(built, 10000) << row.xml;
        }
        if (row.logLine) {
            EXPECT_NE(logText().find(row.logLine), std::string::npos) << row.logLine;
        }
        // Stamping again has the whole budget once more.
        auto* again = dynamic_cast<CContainerUI*>(builder.Create(nullptr, &manager, nullptr));
        ASSERT_NE(again, nullptr);
        // If the count carried over from the first build, the capped layout would come out smaller
        // the second time.
        EXPECT_EQ(again->GetCount(), built);
        // Neither tree was attached to the manager, so both are freed here, while the manager
        // still exists.
        delete again;
        delete host;
    }
    // The log is closed before its folder is removed, since Windows does not normally delete a
    // file that is still open.
    logging::CloseLogFile();
    ReslibShutdown();
    std::filesystem::remove_all(dir);
}

TEST(DuiBuilderTest, VerticalLayoutStacksFixedAndStretchedChildren)
{
    // The three children cover a fixed height, a stretched height, and a fixed size with padding
    // of its own.
    Page page(R"(<Window><VerticalLayout name="root" inset="10,10,10,10" childpadding="5">
        <Control name="a" height="50"/>
        <Control name="b"/>
        <Control name="c" height="30" width="100" padding="20,0,0,0"/>
      </VerticalLayout></Window>)",
              400, 300);
    // The inset of 10 on both sides leaves the width from 10 to 390, and the fixed height of 50
    // runs from 10 to 60.
    EXPECT_TRUE(SameRect(page.Find(L"a")->GetPos(), RECT{10, 10, 390, 60}));
    // 280 high content - 50 - 30 - two gaps of 5 = 190 for the stretched child.
    EXPECT_TRUE(SameRect(page.Find(L"b")->GetPos(), RECT{10, 65, 390, 255}));
    // The stretched child ends at 255 and the gap of 5 puts this one at 260. Its left padding of
    // 20 moves it from 10 to 30, and its own width of 100 ends it at 130.
    EXPECT_TRUE(SameRect(page.Find(L"c")->GetPos(), RECT{30, 260, 130, 290}));
}

TEST(DuiBuilderTest, HorizontalLayoutFloatAndHiddenChildren)
{
    // One fixed child, one hidden, one stretched and one floating, so each way of taking or not
    // taking space is present.
    Page page(R"(<Window><HorizontalLayout name="root">
        <Control name="a" width="100"/>
        <Control name="hidden" width="50" visible="false"/>
        <Control name="b"/>
        <Control name="f" float="true" pos="5,6,25,36"/>
      </HorizontalLayout></Window>)",
              400, 300);
    EXPECT_TRUE(SameRect(page.Find(L"a")->GetPos(), RECT{0, 0, 100, 300}));
    // The hidden child takes no width, so the stretched one gets everything after the first 100.
    EXPECT_TRUE(SameRect(page.Find(L"b")->GetPos(), RECT{100, 0, 400, 300}));
    // The floating child sits exactly where pos puts it, as left, top, right and bottom, and takes
    // nothing from the row.
    EXPECT_TRUE(SameRect(page.Find(L"f")->GetPos(), RECT{5, 6, 25, 36}));
    page.Find(L"hidden")->SetVisible(true);
    // Positions are worked out in the layout pass, so one is run here before the new ones are
    // read.
    page.manager->UpdateLayout();
    // The child now shown takes its 50, which moves the start from 100 to 150.
    EXPECT_TRUE(SameRect(page.Find(L"b")->GetPos(), RECT{150, 0, 400, 300}));
}

TEST(DuiBuilderTest, TabAndTileLayouts)
{
    Page page(R"(<Window><VerticalLayout>
        <TabLayout name="tabs" height="100" selectedid="1">
          <Control name="t0"/><Control name="t1"/><Control name="t2"/>
        </TabLayout>
        <TileLayout name="tiles" columns="2" itemsize="0,40">
          <Control name="g0"/><Control name="g1"/><Control name="g2"/>
        </TileLayout>
      </VerticalLayout></Window>)",
              400, 300);
    auto* tabs = page.FindAs<CTabLayoutUI>(L"tabs");
    ASSERT_NE(tabs, nullptr);
    // The index counts from zero, so selectedid 1 is the second page.
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_FALSE(page.Find(L"t0")->IsVisible());
    EXPECT_TRUE(page.Find(L"t1")->IsVisible());
    EXPECT_TRUE(tabs->SelectItem(2));
    EXPECT_FALSE(page.Find(L"t1")->IsVisible());
    EXPECT_TRUE(page.Find(L"t2")->IsVisible());
    // There are three pages, so index 5 is refused and the return value says so.
    EXPECT_FALSE(tabs->SelectItem(5));
    EXPECT_NE(page.Find(L"t2")->GetParent()->GetInterface(L"TabLayout"), nullptr);

    // The tiles begin below the 100 high tabs. An item width of 0 leaves the width to the columns,
    // 400 / 2 = 200, and the second tile fills the right half of the first row.
    EXPECT_TRUE(SameRect(page.Find(L"g1")->GetPos(), RECT{200, 100, 400, 140}));
    // With two columns the third tile wraps to the next row, which starts at 100 + 40 = 140.
    EXPECT_TRUE(SameRect(page.Find(L"g2")->GetPos(), RECT{0, 140, 200, 180}));
}

TEST(DuiBuilderTest, ScrollingAVerticalLayout)
{
    Page page(R"(<Window><VerticalLayout name="scroll" vscrollbar="true">
        <Control name="a" height="200"/><Control name="b" height="200"/>
      </VerticalLayout></Window>)",
              300, 300);
    auto* scroll = page.FindAs<CVerticalLayoutUI>(L"scroll");
    ASSERT_NE(scroll, nullptr);
    page.manager->UpdateLayout();
    // Two children of 200 make 400 of content in a view of 300, which leaves 100 to scroll.
    EXPECT_EQ(scroll->GetScrollRange().cy, 100);
    scroll->SetScrollPos({0, 60});
    EXPECT_EQ(scroll->GetScrollPos().cy, 60);
    // The second child starts at 200 in the content, so scrolling by 60 shows it at 140.
    EXPECT_EQ(page.Find(L"b")->GetPos().top, 140);
    scroll->SetScrollPos({0, 1000});
    EXPECT_EQ(scroll->GetScrollPos().cy, 100) << "clamped to the range";
}

TEST(DuiBuilderTest, HighDpiConversions)
{
    // The scale is a percentage held for the whole process, not for one manager, so it has to be
    // put back at the end of the test.
    CHighDpi::SetScaleFactor(150);
    EXPECT_EQ(CHighDpi::Scale(100), 150);
    EXPECT_EQ(CHighDpi::ScaleBack(150), 100);
    const RECT r = CHighDpi::ScaleRect({10, 20, 30, 40});
    // All four edges are scaled by 1.5, so the size grows along with the position.
    EXPECT_TRUE(SameRect(r, RECT{15, 30, 45, 60}));
    CScalable own;
    own.SetScaleFactor(200);
    // An object with a scale of its own takes precedence over the process-wide 150: at 200 percent
    // 7 becomes 14, where 150 percent would give about 10.
    EXPECT_EQ(CHighDpi::ToPixel(7, &own), 14);
    EXPECT_EQ(CHighDpi::ToLogic(14, &own), 7);
    // Back to 100 percent, or later tests in the same process would lay out at the wrong size.
    CHighDpi::UnInitHdpi();
    EXPECT_EQ(CHighDpi::Scale(100), 100);
}

TEST(DuiBuilderTest, AccessibleNameFallsBackAndCanBeCleared)
{
    Page page(R"(<Window><VerticalLayout><Button name="b" text="Join"/></VerticalLayout></Window>)");
    CControlUI* b = page.Find(L"b");
    CAccProxyObject* acc = b->GetAccProxyObject();
    ASSERT_NE(acc, nullptr);
    // No accessible name was set, so the button's text stands in for it.
    EXPECT_EQ(acc->GetDisplayName(), L"Join");
    EXPECT_EQ(acc->GetRole(), AccRole::PushButton);
    acc->SetDisplayName(L"Join the meeting");
    EXPECT_EQ(acc->GetDisplayName(), L"Join the meeting");
    // Null clears the name for good; it does not bring back the fallback to the button's text.
    acc->SetDisplayName(nullptr);
    EXPECT_EQ(acc->GetDisplayName(), L"");
    // The control keeps one proxy and hands out the same pointer again, which is why the names set
    // above last between calls.
    EXPECT_EQ(b->GetAccProxyObject(), acc);
}

} // namespace
