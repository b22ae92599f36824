#include "bsx/PolicyProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#include "bsx/BsxString.h"
#include "bsx/FileName.h"
#include "bsx/Logging.h"

namespace qpref {

namespace {

constexpr char kPoliciesSection[] = "policies";
constexpr wchar_t kPoliciesPrefix[] = L"SOFTWARE/Policies/";

class PolicyValue final : public IPolicyValue {
public:
    explicit PolicyValue(std::string text) : m_text(std::move(text)) {}
    bool GetStringValue(std::string& value) const override
    {
        value = m_text;
        return true;
    }

private:
    std::string m_text;
};

class PolicyItem final : public IPolicyItem {
public:
    PolicyItem(qPolicyId id, std::string text) : m_id(id), m_value(std::move(text)) {}
    qPolicyId GetId() const override { return m_id; }
    const IPolicyValue* GetValue() const override { return &m_value; }

private:
    qPolicyId m_id;
    PolicyValue m_value;
};

std::string Trimmed(const std::string& s)
{
    Bsx::CStringA t(s);
    t.Trim();
    return t;
}

// The path itself and every folder above it, up to the root.
void AddPathAndFolders(const std::filesystem::path& path, std::vector<std::filesystem::path>& out)
{
    std::filesystem::path p = path;
    for (;;) {
        out.push_back(p);
        if (!p.has_relative_path())
            return;
        p = p.parent_path();
    }
}

// Why the policy file may have been written by someone other than root or this user: empty when
// the file and every folder above it (also those of the file a link points to) are owned by root
// or this user and writable by nobody else. A sticky folder such as /tmp lets nobody replace
// another's entries, so it counts as safe.
std::string UntrustedReason(const std::string& file)
{
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    AddPathAndFolders(std::filesystem::absolute(file, error), paths);
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error)
        return "it cannot be resolved";
    AddPathAndFolders(real, paths);
    const uid_t self = ::geteuid();
    for (const std::filesystem::path& p : paths) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0)
            return p.string() + " cannot be inspected";
        if (st.st_uid != 0 && st.st_uid != self)
            return p.string() + " is owned by another user (uid " + std::to_string(st.st_uid) + ")";
        const bool stickyFolder = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !stickyFolder)
            return p.string() + " is writable by other users";
    }
    return {};
}

class FilePolicyProvider final : public IPolicyProvider {
public:
    explicit FilePolicyProvider(std::string file) : m_file(std::move(file)) { Refresh(); }
    ~FilePolicyProvider() override = default;

    const IPolicyItem* GetPolicyItem(qPolicyId id) override
    {
        Refresh();
        const auto it = m_items.find(id);
        return it == m_items.end() ? nullptr : it->second.get();
    }

    std::string GetPolicyFile() const override { return m_file; }

    bool Refresh() override
    {
        struct stat st {};
        const bool exists = ::stat(m_file.c_str(), &st) == 0;
        const int64_t stamp = exists ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1;
        const int64_t size = exists ? static_cast<int64_t>(st.st_size) : -1;
        // Checked on every refresh: a folder opened to others later counts as much as a new file.
        const std::string untrusted = exists ? UntrustedReason(m_file) : std::string();
        if (m_loaded && stamp == m_stamp && size == m_size && untrusted == m_untrusted)
            return false;
        m_loaded = true;
        m_stamp = stamp;
        m_size = size;
        m_untrusted = untrusted;
        m_items.clear();
        if (!exists)
            return true;
        if (!untrusted.empty()) {
            // Anyone who may write it could turn certificate checks off: it is not read at all.
            QBT_LOG(3) << "qpref: ignoring the policy file " << m_file << ": " << untrusted;
            return true;
        }
        Load();
        return true;
    }

private:
    // The file's text, or false (logged) when the path is no regular file or far larger than a
    // policy file (a few lines): a FIFO or device there would block the reader, so it is opened
    // without waiting and checked once open.
    bool ReadRegularFile(std::string& text) const
    {
        constexpr uint64_t kMaxPolicyBytes = 1u << 20;
        int error = 0;
        const Bsx::FileRead read = Bsx::ReadRegularFile(m_file, text, &error, 0, kMaxPolicyBytes);
        if (read == Bsx::FileRead::Missing || read == Bsx::FileRead::Failed)
            QBT_LOG(3) << "qpref: cannot open the policy file " << m_file << ": " << std::strerror(error);
        else if (read == Bsx::FileRead::NotRegular)
            QBT_LOG(3) << "qpref: ignoring the policy file " << m_file << ": it is not a regular file";
        return read == Bsx::FileRead::Read;
    }

    void Load()
    {
        std::string text;
        if (!ReadRegularFile(text))
            return;
        std::istringstream in(text);
        std::string line;
        bool inSection = false;
        while (std::getline(in, line)) {
            line = Trimmed(line);
            if (line.empty() || line[0] == ';' || line[0] == '#')
                continue;
            if (line.front() == '[') {
                Bsx::CStringA name(
                    line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
                inSection = name.MakeLower() == kPoliciesSection;
                continue;
            }
            const size_t eq = line.find('=');
            if (!inSection || eq == std::string::npos)
                continue;
            int id = 0;
            if (!Bsx::StringToInt(Trimmed(line.substr(0, eq)), &id)) {
                QBT_LOG(2) << "qpref: ignoring a policy line without a numeric id in " << m_file;
                continue;
            }
            m_items[id] = std::make_unique<PolicyItem>(id, Trimmed(line.substr(eq + 1)));
        }
    }

    std::string m_file;
    bool m_loaded = false;
    int64_t m_stamp = -1;
    int64_t m_size = -1;
    std::string m_untrusted;
    std::map<qPolicyId, std::unique_ptr<PolicyItem>> m_items;
};

std::unique_ptr<FilePolicyProvider>& Provider()
{
    static std::unique_ptr<FilePolicyProvider> provider;
    return provider;
}

std::wstring PolicyFolder(const PolicyContext_s& context)
{
    if (!context.policyFolder.empty())
        return context.policyFolder;
    const char* env = std::getenv("QBT_POLICY_DIR");
    if (env && *env)
        return Bsx::Utf8ToWide(env);
    return L"/etc/xdg";
}

} // namespace

bool CreatePolicyProvider(const PolicyContext_s& context)
{
    Bsx::CStringT root = Bsx::CFileName::ToNativePath(context.registryRoot);
    root.Trim(L'/');
    if (root.IsEmpty()) {
        QBT_LOG(3) << "qpref: no registry root given";
        return false;
    }
    // "SOFTWARE/Policies/Vexa/Vexa Dozov" -> "Vexa/Vexa Dozov.ini"
    if (root.Left(static_cast<int>(std::wcslen(kPoliciesPrefix))).CompareNoCase(kPoliciesPrefix) == 0)
        root = root.Mid(static_cast<int>(std::wcslen(kPoliciesPrefix)));
    const std::wstring file = Bsx::CFileName::Join(PolicyFolder(context), root + L".ini");
    const std::string path = Bsx::CFileName::ToSystemPath(file);
    // Said once, so that an administrator sees which file counts (and that a missing one sets none).
    std::error_code error;
    QBT_LOG(1) << "qpref: group policies from " << path
               << (std::filesystem::exists(path, error) ? "" : " (no such file: none set)");
    Provider() = std::make_unique<FilePolicyProvider>(path);
    return true;
}

IPolicyProvider* GetPolicyProvider()
{
    return Provider().get();
}

void DestroyPolicyProvider()
{
    Provider().reset();
}

} // namespace qpref

namespace Bsx {

namespace {

std::map<qpref::qPolicyId, bool>& MemoryValues()
{
    static std::map<qpref::qPolicyId, bool> values;
    return values;
}

class DefaultMessageLoop final : public IVexaMessageLoop {
public:
    void PumpOnce(bool* quit) override
    {
        if (quit)
            *quit = false;
        if (qpref::IPolicyProvider* provider = qpref::GetPolicyProvider())
            provider->Refresh();
    }
};

} // namespace

int QueryBooleanPolicyValueFromMemory(qpref::qPolicyId id, int& value, bool*, bool*)
{
    const auto& values = MemoryValues();
    const auto it = values.find(id);
    if (it == values.end())
        return 0;
    value = it->second ? 1 : 0;
    return 1;
}

void SetBooleanPolicyValueInMemory(qpref::qPolicyId id, bool value)
{
    MemoryValues()[id] = value;
}
void ClearBooleanPolicyValuesInMemory()
{
    MemoryValues().clear();
}

IVexaMessageLoop* VexaWorkerFactory::GetDefaultMessageLoop()
{
    static DefaultMessageLoop loop;
    return &loop;
}

} // namespace Bsx
