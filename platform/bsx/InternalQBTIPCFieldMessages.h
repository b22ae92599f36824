/*
 * Declares the names and ids of the whole message set and the classes of those that carry data. A
 * sender fills an object through its setters, and WriteFields puts the members into an archive; a
 * receiver calls ParseMsg and uses the getters once it has answered true. FieldMessage holds the
 * shared parsing, and each derived class adds its members and the two field functions. The classes
 * do not lock their members, so an object shared between threads needs a lock held by its users.
 */
#pragma once

// The seven IPC messages of the room link that carry fields. Each registers its type and fields
// with the archive service on its first construction. Parsing is strict: the message must hold an
// archive of this type with exactly these fields, each of its own kind; otherwise ParseMsg answers
// false and the object keeps its previous values.

#include "bsx/BsxArchive.h"
#include "bsx/BsxString.h"

#include <cstdint>

namespace internal_qbt_ipc {

// Type names of the field messages.
inline constexpr const char* kInitInfoType = "com.vexa.app.vexarooms.InitInfo";
// ParseMsg compares this name with the one in the archive, so both ends of the link must use the
// same string; after a change here, messages from an unchanged peer are refused.
inline constexpr const char* kNeedProxyAuthType = "com.vexa.app.vexarooms.NeedProxyAuth";
inline constexpr const char* kSendProxyInfoType = "com.vexa.app.vexarooms.SendProxyInfo";
inline constexpr const char* kNetworkChangedType = "com.vexa.app.vexarooms.NetworkChanged";
inline constexpr const char* kLoginInfoType = "com.vexa.app.vexarooms.LoginInfo";
inline constexpr const char* kURLActionEmailType = "com.vexa.app.vexarooms.URLActionEmail";
inline constexpr const char* kDeviceIdType = "com.vexa.app.vexarooms.DeviceId";

// Type names of the field-less messages (their classes belong to the controller).
inline constexpr const char* kKeepAliveType = "com.vexa.app.vexarooms.KeepAlive";
inline constexpr const char* kSignOutType = "com.vexa.app.vexarooms.SignOut";
inline constexpr const char* kExitType = "com.vexa.app.vexarooms.Exit";
inline constexpr const char* kRestartType = "com.vexa.app.vexarooms.Restart";
inline constexpr const char* kShutdownType = "com.vexa.app.vexarooms.Shutdown";
inline constexpr const char* kRebootType = "com.vexa.app.vexarooms.Reboot";
inline constexpr const char* kConfirmExitType = "com.vexa.app.vexarooms.ConfirmExit";
inline constexpr const char* kConfirmRestartType = "com.vexa.app.vexarooms.ConfirmRestart";
inline constexpr const char* kRetryLoginType = "com.vexa.app.vexarooms.RetryLogin";

// Ids of the whole message set (both directions).
inline constexpr int32_t kInitInfoId = 50010;
// The sixteen ids run from 50010 to 50025 without gap or repeat, but not in the order of the names
// above: Restart has 50021 although Exit has 50013. A new message needs a number outside those in
// use.
inline constexpr int32_t kKeepAliveId = 50011;
inline constexpr int32_t kSignOutId = 50012;
inline constexpr int32_t kExitId = 50013;
inline constexpr int32_t kShutdownId = 50014;
inline constexpr int32_t kRebootId = 50015;
// Messages with and without fields are mixed in the numbering, so a range of ids cannot tell them
// apart: 50016 and 50017 carry fields, 50018 does not.
inline constexpr int32_t kNeedProxyAuthId = 50016;
inline constexpr int32_t kSendProxyInfoId = 50017;
inline constexpr int32_t kConfirmExitId = 50018;
inline constexpr int32_t kNetworkChangedId = 50019;
inline constexpr int32_t kLoginInfoId = 50020;
inline constexpr int32_t kRestartId = 50021;
inline constexpr int32_t kConfirmRestartId = 50022;
inline constexpr int32_t kURLActionEmailId = 50023;
inline constexpr int32_t kDeviceIdId = 50024;
inline constexpr int32_t kRetryLoginId = 50025;

// Common part of the seven: strict parsing against the registered definition.
// Reads a text field into out; false (out unchanged) when missing or of the other kind.
bool ReadText(const Bsx::CBsxArchiveObjHelper* archive, const char* name, Bsx::CStringT& out);

// Base of the messages with fields. A further one needs a type name, an id, a field list, a
// registered flag of its own and both field overrides.
class FieldMessage : public Bsx::Archive::BsxMessageTemplate_0 {
public:
    // Test the result before using the getters: after false they say nothing about msg.
    bool ParseMsg(const Bsx::BsxMQ_Msg* msg) override;

protected:
    // The flag behind registered must outlive the single object, as a static does, because its
    // value is what stops a second registration by the next object of the type.
    FieldMessage(const char* typeName, int32_t id, std::vector<Bsx::Archive::FieldDefine> fields, bool& registered);
};

} // namespace internal_qbt_ipc

class InternalQBTIPCMessage_InitInfo : public internal_qbt_ipc::FieldMessage {
public:
    InternalQBTIPCMessage_InitInfo();
    // The getters return references to the members: assigning through one changes the message just
    // as the setter does, and a reference that is kept shows new values after a later ParseMsg and
    // must not outlive the object.
    Bsx::CStringT& Get_Guid() { return m_guid; }
    Bsx::CStringT& Get_DeviceId() { return m_deviceId; }
    int32_t& Get_IsQBLogined() { return m_isQBLogined; }
    int32_t& Get_IsIoTDevice() { return m_isIoTDevice; }
    void Set_Guid(const Bsx::CStringT& v) { m_guid = v; }
    void Set_DeviceId(const Bsx::CStringT& v) { m_deviceId = v; }
    void Set_IsQBLogined(int32_t v) { m_isQBLogined = v; }
    void Set_IsIoTDevice(int32_t v) { m_isIoTDevice = v; }
    // Answers false only for a null archive; members that were never set are written with their
    // initial values.
    bool WriteFields(Bsx::CBsxArchiveObjHelper* archive) override;
    // Replaces all four members or none.
    bool ReadFields(const Bsx::CBsxArchiveObjHelper* archive) override;

private:
    Bsx::CStringT m_guid;
    Bsx::CStringT m_deviceId;
    // An int32_t rather than a bool, because the field is defined as Int32 and GetInt fills an
    // int32_t.
    int32_t m_isQBLogined{0};
    int32_t m_isIoTDevice{0};
};

// Shares its two field names with SendProxyInfo, but the definitions are separate: a field added
// to one does not appear in the other.
class InternalQBTIPCMessage_NeedProxyAuth : public internal_qbt_ipc::FieldMessage {
public:
    InternalQBTIPCMessage_NeedProxyAuth();
    Bsx::CStringT& Get_ProxyHost() { return m_proxyHost; }
    int32_t& Get_Port() { return m_port; }
    void Set_ProxyHost(const Bsx::CStringT& v) { m_proxyHost = v; }
    void Set_Port(int32_t v) { m_port = v; }
    bool WriteFields(Bsx::CBsxArchiveObjHelper* archive) override;
    bool ReadFields(const Bsx::CBsxArchiveObjHelper* archive) override;

private:
    Bsx::CStringT m_proxyHost;
    int32_t m_port{0};
};

// A cancelled answer still carries all five fields: with isCancel at 1 the host, port and both
// texts are written too, and ReadFields refuses an archive that lacks one of them.
class InternalQBTIPCMessage_SendProxyInfo : public internal_qbt_ipc::FieldMessage {
public:
    InternalQBTIPCMessage_SendProxyInfo();
    Bsx::CStringT& Get_ProxyHost() { return m_proxyHost; }
    int32_t& Get_Port() { return m_port; }
    Bsx::CStringT& Get_UserName() { return m_userName; }
    Bsx::CStringT& Get_Private() { return m_private; }
    void Set_ProxyHost(const Bsx::CStringT& v) { m_proxyHost = v; }
    void Set_Port(int32_t v) { m_port = v; }
    void Set_UserName(const Bsx::CStringT& v) { m_userName = v; }
    void Set_Private(const Bsx::CStringT& v) { m_private = v; }
    bool WriteFields(Bsx::CBsxArchiveObjHelper* archive) override;
    bool ReadFields(const Bsx::CBsxArchiveObjHelper* archive) override;

    // 1 when the user cancelled the proxy sign-in; written directly (there is no setter).
    int32_t isCancel{0};

private:
    Bsx::CStringT m_proxyHost;
    int32_t m_port{0};
    Bsx::CStringT m_userName;
    Bsx::CStringT m_private;
};

class InternalQBTIPCMessage_NetworkChanged : public internal_qbt_ipc::FieldMessage {
public:
    InternalQBTIPCMessage_NetworkChanged();
    int32_t& Get_NetworkChangeType() { return m_type; }
    void Set_NetworkChangeType(int32_t v) { m_type = v; }
    bool WriteFields(Bsx::CBsxArchiveObjHelper* archive) override;
    bool ReadFields(const Bsx::CBsxArchiveObjHelper* archive) override;

private:
    // Starts at 0, so a 0 read here does not show whether a value was ever set or received.
    int32_t m_type{0};
};

// ReadFields replaces the three texts as a set, while the setters change them one at a time.
class InternalQBTIPCMessage_LoginInfo : public internal_qbt_ipc::FieldMessage {
public:
    InternalQBTIPCMessage_LoginInfo();
    Bsx::CStringT& Get_RefreshKey() { return m_refreshKey; }
    Bsx::CStringT& Get_RoomEmail() { return m_roomEmail; }
    Bsx::CStringT& Get_RoomKey() { return m_roomKey; }
    void Set_RefreshKey(const Bsx::CStringT& v) { m_refreshKey = v; }
    void Set_RoomEmail(const Bsx::CStringT& v) { m_roomEmail = v; }
    void Set_RoomKey(const Bsx::CStringT& v) { m_roomKey = v; }
    bool WriteFields(Bsx::CBsxArchiveObjHelper* archive) override;
    bool ReadFields(const Bsx::CBsxArchiveObjHelper* archive) override;

private:
    Bsx::CStringT m_refreshKey;
    Bsx::CStringT m_roomEmail;
    Bsx::CStringT m_roomKey;
};

class InternalQBTIPCMessage_URLActionEmail : public internal_qbt_ipc::FieldMessage {
public:
    InternalQBTIPCMessage_URLActionEmail();
    Bsx::CStringT& Get_Email() { return m_email; }
    void Set_Email(const Bsx::CStringT& v) { m_email = v; }
    bool WriteFields(Bsx::CBsxArchiveObjHelper* archive) override;
    bool ReadFields(const Bsx::CBsxArchiveObjHelper* archive) override;

private:
    Bsx::CStringT m_email;
};

// InitInfo has a DeviceId field as well; the type name keeps the two messages apart, and each
// object holds its own value.
class InternalQBTIPCMessage_DeviceId : public internal_qbt_ipc::FieldMessage {
public:
    InternalQBTIPCMessage_DeviceId();
    Bsx::CStringT& Get_DeviceId() { return m_deviceId; }
    void Set_DeviceId(const Bsx::CStringT& v) { m_deviceId = v; }
    bool WriteFields(Bsx::CBsxArchiveObjHelper* archive) override;
    bool ReadFields(const Bsx::CBsxArchiveObjHelper* archive) override;

private:
    Bsx::CStringT m_deviceId;
};
