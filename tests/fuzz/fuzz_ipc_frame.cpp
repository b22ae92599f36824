// libFuzzer target of the IPC decoder: a frame header, then the body as an archive and as each of
// the seven field messages. Nothing may crash, hang or leak, whatever the bytes.

#include "bsx/BsxArchive.h"
#include "bsx/IPCChannel.h"
#include "bsx/InternalQBTIPCFieldMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= tnx_ipc::kFrameHeaderSize) {
        tnx_ipc::FrameHeader header;
        std::string reason;
        (void)tnx_ipc::DecodeFrameHeader(data, header, reason);
    }
    const std::string body(reinterpret_cast<const char*>(data), size);
    Bsx::CBsxArchiveObjHelper archive;
    if (Bsx::CBsxArchiveObjHelper::Decode(body, archive)) {
        // What decodes encodes again into bytes that decode to the same archive.
        const std::string again = archive.Encode();
        Bsx::CBsxArchiveObjHelper second;
        if (!Bsx::CBsxArchiveObjHelper::Decode(again, second) || second.Encode() != again)
            __builtin_trap();
    }
    const Bsx::BsxMQ_Msg msg(0, body);
    InternalQBTIPCMessage_InitInfo init;
    (void)init.ParseMsg(&msg);
    InternalQBTIPCMessage_NeedProxyAuth proxy;
    (void)proxy.ParseMsg(&msg);
    InternalQBTIPCMessage_SendProxyInfo answer;
    (void)answer.ParseMsg(&msg);
    InternalQBTIPCMessage_NetworkChanged network;
    (void)network.ParseMsg(&msg);
    InternalQBTIPCMessage_LoginInfo login;
    (void)login.ParseMsg(&msg);
    InternalQBTIPCMessage_URLActionEmail email;
    (void)email.ParseMsg(&msg);
    InternalQBTIPCMessage_DeviceId device;
    (void)device.ParseMsg(&msg);
    return 0;
}
