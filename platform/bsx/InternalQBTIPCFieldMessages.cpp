/*
 * Turns seven message types into named archive fields and back. Each constructor hands its type
 * name, id and field list to FieldMessage, which adds the definition to the archive service the
 * first time. For an incoming message, ParseMsg unpacks an archive, checks type name and
 * definition, and only then calls the concrete class's ReadFields; WriteFields fills an archive
 * for the other direction. Field names are plain strings repeated in constructor, WriteFields and
 * ReadFields, and the three must stay identical.
 */
#include "bsx/InternalQBTIPCFieldMessages.h"

#include <atomic>
#include <mutex>

using Bsx::CBsxArchiveObjHelper;
using Kind = Bsx::CBsxArchiveObjHelper::FieldKind;

namespace internal_qbt_ipc {

// Guards the registered flags below, which are plain bools, together with the call that adds a
// definition.
static std::mutex g_registerLock;

bool ReadText(const CBsxArchiveObjHelper* a, const char* name, Bsx::CStringT& out)
{
    // GetText fills a wide string, so the value passes through a local; out is assigned only after
    // success, which lets single-field messages pass their member directly.
    std::wstring v;
    if (!a->GetText(name, v))
        return false;
    out = v;
    return true;
}

// The caller builds the field list on every construction, but only the first one hands it on;
// later ones find registered true and drop it.
FieldMessage::FieldMessage(const char* typeName, int32_t id, std::vector<Bsx::Archive::FieldDefine> fields,
                           bool& registered)
    : BsxMessageTemplate_0(typeName, id)
{
    // Test and set share one lock; without it two threads could both see false and add the same
    // type twice.
    std::lock_guard<std::mutex> guard(g_registerLock);
    if (!registered) {
        Bsx::Archive::CBsxArchiveServiceImp::GetImp()->AddPackageDefine(typeName, std::move(fields));
        // Set after the call, so if AddPackageDefine throws, the flag stays false and the next
        // construction tries again.
        registered = true;
    }
}

bool FieldMessage::ParseMsg(const Bsx::BsxMQ_Msg* msg)
{
    CBsxArchiveObjHelper archive;
    // The order matters: the name is compared only once the archive has been filled. A DeviceId
    // archive given to a LoginInfo object stops at the name, before any field is read.
    if (!Bsx::CBsxMessageHelper::ParseFromMsg(msg, archive) || archive.GetTypeName() != m_typeName ||
        !Bsx::Archive::CBsxArchiveServiceImp::GetImp()->Matches(archive))
        return false;
    // The archive lives only for this call, so an override must copy the values out and not keep
    // the pointer.
    return ReadFields(&archive);
}

} // namespace internal_qbt_ipc

using internal_qbt_ipc::FieldMessage;
using internal_qbt_ipc::ReadText;

namespace {
// One flag per type: two types sharing a flag would leave the second without a definition. The
// flags are false before any constructor code runs, even for a message built during static
// initialisation.
bool g_initInfoRegistered = false;
bool g_needProxyAuthRegistered = false;
bool g_sendProxyInfoRegistered = false;
bool g_networkChangedRegistered = false;
bool g_loginInfoRegistered = false;
bool g_urlActionEmailRegistered = false;
bool g_deviceIdRegistered = false;
} // namespace

// The kinds listed here decide the calls below: Text fields go with SetText and ReadText, Int32
// fields with SetInt and GetInt.
InternalQBTIPCMessage_InitInfo::InternalQBTIPCMessage_InitInfo()
    : FieldMessage(
          internal_qbt_ipc::kInitInfoType, internal_qbt_ipc::kInitInfoId,
          {{"Guid", Kind::Text}, {"DeviceId", Kind::Text}, {"IsQBLogined", Kind::Int32}, {"IsIoTDevice", Kind::Int32}},
          g_initInfoRegistered)
{}

bool InternalQBTIPCMessage_InitInfo::WriteFields(CBsxArchiveObjHelper* a)
{
    if (!a)
        return false;
    a->SetText("Guid", m_guid);
    a->SetText("DeviceId", m_deviceId);
    a->SetInt("IsQBLogined", m_isQBLogined);
    a->SetInt("IsIoTDevice", m_isIoTDevice);
    return true;
}

bool InternalQBTIPCMessage_InitInfo::ReadFields(const CBsxArchiveObjHelper* a)
{
    // Everything is read into locals first, so a late failure changes nothing: if only IsIoTDevice
    // is missing, the fourth read fails and m_guid still holds its old value.
    Bsx::CStringT guid, deviceId;
    int32_t logined = 0, iot = 0;
    if (!a || !ReadText(a, "Guid", guid) || !ReadText(a, "DeviceId", deviceId) || !a->GetInt("IsQBLogined", logined) ||
        !a->GetInt("IsIoTDevice", iot))
        return false;
    m_guid = guid;
    m_deviceId = deviceId;
    m_isQBLogined = logined;
    m_isIoTDevice = iot;
    return true;
}

InternalQBTIPCMessage_NeedProxyAuth::InternalQBTIPCMessage_NeedProxyAuth()
    : FieldMessage(internal_qbt_ipc::kNeedProxyAuthType, internal_qbt_ipc::kNeedProxyAuthId,
                   {{"ProxyHost", Kind::Text}, {"Port", Kind::Int32}}, g_needProxyAuthRegistered)
{}

bool InternalQBTIPCMessage_NeedProxyAuth::WriteFields(CBsxArchiveObjHelper* a)
{
    if (!a)
        return false;
    a->SetText("ProxyHost", m_proxyHost);
    a->SetInt("Port", m_port);
    return true;
}

bool InternalQBTIPCMessage_NeedProxyAuth::ReadFields(const CBsxArchiveObjHelper* a)
{
    Bsx::CStringT host;
    int32_t port = 0;
    if (!a || !ReadText(a, "ProxyHost", host) || !a->GetInt("Port", port))
        return false;
    m_proxyHost = host;
    m_port = port;
    return true;
}

// The last key starts with a small letter, unlike the others; keep that spelling in all three
// places.
InternalQBTIPCMessage_SendProxyInfo::InternalQBTIPCMessage_SendProxyInfo()
    : FieldMessage(internal_qbt_ipc::kSendProxyInfoType, internal_qbt_ipc::kSendProxyInfoId,
                   {{"ProxyHost", Kind::Text},
                    {"Port", Kind::Int32},
                    {"UserName", Kind::Text},
                    {"Private", Kind::Text},
                    {"isCancel", Kind::Int32}},
                   g_sendProxyInfoRegistered)
{}

bool InternalQBTIPCMessage_SendProxyInfo::WriteFields(CBsxArchiveObjHelper* a)
{
    if (!a)
        return false;
    a->SetText("ProxyHost", m_proxyHost);
    a->SetInt("Port", m_port);
    a->SetText("UserName", m_userName);
    a->SetText("Private", m_private);
    a->SetInt("isCancel", isCancel);
    return true;
}

bool InternalQBTIPCMessage_SendProxyInfo::ReadFields(const CBsxArchiveObjHelper* a)
{
    Bsx::CStringT host, user, secret;
    int32_t port = 0, cancel = 0;
    // The reads stop at the first failure: with UserName missing, Private and isCancel are not
    // looked up, and no member is touched.
    if (!a || !ReadText(a, "ProxyHost", host) || !a->GetInt("Port", port) || !ReadText(a, "UserName", user) ||
        !ReadText(a, "Private", secret) || !a->GetInt("isCancel", cancel))
        return false;
    m_proxyHost = host;
    m_port = port;
    m_userName = user;
    m_private = secret;
    isCancel = cancel;
    return true;
}

InternalQBTIPCMessage_NetworkChanged::InternalQBTIPCMessage_NetworkChanged()
    : FieldMessage(internal_qbt_ipc::kNetworkChangedType, internal_qbt_ipc::kNetworkChangedId,
                   {{"NetworkChangeType", Kind::Int32}}, g_networkChangedRegistered)
{}

bool InternalQBTIPCMessage_NetworkChanged::WriteFields(CBsxArchiveObjHelper* a)
{
    if (!a)
        return false;
    a->SetInt("NetworkChangeType", m_type);
    return true;
}

bool InternalQBTIPCMessage_NetworkChanged::ReadFields(const CBsxArchiveObjHelper* a)
{
    // With a single field, no later read can fail after this one has stored its value, so no local
    // is used.
    return a && a->GetInt("NetworkChangeType", m_type);
}

InternalQBTIPCMessage_LoginInfo::InternalQBTIPCMessage_LoginInfo()
    : FieldMessage(internal_qbt_ipc::kLoginInfoType, internal_qbt_ipc::kLoginInfoId,
                   {{"RefreshKey", Kind::Text}, {"RoomEmail", Kind::Text}, {"RoomKey", Kind::Text}},
                   g_loginInfoRegistered)
{}

bool InternalQBTIPCMessage_LoginInfo::WriteFields(CBsxArchiveObjHelper* a)
{
    if (!a)
        return false;
    a->SetText("RefreshKey", m_refreshKey);
    a->SetText("RoomEmail", m_roomEmail);
    a->SetText("RoomKey", m_roomKey);
    return true;
}

bool InternalQBTIPCMessage_LoginInfo::ReadFields(const CBsxArchiveObjHelper* a)
{
    // Locals keep the three texts together: a message without RoomKey cannot leave a new
    // RefreshKey beside an old RoomEmail.
    Bsx::CStringT key, email, roomKey;
    if (!a || !ReadText(a, "RefreshKey", key) || !ReadText(a, "RoomEmail", email) || !ReadText(a, "RoomKey", roomKey))
        return false;
    m_refreshKey = key;
    m_roomEmail = email;
    m_roomKey = roomKey;
    return true;
}

InternalQBTIPCMessage_URLActionEmail::InternalQBTIPCMessage_URLActionEmail()
    : FieldMessage(internal_qbt_ipc::kURLActionEmailType, internal_qbt_ipc::kURLActionEmailId, {{"Email", Kind::Text}},
                   g_urlActionEmailRegistered)
{}

bool InternalQBTIPCMessage_URLActionEmail::WriteFields(CBsxArchiveObjHelper* a)
{
    if (!a)
        return false;
    a->SetText("Email", m_email);
    return true;
}

bool InternalQBTIPCMessage_URLActionEmail::ReadFields(const CBsxArchiveObjHelper* a)
{
    // The null test comes first because ReadText uses the pointer without testing it.
    return a && ReadText(a, "Email", m_email);
}

InternalQBTIPCMessage_DeviceId::InternalQBTIPCMessage_DeviceId()
    : FieldMessage(internal_qbt_ipc::kDeviceIdType, internal_qbt_ipc::kDeviceIdId, {{"DeviceId", Kind::Text}},
                   g_deviceIdRegistered)
{}

bool InternalQBTIPCMessage_DeviceId::WriteFields(CBsxArchiveObjHelper* a)
{
    if (!a)
        return false;
    a->SetText("DeviceId", m_deviceId);
    return true;
}

bool InternalQBTIPCMessage_DeviceId::ReadFields(const CBsxArchiveObjHelper* a)
{
    return a && ReadText(a, "DeviceId", m_deviceId);
}
