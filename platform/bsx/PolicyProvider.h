#pragma once

// The group-policy provider. Administrators set policies per machine; each registry root of the
// original platform maps to one INI file below the policy folder:
//   root "SOFTWARE\Policies\Vexa\Vexa Dozov" -> <folder>/Vexa/Vexa Dozov.ini
// with one value per policy id in the section [Policies], e.g. "63=true". The folder is
// $QBT_POLICY_DIR when set (for tests), else /etc/xdg. The file is read again when it changes
// (checked on every look-up and on every pump of the default message loop, Bsx::VexaWorkerFactory).
// A file that anyone but root or this user could have written is ignored with a log line, as if
// it were missing: the file or a folder above it writable by group or others (a sticky folder
// such as /tmp excepted), or owned by neither root nor this user.
// UI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace qpref {

using qPolicyId = int;

struct PolicyContext_s {
    std::wstring registryRoot;
    // Empty: $QBT_POLICY_DIR or /etc/xdg.
    std::wstring policyFolder;
};

class IPolicyValue {
public:
    // The value as UTF-8 text.
    virtual bool GetStringValue(std::string& value) const = 0;

protected:
    virtual ~IPolicyValue() = default;
};

class IPolicyItem {
public:
    [[nodiscard]] virtual qPolicyId GetId() const = 0;
    // Null when the policy has no value.
    [[nodiscard]] virtual const IPolicyValue* GetValue() const = 0;

protected:
    virtual ~IPolicyItem() = default;
};

class IPolicyProvider {
public:
    // Null when the policy is not set.
    [[nodiscard]] virtual const IPolicyItem* GetPolicyItem(qPolicyId id) = 0;
    // The file the provider reads.
    [[nodiscard]] virtual std::string GetPolicyFile() const = 0;
    // Reads the file again when it changed; true when it was read.
    virtual bool Refresh() = 0;

protected:
    virtual ~IPolicyProvider() = default;
};

// Creates (or replaces) the process-wide provider for the context. False for an empty root.
bool CreatePolicyProvider(const PolicyContext_s& context);
[[nodiscard]] IPolicyProvider* GetPolicyProvider();
void DestroyPolicyProvider();

} // namespace qpref

namespace Bsx {

// Boolean policy values that the program holds in memory (they win over the file).
// Non-zero when a value is known for the id; value receives 1 or 0. The two flags are unused.
int QueryBooleanPolicyValueFromMemory(qpref::qPolicyId id, int& value, bool* reserved1, bool* reserved2);
void SetBooleanPolicyValueInMemory(qpref::qPolicyId id, bool value);
void ClearBooleanPolicyValuesInMemory();

class IVexaMessageLoop {
public:
    // Does the library's pending background work once (policy file changes); never blocks.
    // quit, when given, is set when the loop wants to end (never, here).
    virtual void PumpOnce(bool* quit) = 0;

protected:
    virtual ~IVexaMessageLoop() = default;
};

class VexaWorkerFactory {
public:
    // The library's loop for the UI thread; never null here.
    [[nodiscard]] static IVexaMessageLoop* GetDefaultMessageLoop();
};

} // namespace Bsx
