/*
 * Gives a test its own folder tree by pointing the XDG variables at a new temporary folder, and
 * undoes that on destruction. The constructor saves the old values before setting new ones, and
 * the destructor puts them back before it removes the tree. The environment belongs to the whole
 * process, so homes that overlap must end in reverse order for the first values to return.
 */
#include "TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

void Remember(const char* name, bool& had, std::string& value)
{
    const char* current = std::getenv(name);
    // An unset variable and an empty one both give an empty value; the flag lets Restore tell them
    // apart.
    had = current != nullptr;
    value = current ? current : "";
}

void Restore(const char* name, bool had, const std::string& value)
{
    if (had)
        ::setenv(name, value.c_str(), 1);
    else
        ::unsetenv(name);
}

// A count rather than a flag, so IsActive stays true until the last of several homes is gone.
int& TempHomesAlive()
{
    static int alive = 0;
    return alive;
}

} // namespace

bool TempHome::IsActive()
{
    return TempHomesAlive() > 0;
}

TempHome::TempHome()
{
    ++TempHomesAlive();
    Remember("XDG_CONFIG_HOME", m_hadConfigHome, m_oldConfigHome);
    Remember("XDG_DATA_HOME", m_hadDataHome, m_oldDataHome);
    Remember("XDG_RUNTIME_DIR", m_hadRuntimeDir, m_oldRuntimeDir);
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "qbt-home-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()))
        m_root = buffer.data();
    m_dataHome = m_root + "/share";
    std::filesystem::create_directories(DataFolder());
    std::filesystem::create_directories(LogsFolder());
    std::filesystem::create_directories(m_dataHome);
    ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    ::setenv("XDG_DATA_HOME", m_dataHome.c_str(), 1);
    // The per-user runtime folder holds the program's instance socket: test programs that run at
    // the same time must not find each other there.
    const std::string runtime = m_root + "/runtime";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

TempHome::~TempHome()
{
    --TempHomesAlive();
    Restore("XDG_CONFIG_HOME", m_hadConfigHome, m_oldConfigHome);
    Restore("XDG_DATA_HOME", m_hadDataHome, m_oldDataHome);
    Restore("XDG_RUNTIME_DIR", m_hadRuntimeDir, m_oldRuntimeDir);
    if (m_root.empty())
        return;
    // Taking errors in a code keeps these filesystem calls from throwing out of the destructor,
    // which would end the test program.
    std::error_code ignored;
    // Tests may leave folders without write permission behind; give them back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(m_root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::chmod(it->path().c_str(), it->is_directory(ignored) ? 0700 : 0600);
    ::chmod(m_root.c_str(), 0700);
    std::filesystem::remove_all(m_root, ignored);
}

void TempHome::SwitchDataHome(const std::string& name)
{
    // The earlier data folder stays on disk under the root, so a test can switch back to it by
    // name.
    m_dataHome = m_root + "/" + name;
    std::filesystem::create_directories(m_dataHome);
    ::setenv("XDG_DATA_HOME", m_dataHome.c_str(), 1);
}

std::string TempHome::ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as empty text, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TempHome::WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return static_cast<bool>(out);
}
