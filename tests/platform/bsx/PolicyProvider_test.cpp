/*
 * Checks the group policy provider against ini files in a temporary folder. The last two parts of
 * the registry root in the context name the subfolder and the ini file, and numeric keys under
 * [Policies] become policy items. The provider is shared by the process, so a test calls
 * CreatePolicyProvider first and then reads through Value. Several tests change the file, its mode
 * or its owner afterwards and read again, because the provider follows such changes without being
 * created anew. Boolean values held in memory are a separate store, covered by the last test and
 * cleared in TearDown.
 */
#include "bsx/PolicyProvider.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "bsx/BsxString.h"
#include "bsx/Logging.h"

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
        // Modes as an administrator sets them, whatever the umask of the test run.
        ::chmod(m_folder.c_str(), 0755);
        ::chmod((m_folder + "/Vexa").c_str(), 0755);
    }
    void TearDown() override
    {
        // Both the provider and the values in memory would otherwise outlive the test and reach
        // the next one.
        qpref::DestroyPolicyProvider();
        Bsx::ClearBooleanPolicyValuesInMemory();
        fs::remove_all(m_folder);
    }
    // The temporary stream closes at the end of its statement, so the text is in the file before
    // the mode is set. A fixed 0644 passes the provider's check for write access by others,
    // whatever the umask.
    void Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder + "/Vexa/" + name;
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0644);
    }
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
    // "63 = false" has the spaces around the equals sign removed, and "7=x=y" splits at the first
    // one, giving key 7 and value "x=y".
    Write("Vexa Dozov.ini", "; room computer\n[Policies]\n63 = false\n7=x=y\n[Other]\n8=no\n");

    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov Controllers")));
    EXPECT_EQ(Value(63), "yes");

    // Creating again replaces the earlier provider: 63 changes from "yes" to "false" because the
    // other file is now in use.
    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov")));
    EXPECT_EQ(Value(63), "false");
    EXPECT_EQ(Value(7), "x=y");
    EXPECT_EQ(Value(8), "<none>"); // other sections do not count
    EXPECT_EQ(Value(1), "<none>");
    EXPECT_FALSE(qpref::CreatePolicyProvider(Context(L"")));
}

TEST_F(PolicyProviderTest, AChangedFileIsReadAgainAndAMissingOneIsEmpty)
{
    // Creation succeeds with no file present; policies simply have no value until one appears.
    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov")));
    EXPECT_EQ(Value(63), "<none>");
    Write("Vexa Dozov.ini", "[Policies]\n63=true\n");
    Bsx::VexaWorkerFactory::GetDefaultMessageLoop()->PumpOnce(nullptr);
    EXPECT_EQ(Value(63), "true");
    // The text is longer than before, so the size differs even if both writes fall on the same
    // modification time. This read and the next see the change without pumping the message loop.
    Write("Vexa Dozov.ini", "[Policies]\n63=no value change of size\n");
    EXPECT_EQ(Value(63), "no value change of size");
    fs::remove(m_folder + "/Vexa/Vexa Dozov.ini");
    EXPECT_EQ(Value(63), "<none>");
}

// A policy file anyone but root or this user could have written would let them turn certificate
// checks off: it is ignored, with a log line, as if it were missing.
TEST_F(PolicyProviderTest, AFileOthersCouldHaveWrittenIsIgnored)
{
    const std::string file = m_folder + "/Vexa/Vexa Dozov.ini";
    const std::string vexa = m_folder + "/Vexa";
    const std::string open = m_folder + "/open";
    fs::create_directories(open);
    ::chmod(open.c_str(), 0777);
    const bool root = ::geteuid() == 0;
    // arrange spoils one thing in a state that is otherwise accepted, trusted says whether policy
    // 63 must still be readable, and needsRoot marks the cases that change an owner.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool trusted;
        bool needsRoot;
    };
    // Write access to a folder is enough to swap the file in it by renaming, so folders count as
    // well as the file, up to those further above. The sticky bit in 01777 stops users from
    // renaming or removing what others own, which is why that case is accepted; a temporary folder
    // under a sticky /tmp passes for the same reason.
    const Case cases[] = {
        {"file 0644", [] {}, true, false},
        {"file 0600", [&] { ::chmod(file.c_str(), 0600); }, true, false},
        {"file writable by others", [&] { ::chmod(file.c_str(), 0646); }, false, false},
        {"file writable by the group", [&] { ::chmod(file.c_str(), 0664); }, false, false},
        {"its folder writable by others", [&] { ::chmod(vexa.c_str(), 0777); }, false, false},
        {"its folder writable by the group", [&] { ::chmod(vexa.c_str(), 0775); }, false, false},
        {"its folder sticky and open", [&] { ::chmod(vexa.c_str(), 01777); }, true, false},
        {"a folder further up open", [&] { ::chmod(m_folder.c_str(), 0757); }, false, false},
        {"a link to a file in an open folder",
         [&] {
             // The link sits in a closed folder and its target has mode 0644, so only the open
             // folder of the target can cause the refusal. The check therefore has to follow the
             // link.
             std::ofstream(open + "/evil.ini") << "[Policies]\n63=false\n";
             ::chmod((open + "/evil.ini").c_str(), 0644);
             fs::remove(file);
             fs::create_symlink(open + "/evil.ini", file);
         },
         false, false},
        {"file of another user", [&] { (void)::chown(file.c_str(), 65534, 65534); }, false, true},
        {"its folder of another user", [&] { (void)::chown(vexa.c_str(), 65534, 65534); }, false, true},
    };
    ASSERT_TRUE(logging::InitLogFile(Bsx::Utf8ToWide(m_folder + "/logs"), L"policy"));
    const int savedLevel = logging::GetMinLogLevel();
    logging::SetMinLogLevel(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue; // only root can give a file to another user
        // Removing first matters after the link case: Write would otherwise go through the link
        // and change evil.ini instead of making a new file.
        fs::remove(file);
        Write("Vexa Dozov.ini", "[Policies]\n63=false\n");
        ::chmod(m_folder.c_str(), 0755);
        ::chmod(vexa.c_str(), 0755);
        if (root)
            (void)::chown(vexa.c_str(), 0, 0);
        // Runs after the reset, which would undo it, and before the provider is created and looks
        // at the file.
        c.arrange();
        ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov")));
        EXPECT_EQ(Value(63), c.trusted ? "false" : "<none>");
    }
    ::chmod(m_folder.c_str(), 0755);
    ::chmod(vexa.c_str(), 0755);
    logging::SetMinLogLevel(savedLevel);
    logging::CloseLogFile();
    std::stringstream log;
    log << std::ifstream(m_folder + "/logs/policy.log").rdbuf();
    // The message names both the policy file and the folder above it that caused the refusal.
    EXPECT_NE(log.str().find("qpref: ignoring the policy file " + file + ": " + vexa + " is writable by other users"),
              std::string::npos)
        << log.str();
    // Which file counts is said when it is looked for.
    EXPECT_NE(log.str().find("qpref: group policies from " + file), std::string::npos) << log.str();
}

// A FIFO where the file should be (trusted by owner and mode) would block the reader at start
// until some writer came: only a regular file is read, the rest is logged and left empty.
TEST_F(PolicyProviderTest, APathThatIsNoRegularFileIsNotRead)
{
    const std::string file = m_folder + "/Vexa/Vexa Dozov.ini";
    // Owner and mode would pass the check, which leaves the file type as the only reason to
    // refuse.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(logging::InitLogFile(Bsx::Utf8ToWide(m_folder + "/logs"), L"policy"));
    const int savedLevel = logging::GetMinLogLevel();
    logging::SetMinLogLevel(0);
    // Creation still succeeds, since a refused file counts as an empty set of policies and not as
    // an error.
    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov")));
    EXPECT_EQ(Value(63), "<none>");
    logging::SetMinLogLevel(savedLevel);
    logging::CloseLogFile();
    std::stringstream log;
    log << std::ifstream(m_folder + "/logs/policy.log").rdbuf();
    EXPECT_NE(log.str().find("qpref: ignoring the policy file " + file + ": it is not a regular file"),
              std::string::npos)
        << log.str();
    // A regular file written there later is read.
    fs::remove(file);
    // The FIFO has to be gone by now, because opening it for writing would wait for a reader. The
    // same provider then picks the new file up.
    Write("Vexa Dozov.ini", "[Policies]\n63=yes\n");
    EXPECT_EQ(Value(63), "yes");
}

// The check is made again on every refresh, not only when the file changes.
TEST_F(PolicyProviderTest, AFileOpenedToOthersLaterIsDroppedAndComesBackWhenClosedAgain)
{
    const std::string file = m_folder + "/Vexa/Vexa Dozov.ini";
    Write("Vexa Dozov.ini", "[Policies]\n63=yes\n");
    ASSERT_TRUE(qpref::CreatePolicyProvider(Context(L"SOFTWARE\\Policies\\Vexa\\Vexa Dozov")));
    EXPECT_EQ(Value(63), "yes");
    ::chmod((m_folder + "/Vexa").c_str(), 0777);
    // Only the folder's mode has changed; the file keeps its content, size and modification time,
    // so comparing those would miss this.
    Bsx::VexaWorkerFactory::GetDefaultMessageLoop()->PumpOnce(nullptr);
    EXPECT_EQ(Value(63), "<none>");
    ::chmod((m_folder + "/Vexa").c_str(), 0755);
    EXPECT_EQ(Value(63), "yes");
}

TEST_F(PolicyProviderTest, MemoryValues)
{
    // 7 is neither 0 nor 1, so an untouched variable can be told from one set to false. The query
    // returns 0 and leaves it alone when nothing is stored.
    int value = 7;
    EXPECT_EQ(Bsx::QueryBooleanPolicyValueFromMemory(63, value, nullptr, nullptr), 0);
    EXPECT_EQ(value, 7);
    Bsx::SetBooleanPolicyValueInMemory(63, false);
    EXPECT_NE(Bsx::QueryBooleanPolicyValueFromMemory(63, value, nullptr, nullptr), 0);
    EXPECT_EQ(value, 0);
}

} // namespace
