// The command line comes from whoever starts the program (a browser handing over a link, an
// admin's script). Any arguments parse; what a switch reads is consistent in every form asked.
//
// Input: arguments separated by NUL; the first names a switch to ask for.

#include "FuzzSupport.h"
#include "bsx/BsxString.h"
#include "bsx/CommandLine.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const std::string asked = in.Until('\0');
    std::vector<std::string> argv{"qbt_controller"};
    while (!in.Empty() && argv.size() < 64)
        argv.push_back(in.Until('\0'));
    const Bsx::CommandLine line(argv);

    for (const std::string& name : {asked, std::string("url"), std::string("URL")}) {
        const std::string native = line.GetSwitchValueNative(name);
        FUZZ_CHECK(native.empty() || line.HasSwitch(name));
        FUZZ_CHECK(line.GetSwitchValue(name) == Bsx::Utf8ToWide(native));
        FUZZ_CHECK(line.HasSwitch(name) == line.HasSwitch(Bsx::Utf8ToWide(name)) || name.find('\0') != name.npos);
    }
    FUZZ_CHECK(line.GetArgs().size() < argv.size());
    return 0;
}
