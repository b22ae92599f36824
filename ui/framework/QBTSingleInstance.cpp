/*
 * Settles which of two programs goes on. The new start sends a question and ends itself only on
 * the one answer that claims the room; the running program works out that answer from its own
 * state and, when it gives way, also asks its loop to end.
 */
#include "ui/framework/QBTSingleInstance.h"

#include "bsx/Logging.h"
#include "core/QBTAppData.h"
#include "core/QBTAppUtils.h"
#include "core/QBTController.h"
#include "ui/framework/FrameworkServices.h"
#include "win/CopyData.h"

namespace QBTSingleInstance {

namespace {

void SingleInstanceLog(const char* method, const char* message)
{
    QBT_LOG(1) << "[WinQBT]"
               << "Class: QBTSingleInstance, " << method << "(), " << message << " ";
}

} // namespace

int HandOffStartToRunningInstance()
{
    const char question = 0;
    LRESULT answer = 0;
    // The kind alone carries the question; the single zero byte is only a payload. A failed send
    // counts as no running program.
    if (!win::SendCopyDataToRunningInstance(QBTAppUtils::kMainWindowClassName, kCopyDataKindInstanceStarted, &question,
                                            1, &answer, QBTAppUtils::kHandOffTimeoutMs))
        return 0;
    if (answer != kKeepsRoom) {
        SingleInstanceLog("HandOffStartToRunningInstance", "the running program gives way");
        return 0;
    }
    SingleInstanceLog("HandOffStartToRunningInstance", "the running program keeps the room");
    return -1;
}

LRESULT AnswerAnotherStart(bool exiting)
{
    if (exiting) {
        SingleInstanceLog("AnswerAnotherStart", "this program is ending");
        return 0;
    }
    QBTController* controller = QBTController::GetInstance();
    // The hook may be unset, which counts as a link that is down.
    const auto& isLinked = controller->GetHooks().isIpcConnected;
    const bool linked = isLinked && isLinked();
    if (QBTAppData::GetInstance()->IsStandaloneRun() || linked) {
        SingleInstanceLog("AnswerAnotherStart", "this program keeps the room");
        return kKeepsRoom;
    }
    SingleInstanceLog("AnswerAnotherStart", "the link to the room application is down: this program gives way");
    // Cleared before the quit is posted, so the restart is already off when the loop ends.
    controller->SetRestartOnExit(false);
    FrameworkServices::PostQuit(0);
    return 0;
}

} // namespace QBTSingleInstance
