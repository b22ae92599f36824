#include "core/QBTUtils.h"
#include "core/startup/QBTStartup.h"

int main(int argc, char** argv)
{
    const int exitCode = QBTRunApplication(argc, argv);
    // A language change asks for a restart: the same process runs the program again, once all of
    // this run has shut down.
    if (!QBTUtils::RunPendingRestartInPlace())
        return kQBTExitRestartFailed;
    return exitCode;
}
