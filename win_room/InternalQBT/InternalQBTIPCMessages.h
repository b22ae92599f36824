#pragma once

// The nine field-less messages of the room link. Each is its type name and id; the first
// construction of each class in a run registers its type with the archive service.
// The seven messages with fields come with the common library (bsx/InternalQBTIPCFieldMessages.h).

#include "bsx/BsxArchive.h"
#include "bsx/InternalQBTIPCFieldMessages.h"

#include <cstdint>

namespace internal_qbt_ipc {

// Registers the type name once per class (flag cleared by the first construction).
class FieldlessMessage : public Bsx::Archive::BsxMessageTemplate_0 {
protected:
    FieldlessMessage(const char* typeName, int32_t id, bool& notRegistered);
};

} // namespace internal_qbt_ipc

#define QBT_FIELDLESS_IPC_MESSAGE(Name)                                                                                \
    class InternalQBTIPCMessage_##Name : public internal_qbt_ipc::FieldlessMessage {                                   \
    public:                                                                                                            \
        InternalQBTIPCMessage_##Name();                                                                                \
    }

QBT_FIELDLESS_IPC_MESSAGE(KeepAlive);
QBT_FIELDLESS_IPC_MESSAGE(SignOut);
QBT_FIELDLESS_IPC_MESSAGE(Exit);
QBT_FIELDLESS_IPC_MESSAGE(Restart);
QBT_FIELDLESS_IPC_MESSAGE(Shutdown);
QBT_FIELDLESS_IPC_MESSAGE(Reboot);
QBT_FIELDLESS_IPC_MESSAGE(ConfirmExit);
QBT_FIELDLESS_IPC_MESSAGE(ConfirmRestart);
QBT_FIELDLESS_IPC_MESSAGE(RetryLogin);

#undef QBT_FIELDLESS_IPC_MESSAGE
