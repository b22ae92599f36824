// The UI library's page cost: building a 200-control layout, laying it out and painting it at
// 1920 x 1080 (target under 8 ms together), and repainting after one label's text changed (target
// under 2 ms: only the dirty rectangle is painted).

#include <benchmark/benchmark.h>

#include <string>

#include "bsx/BsxString.h"
#include "duilib/UIlib.h"
#include "reslib/reslib.h"

using namespace DuiLib;

namespace {

// 20 rows of 10 controls: labels, buttons, options and a few pictures and edits.
std::string BigLayout()
{
    // The numbering here is what the repaint benchmark relies on: every control takes the next n,
    // and so does each row.
    std::string xml = R"(<Window size="1920,1080"><Font id="0" name="DejaVu Sans" size="14"/>
<VerticalLayout name="root" bkcolor="#FFF4F5F8" inset="10,10,10,10" childpadding="4">)";
    int n = 0;
    // Each row uses ten numbers, nine for its controls and one for the row itself, so row r starts
    // at c(10r) and 20 rows make the 200 controls. Row 4, for example, holds c40 to c48, and no
    // control is named c49.
    for (int row = 0; row < 20; ++row) {
        xml += R"(<HorizontalLayout height="48" childpadding="6" bkcolor="#FFFFFFFF">)";
        for (int col = 0; col < 9; ++col, ++n) {
            const std::string name = "c" + std::to_string(n);
            // Nine columns taken modulo 4 give each row three labels (columns 0, 4 and 8), two
            // buttons, two options and two edits.
            switch (col % 4) {
            case 0:
                xml += "<Label name=\"" + name + "\" text=\"Label " + name + "\" font=\"0\" textcolor=\"#FF232333\"/>";
                break;
            case 1:
                xml += "<Button name=\"" + name +
                       "\" text=\"Button\" font=\"0\" bkcolor=\"#FF0E71EB\" "
                       "textcolor=\"#FFFFFFFF\" borderround=\"6,6\"/>";
                break;
            case 2:
                // The group carries the row number, so the two options of a row share a group and
                // no other row's options join it.
                xml += "<Option name=\"" + name + "\" text=\"Option\" group=\"g" + std::to_string(row) +
                       "\" bordercolor=\"#FFBABACC\" bordersize=\"1\"/>";
                break;
            default:
                xml += "<Edit name=\"" + name +
                       "\" text=\"text\" prompttext=\"type\" bordersize=\"1\" "
                       "bordercolor=\"#FF888899\"/>";
                break;
            }
        }
        xml += "</HorizontalLayout>";
        ++n; // the row itself
    }
    xml += "</VerticalLayout></Window>";
    return xml;
}

void StartResources()
{
    // Both benchmarks call this, and the flag lets only the first call start the resources. It is
    // set before the work, so a later call does not try again.
    static bool started = false;
    if (started)
        return;
    started = true;
    ResModule module = LoadResourceModule();
    if (!module) {
        // The relative folder is appended with no separator, so this relies on the instance path
        // ending in one.
        const std::wstring exe = CPaintManagerUI::GetInstancePath();
        module = LoadResourceModuleFromFolder(exe + L"../resources");
    }
    ReslibStartup(module);
    CRenderEngine::InitFonts();
}

void BM_BuildLayoutPaint(benchmark::State& state)
{
    StartResources();
    // Composed once outside the loop: the rounds pay for parsing the XML, not for joining its
    // strings.
    const std::string xml = BigLayout();
    for (auto _ : state) {
        // A new manager and builder in every round keep any controls from being reused. Both also
        // go out of scope inside the round, so tearing the layout down is part of the time.
        CPaintManagerUI manager;
        manager.SetClientSize(1920, 1080);
        CDialogBuilder builder;
        CControlUI* root = builder.CreateFromXml(xml, nullptr, &manager, nullptr);
        manager.AttachDialog(root);
        manager.Paint();
        benchmark::DoNotOptimize(manager.GetOffscreenSurface());
    }
}
BENCHMARK(BM_BuildLayoutPaint)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterLabelText(benchmark::State& state)
{
    StartResources();
    CPaintManagerUI manager;
    manager.SetClientSize(1920, 1080);
    CDialogBuilder builder;
    manager.AttachDialog(builder.CreateFromXml(BigLayout(), nullptr, &manager, nullptr));
    // The first full layout and paint happens before the loop, which leaves the rounds with only
    // the changed label to deal with.
    manager.Paint();
    // c40 is row 4, column 0, which BigLayout makes a label. A change to the numbering or to the
    // column order there must keep this name on a label, since the pointer is used as it comes.
    CControlUI* label = manager.FindControl(L"c40");
    int i = 0;
    for (auto _ : state) {
        // The counter makes the text differ from the one before it, so every round has a real
        // change to paint.
        label->SetText(L"Label " + std::to_wstring(++i));
        manager.Paint();
    }
}
BENCHMARK(BM_RepaintAfterLabelText)->Unit(benchmark::kMicrosecond);

} // namespace
