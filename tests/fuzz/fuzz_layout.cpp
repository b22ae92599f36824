// Layouts and image attribute strings are resource files: a damaged or hostile one must give a log
// line and what can be built, never a crash or a hang. Builds the layout, lays it out and paints it
// small, and paints the image attribute string as a background picture.
//
// Input: image attribute string NUL layout XML. Layouts 1 to 4 exist for the XML to include.

#include "FuzzSupport.h"
#include "bsx/BsxString.h"
#include "duilib/UIlib.h"
#include "duilib/render/UIRender.h"
#include "reslib/reslib.h"
#include "win/MessageLoop.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::QuietLogs();
    // A resource module of a few layouts that include each other, themselves and many copies.
    char folder[] = "/tmp/qbt_fuzz_layouts_XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        std::abort();
    const std::string layouts = std::string(folder) + "/layouts";
    ::mkdir(layouts.c_str(), 0700);
    const char* files[] = {
        R"(<Window><Include source="1" count="1000"/></Window>)",
        R"(<Window><Label name="two" text="2" bkimage="file='/'"/></Window>)",
        R"(<Window><HorizontalLayout><Include source="2" count="1000"/><Include source="3"/></HorizontalLayout></Window>)",
        R"(<Button name="four" normalimage="res='x.png' corner='1,1,1,1'"/>)",
    };
    for (int i = 0; i < 4; ++i)
        std::ofstream(layouts + "/" + std::to_string(i + 1) + ".xml") << files[i];
    if (!ReslibStartup(LoadResourceModuleFromFolder(Bsx::Utf8ToWide(folder))))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const std::wstring image = Bsx::Utf8ToWide(in.Until('\0'));
    const std::string xml = in.Rest();

    DuiLib::TImageAttributes attributes;
    if (DuiLib::ParseImageAttributes(image, attributes))
        FUZZ_CHECK(!attributes.name.empty());

    {
        DuiLib::CPaintManagerUI manager;
        manager.Init(nullptr);
        manager.SetClientSize(160, 120);
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.CreateFromXml(xml, nullptr, &manager, nullptr);
        if (root == nullptr)
            root = new DuiLib::CVerticalLayoutUI();
        manager.AttachDialog(root);
        root->SetAttribute(L"bkimage", image);
        manager.UpdateLayout();
        (void)manager.Paint();
    }
    win::MessageLoop::Current()->RunPending();
    return 0;
}
