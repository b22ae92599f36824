// Every test program runs with a home folder of its own: from the program's start HOME names an
// empty folder made for it, so nothing a test does reads or writes the user's own home. A test
// that leaves something there (a file it wrote without folders of its own) fails the run, with
// what it left; the folder goes when the program ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// What lies in the folder, one path a line; empty when nothing.
std::string Contents(const std::string& root)
{
    std::string found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        found += "\n  " + fs::relative(it->path(), root, error).string();
    return found;
}

class OwnHome : public ::testing::Environment {
public:
    explicit OwnHome(std::string root) : m_root(std::move(root)) {}
    void TearDown() override
    {
        const std::string left = Contents(m_root);
        EXPECT_TRUE(left.empty()) << "the tests wrote into the home folder:" << left;
    }

private:
    std::string m_root;
};

// Removes the folder at the program's end, also after a run that only lists the tests.
struct OwnHomeFolder {
    std::string root;
    ~OwnHomeFolder()
    {
        std::error_code error;
        if (!root.empty())
            fs::remove_all(root, error);
    }
};

OwnHomeFolder& Folder()
{
    static OwnHomeFolder folder;
    return folder;
}

// The process that made the folder, in the environment: a program a test starts (its own image
// again, say) keeps the folder of the program that started it, and the same process after an exec
// keeps the folder it made and removes it at its end.
constexpr const char* kOwnerVariable = "QBT_TEST_HOME_OWNER";

const bool kOwnHome = [] {
    const std::string self = std::to_string(getpid());
    const char* owner = std::getenv(kOwnerVariable);
    const char* home = std::getenv("HOME");
    if (owner && home && fs::path(home).filename().string().rfind("qbt-test-home-", 0) == 0) {
        if (self == owner)
            Folder().root = home;
        ::testing::AddGlobalTestEnvironment(new OwnHome(home));
        return true;
    }
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "qbt-test-home-XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr)
        return false;
    Folder().root = pattern;
    setenv("HOME", pattern.c_str(), 1);
    setenv(kOwnerVariable, self.c_str(), 1);
    ::testing::AddGlobalTestEnvironment(new OwnHome(pattern));
    return true;
}();

} // namespace
