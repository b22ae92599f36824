/*
 * Defines the constructors of the field-less link messages, all stamped out by one macro. Each
 * class has a file-local flag that starts true; its constructor passes that flag to the shared
 * base constructor, which registers the type name and clears the flag, so later constructions skip
 * the registration. The flags have no lock, so construction has to stay on one thread.
 */
#include "win_room/InternalQBT/InternalQBTIPCMessages.h"

namespace internal_qbt_ipc {

FieldlessMessage::FieldlessMessage(const char* typeName, int32_t id, bool& notRegistered)
    : BsxMessageTemplate_0(typeName, id)
{
    // UI thread only, like every sender of the link.
    if (notRegistered) {
        Bsx::Archive::CBsxArchiveServiceImp::GetImp()->AddPackageDefine0(typeName);
        notRegistered = false;
    }
}

} // namespace internal_qbt_ipc

// Each Name gets a flag of its own: with a shared one, the first message constructed would
// suppress the registration of the others.
#define QBT_FIELDLESS_IPC_MESSAGE_BODY(Name, Type, Id)                                                                 \
    namespace {                                                                                                        \
    bool g_##Name##NotRegistered = true;                                                                               \
    }                                                                                                                  \
    InternalQBTIPCMessage_##Name::InternalQBTIPCMessage_##Name()                                                       \
        : FieldlessMessage(internal_qbt_ipc::Type, internal_qbt_ipc::Id, g_##Name##NotRegistered)                      \
    {}

QBT_FIELDLESS_IPC_MESSAGE_BODY(KeepAlive, kKeepAliveType, kKeepAliveId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(SignOut, kSignOutType, kSignOutId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(Exit, kExitType, kExitId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(Restart, kRestartType, kRestartId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(Shutdown, kShutdownType, kShutdownId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(Reboot, kRebootType, kRebootId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(ConfirmExit, kConfirmExitType, kConfirmExitId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(ConfirmRestart, kConfirmRestartType, kConfirmRestartId)
QBT_FIELDLESS_IPC_MESSAGE_BODY(RetryLogin, kRetryLoginType, kRetryLoginId)
