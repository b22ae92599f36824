#include "bsx/PolicyProvider.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "bsx/BsxString.h"

namespace {

namespace fs = std::filesystem;

class PolicyProviderTest : public testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/bsx_policy_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        m_folder = templ;
        fs::create_directories(m_folder + "/Vexa");
    }
    void TearDown() override
    {
        qpref::DestroyPolicyProvider();
        Bsx::ClearBooleanPolicyValuesInMemory();
        fs::remove_all(m_folder);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_folder + "/Vexa/" + name) << text; }
    std::string Value(qpref::qPolicyId id)
    {
        const qpref::IPolicyItem* item = qpref::GetPolicyProvider()->GetPolicyItem(id);
        if (!item || !item->GetValue())
            return "<none>";
        std::string v;
        item->GetValue()->GetStringValue(v);
        return v;
    }
    qpref::PolicyContext_s Context(const wchar_t* root)
    {
        qpref::PolicyContext_s c;
        c.registryRoot = root;
        c.policyFolder = Bsx::Utf8ToWide(m_folder);
        return c;
    }

    std::string m_folder;
};

TEST_F(PolicyProviderTest, RootsMapToTheirOwnFiles)
{
    Write("Vexa Dozov Controllers.ini", "[Policies]\n63=yes\n");
    Write("Vexa Dozov.ini", "; room computer\n[Policies]\n63 = false\n7=x=y\n[Other]\n8=no\n");

    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov Controllers")));
    EXPECT_EQ(Value(63), "yes");

    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov")));
    EXPECT_EQ(Value(63), "false");
    EXPECT_EQ(Value(7), "x=y");
    EXPECT_EQ(Value(8), "<none>"); // other sections do not count
    EXPECT_EQ(Value(1), "<none>");
    EXPECT_FALSE(qpref::CreatePolicyProvider(Context(L"")));
}

TEST_F(PolicyProviderTest, AChangedFileIsReadAgainAndAMissingOneIsEmpty)
{
    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov")));
    EXPECT_EQ(Value(63), "<none>");
    Write("Vexa Dozov.ini", "[Policies]\n63=true\n");
    Bsx::VexaWorkerFactory::GetDefaultMessageLoop()->PumpOnce(nullptr);
    EXPECT_EQ(Value(63), "true");
    Write("Vexa Dozov.ini", "[Policies]\n63=no value change of size\n");
    EXPECT_EQ(Value(63), "no value change of size");
    fs::remove(m_folder + "/Vexa/Vexa Dozov.ini");
    EXPECT_EQ(Value(63), "<none>");
}

TEST_F(PolicyProviderTest, MemoryValues)
{
    int value = 7;
    EXPECT_EQ(Bsx::QueryBooleanPolicyValueFromMemory(63, value, nullptr, nullptr), 0);
    EXPECT_EQ(value, 7);
    Bsx::SetBooleanPolicyValueInMemory(63, false);
    EXPECT_NE(Bsx::QueryBooleanPolicyValueFromMemory(63, value, nullptr, nullptr), 0);
    EXPECT_EQ(value, 0);
}

} // namespace
