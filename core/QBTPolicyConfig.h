#pragma once

// Group policies set by the administrators, read by numeric id through the common library's
// policy provider. The provider is set up with the root that fits how the controller runs (the
// room's own computer when a certified touch monitor is attached). Policy 63 decides how server
// certificates are treated. A 100 ms timer pumps the library's default message loop, which
// notices changed policy files.
// UI thread only.

#include "bsx/BsxString.h"
#include "bsx/TimerProc.h"

class QBTPolicyConfig : public Bsx::CTimerProc {
public:
    static constexpr int kCertificateVerificationPolicy = 63;
    static constexpr uint32_t kPumpPeriodMs = 100;
    static constexpr const wchar_t* kControllersRoot = L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov Controllers";
    static constexpr const wchar_t* kRoomRoot = L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov";

    QBTPolicyConfig() = default;
    ~QBTPolicyConfig() override;
    QBTPolicyConfig(const QBTPolicyConfig&) = delete;
    QBTPolicyConfig& operator=(const QBTPolicyConfig&) = delete;

    // Creates the provider for the root and arms the pump timer; no timer without a provider.
    void RegisterPolicyObserver();
    // The policy's text; empty when the policy or the provider is missing.
    [[nodiscard]] static Bsx::CStringT GetStringValueFromPolicyProvider(int policyId);
    // Policy 63: 1 verify and never let the user accept a failed certificate, -1 do not verify
    // (set to false or no), 0 not set: verify and let the user decide.
    [[nodiscard]] static int GetCertificateTrustPolicy();
    // The root RegisterPolicyObserver chose (empty before).
    [[nodiscard]] const Bsx::CStringT& GetRegistryRoot() const { return m_registryRoot; }
    [[nodiscard]] bool IsPumpTimerArmed() const { return m_pumpTimerId != 0; }

protected:
    void OnTimer(uintptr_t id) override;

private:
    uintptr_t m_pumpTimerId{0};
    Bsx::CStringT m_registryRoot;
};
