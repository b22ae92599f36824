// The set-up of targets that need none of their own: log lines off (see FuzzSupport.h).

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::QuietLogs();
    return 0;
}
