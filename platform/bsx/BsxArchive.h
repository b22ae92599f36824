#pragma once

// Message archives of the IPC link: a channel message (Bsx::BsxMQ_Msg) carries an id and the
// bytes of one archive object; an archive object is a type name and named, typed fields.
//
// Archive bytes (little-endian, every length bounded by the message's own length):
//   u16 type-name length, type name (UTF-8)
//   u16 field count, then per field:
//     u8 kind (1 = 32-bit signed integer, 2 = text), u16 name length, name,
//     kind 1: i32 value; kind 2: u32 byte length, UTF-8 text
// Decoding is strict: trailing bytes, a duplicate field, an unknown kind or any length that runs
// past the end refuse the whole message. The archive service knows each registered type and its
// fields; a message whose fields do not match its type's definition does not parse.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Bsx {

// One message as the channel delivers or sends it. Owned by whoever holds the pointer; a channel
// that is handed one for sending takes it over.
class BsxMQ_Msg {
public:
    BsxMQ_Msg(int32_t id, std::string data) : m_id(id), m_data(std::move(data)) {}
    [[nodiscard]] int32_t GetId() const { return m_id; }
    [[nodiscard]] uint32_t GetLength() const { return static_cast<uint32_t>(m_data.size()); }
    [[nodiscard]] const std::string& GetData() const { return m_data; }

private:
    int32_t m_id;
    std::string m_data;
};

// An archive object: a type name and its fields by name.
class CBsxArchiveObjHelper {
public:
    enum class FieldKind : uint8_t {
        Int32 = 1,
        Text = 2
    };

    explicit CBsxArchiveObjHelper(std::string typeName = {}) : m_typeName(std::move(typeName)) {}

    [[nodiscard]] const std::string& GetTypeName() const { return m_typeName; }
    void SetInt(const std::string& name, int32_t value);
    // Wide text, stored as UTF-8.
    void SetText(const std::string& name, const std::wstring& value);
    // False when the field is missing or of the other kind.
    bool GetInt(const std::string& name, int32_t& value) const;
    bool GetText(const std::string& name, std::wstring& value) const;
    [[nodiscard]] size_t FieldCount() const { return m_fields.size(); }
    // Field names with their kinds, in name order.
    [[nodiscard]] std::vector<std::pair<std::string, FieldKind>> FieldKinds() const;

    // The archive's bytes; empty when a name or text is too long for its length field.
    [[nodiscard]] std::string Encode() const;
    // Strict decoding; false (out untouched) on any malformed byte.
    [[nodiscard]] static bool Decode(const std::string& bytes, CBsxArchiveObjHelper& out);

private:
    struct Field {
        FieldKind kind{FieldKind::Int32};
        int32_t number{0};
        std::string text;
    };
    std::string m_typeName;
    std::map<std::string, Field> m_fields;
};

namespace Archive {

struct FieldDefine {
    std::string name;
    CBsxArchiveObjHelper::FieldKind kind;
};

// The process-wide table of message types. Thread-safe.
class CBsxArchiveServiceImp {
public:
    static CBsxArchiveServiceImp* GetImp();
    // A type with no fields.
    void AddPackageDefine0(const std::string& typeName);
    void AddPackageDefine(const std::string& typeName, std::vector<FieldDefine> fields);
    [[nodiscard]] bool IsDefined(const std::string& typeName) const;
    // True when the archive's type is known and its fields are exactly the type's fields.
    [[nodiscard]] bool Matches(const CBsxArchiveObjHelper& archive) const;
    // How many times a type was added (a type is added once per run).
    [[nodiscard]] int DefineCount(const std::string& typeName) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::vector<FieldDefine>> m_types;
    std::map<std::string, int> m_defineCounts;
};

// Base of every IPC message class: a type name and an id; flattening writes the fields into an
// archive object and makes a channel message of it.
class BsxMessageTemplate_0 {
public:
    BsxMessageTemplate_0(std::string typeName, int32_t id) : m_typeName(std::move(typeName)), m_id(id) {}
    virtual ~BsxMessageTemplate_0() = default;

    // A new channel message with the given id (-1: the message's own id); null when the type name
    // is empty or the fields cannot be written.
    [[nodiscard]] virtual BsxMQ_Msg* Flatten(int32_t id = -1);
    // Field-less messages: true whenever a message is given (there is nothing to read).
    virtual bool ParseMsg(const BsxMQ_Msg* msg);
    // Writes the fields into the archive; true when an archive is given.
    virtual bool WriteFields(CBsxArchiveObjHelper* archive);
    // Reads the fields from the archive; true when an archive is given.
    virtual bool ReadFields(const CBsxArchiveObjHelper* archive);

    [[nodiscard]] const std::string& GetTypeName() const { return m_typeName; }
    [[nodiscard]] int32_t GetId() const { return m_id; }

protected:
    std::string m_typeName;
    int32_t m_id;
};

} // namespace Archive

class CBsxMessageHelper {
public:
    // A new channel message holding the archive's bytes, null when it cannot be encoded.
    [[nodiscard]] static BsxMQ_Msg* FlatternToMsg(const CBsxArchiveObjHelper* archive, int32_t id);
    // Decodes a channel message's archive; false on malformed bytes.
    [[nodiscard]] static bool ParseFromMsg(const BsxMQ_Msg* msg, CBsxArchiveObjHelper& out);
};

} // namespace Bsx
