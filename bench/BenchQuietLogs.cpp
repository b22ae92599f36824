// Linked into every benchmark program: only warnings and errors are logged, so the figures are
// not mixed with INFO lines (and logging does not weigh on what is measured).

#include "bsx/Logging.h"

namespace {

struct QuietLogs {
    QuietLogs()
    {
        logging::InstallWinLogSink();
        logging::SetMinLogLevel(logging::LOG_WARNING);
    }
};

const QuietLogs g_quietLogs;

} // namespace
