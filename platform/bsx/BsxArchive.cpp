/*
 * Turns named, typed fields into the bytes of a channel message and back, and keeps the
 * process-wide table of known message types. On the way out, Flatten creates an archive object,
 * WriteFields fills it, Encode makes the bytes and FlatternToMsg wraps them in a new message. On
 * the way in, ParseFromMsg hands the message data to Decode, which takes it whole or not at all.
 * Encode and Decode must agree byte for byte, so a change in one needs its counterpart in the
 * other. The type table is separate state behind a mutex, and Matches compares an archive with it.
 */
#include "bsx/BsxArchive.h"

#include "bsx/BsxString.h"
#include "bsx/Logging.h"

#include <cstring>
#include <limits>

namespace Bsx {

namespace {

void PutU8(std::string& out, uint8_t v)
{
    out.push_back(static_cast<char>(v));
}
void PutU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
// The lowest byte goes out first, as Reader::U32 expects: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads little-endian values from a byte range; every read checks the bytes left.
class Reader {
public:
    // Keeps a reference, so the string must outlive the Reader.
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool U8(uint8_t& v)
    {
        if (Left() < 1)
            return false;
        v = static_cast<uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (Left() < 2)
            return false;
        v = static_cast<uint16_t>(Byte(0) | (Byte(1) << 8));
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (Byte(3) << 24);
        m_pos += 4;
        return true;
    }
    // The length test comes before the copy, so a length field far larger than the message is
    // refused without allocating for it.
    bool Bytes(size_t n, std::string& out)
    {
        if (Left() < n)
            return false;
        out.assign(m_bytes, m_pos, n);
        m_pos += n;
        return true;
    }
    // Each read checks before it advances, so m_pos cannot pass the size and the subtraction
    // cannot wrap.
    [[nodiscard]] size_t Left() const { return m_bytes.size() - m_pos; }

private:
    // The cast to uint8_t stops a byte from 0x80 up being sign-extended, and the uint32_t result
    // keeps the shift by 24 unsigned. There is no bounds check here; callers test Left() first.
    uint32_t Byte(size_t i) const { return static_cast<uint8_t>(m_bytes[m_pos + i]); }
    const std::string& m_bytes;
    size_t m_pos{0};
};

} // namespace

void CBsxArchiveObjHelper::SetInt(const std::string& name, int32_t value)
{
    // Creates the field or reuses the one of that name, so the last set wins, even over a field of
    // the other kind.
    Field& f = m_fields[name];
    f.kind = FieldKind::Int32;
    f.number = value;
    f.text.clear();
}

void CBsxArchiveObjHelper::SetText(const std::string& name, const std::wstring& value)
{
    Field& f = m_fields[name];
    f.kind = FieldKind::Text;
    f.number = 0;
    f.text = WideToUtf8(value);
}

// Writes value only on success, so a default set by the caller survives a missing field.
bool CBsxArchiveObjHelper::GetInt(const std::string& name, int32_t& value) const
{
    const auto it = m_fields.find(name);
    if (it == m_fields.end() || it->second.kind != FieldKind::Int32)
        return false;
    value = it->second.number;
    return true;
}

bool CBsxArchiveObjHelper::GetText(const std::string& name, std::wstring& value) const
{
    const auto it = m_fields.find(name);
    if (it == m_fields.end() || it->second.kind != FieldKind::Text)
        return false;
    value = Utf8ToWide(it->second.text);
    return true;
}

std::vector<std::pair<std::string, CBsxArchiveObjHelper::FieldKind>> CBsxArchiveObjHelper::FieldKinds() const
{
    std::vector<std::pair<std::string, FieldKind>> kinds;
    for (const auto& [name, field] : m_fields)
        kinds.emplace_back(name, field.kind);
    return kinds;
}

// An empty result can stand for failure because a successful one holds at least the two 16-bit
// counts. Type "AB" without fields gives 02 00 41 42 00 00.
std::string CBsxArchiveObjHelper::Encode() const
{
    constexpr size_t kMax16 = std::numeric_limits<uint16_t>::max();
    if (m_typeName.size() > kMax16 || m_fields.size() > kMax16)
        return {};
    std::string out;
    PutU16(out, static_cast<uint16_t>(m_typeName.size()));
    out += m_typeName;
    PutU16(out, static_cast<uint16_t>(m_fields.size()));
    // The map runs in name order, so the order in which fields were set does not affect the bytes.
    for (const auto& [name, field] : m_fields) {
        if (name.size() > kMax16 || field.text.size() > std::numeric_limits<uint32_t>::max())
            return {};
        PutU8(out, static_cast<uint8_t>(field.kind));
        PutU16(out, static_cast<uint16_t>(name.size()));
        out += name;
        if (field.kind == FieldKind::Int32) {
            PutU32(out, static_cast<uint32_t>(field.number));
        } else {
            PutU32(out, static_cast<uint32_t>(field.text.size()));
            out += field.text;
        }
    }
    return out;
}

bool CBsxArchiveObjHelper::Decode(const std::string& bytes, CBsxArchiveObjHelper& out)
{
    Reader in(bytes);
    uint16_t typeLength = 0;
    // Fields are collected in a local object and moved to out as the last step, which keeps out
    // unchanged on each failure path.
    CBsxArchiveObjHelper result;
    if (!in.U16(typeLength) || !in.Bytes(typeLength, result.m_typeName))
        return false;
    uint16_t count = 0;
    if (!in.U16(count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        uint16_t nameLength = 0;
        std::string name;
        if (!in.U8(kind) || !in.U16(nameLength) || !in.Bytes(nameLength, name))
            return false;
        // The emplace below would silently keep the first of two equal names, so a duplicate has
        // to be caught here.
        if (result.m_fields.count(name) != 0)
            return false;
        Field field;
        uint32_t value = 0;
        if (kind == static_cast<uint8_t>(FieldKind::Int32)) {
            if (!in.U32(value))
                return false;
            field.kind = FieldKind::Int32;
            field.number = static_cast<int32_t>(value);
        } else if (kind == static_cast<uint8_t>(FieldKind::Text)) {
            if (!in.U32(value) || !in.Bytes(value, field.text))
                return false;
            field.kind = FieldKind::Text;
        } else {
            return false;
        }
        result.m_fields.emplace(std::move(name), std::move(field));
    }
    if (in.Left() != 0)
        return false;
    out = std::move(result);
    return true;
}

namespace Archive {

CBsxArchiveServiceImp* CBsxArchiveServiceImp::GetImp()
{
    // Built on the first call, which C++11 makes thread-safe. Callers share this object and must
    // not delete it.
    static CBsxArchiveServiceImp service;
    return &service;
}

// Takes no lock itself: AddPackageDefine locks m_lock, which one thread must not lock twice.
void CBsxArchiveServiceImp::AddPackageDefine0(const std::string& typeName)
{
    AddPackageDefine(typeName, {});
}

// A repeated definition replaces the earlier field list while the count goes on rising.
void CBsxArchiveServiceImp::AddPackageDefine(const std::string& typeName, std::vector<FieldDefine> fields)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_types[typeName] = std::move(fields);
    ++m_defineCounts[typeName];
}

bool CBsxArchiveServiceImp::IsDefined(const std::string& typeName) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_types.count(typeName) != 0;
}

int CBsxArchiveServiceImp::DefineCount(const std::string& typeName) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_defineCounts.find(typeName);
    return it == m_defineCounts.end() ? 0 : it->second;
}

bool CBsxArchiveServiceImp::Matches(const CBsxArchiveObjHelper& archive) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_types.find(archive.GetTypeName());
    if (it == m_types.end())
        return false;
    const auto kinds = archive.FieldKinds();
    // Equal counts plus a hit for each defined field leave no room for extra fields, given
    // distinct names in the definition. Against {a, b}, an archive {a, b, c} fails on the count
    // and {a, c} fails on b.
    if (kinds.size() != it->second.size())
        return false;
    for (const FieldDefine& define : it->second) {
        bool found = false;
        for (const auto& [name, kind] : kinds)
            found = found || (name == define.name && kind == define.kind);
        if (!found)
            return false;
    }
    return true;
}

BsxMQ_Msg* BsxMessageTemplate_0::Flatten(int32_t id)
{
    if (m_typeName.empty())
        return nullptr;
    CBsxArchiveObjHelper archive(m_typeName);
    // The call is virtual, so a derived class adds its fields here; the base version leaves an
    // archive with a type name alone.
    if (!WriteFields(&archive))
        return nullptr;
    return CBsxMessageHelper::FlatternToMsg(&archive, id == -1 ? m_id : id);
}

bool BsxMessageTemplate_0::ParseMsg(const BsxMQ_Msg* msg)
{
    return msg != nullptr;
}

bool BsxMessageTemplate_0::WriteFields(CBsxArchiveObjHelper* archive)
{
    return archive != nullptr;
}

bool BsxMessageTemplate_0::ReadFields(const CBsxArchiveObjHelper* archive)
{
    return archive != nullptr;
}

} // namespace Archive

BsxMQ_Msg* CBsxMessageHelper::FlatternToMsg(const CBsxArchiveObjHelper* archive, int32_t id)
{
    if (!archive)
        return nullptr;
    std::string bytes = archive->Encode();
    if (bytes.empty()) {
        QBT_LOG(3) << "[FlatternToMsg] the archive of " << archive->GetTypeName() << " cannot be encoded";
        return nullptr;
    }
    return new BsxMQ_Msg(id, std::move(bytes));
}

// Checks the byte format only; comparing the fields with the registered type is a separate call to
// Matches.
bool CBsxMessageHelper::ParseFromMsg(const BsxMQ_Msg* msg, CBsxArchiveObjHelper& out)
{
    return msg != nullptr && CBsxArchiveObjHelper::Decode(msg->GetData(), out);
}

} // namespace Bsx
