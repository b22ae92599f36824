/*
 * Turns an argument vector into a map of switches and a list of positional arguments. Init builds
 * the one object held for the process, from the given arguments or from /proc, and
 * ForCurrentProcess hands it out until Reset or another Init destroys it. The constructor runs
 * Parse, which classifies arguments through ParseToken. Names are lower-cased both when stored and
 * when looked up, so the two sides must keep using the same folding.
 */
#include "bsx/CommandLine.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Bsx {

namespace {

std::unique_ptr<CommandLine>& ProcessCommandLine()
{
    // Created on the first call, so it is ready even for callers that run during static
    // initialisation.
    static std::unique_ptr<CommandLine> instance;
    return instance;
}

std::string LowerAscii(std::string s)
{
    // Only A to Z change, so the bytes of multi-byte UTF-8 characters pass through untouched and
    // the result does not depend on the locale.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return s;
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

struct SwitchToken {
    bool isSwitch = false;
    std::string name;
    bool hasValue = false;
    std::string value;
};

// Splits one argument into switch name and inline value, or says it is positional.
SwitchToken ParseToken(const std::string& arg)
{
    SwitchToken t;
    size_t prefix = 0;
    char separatorA = '=';
    char separatorB = '=';
    if (arg.rfind("--", 0) == 0) {
        prefix = 2;
    } else if (arg.size() > 1 && arg[0] == '-') {
        prefix = 1;
    } else if (arg.size() > 1 && arg[0] == '/') {
        prefix = 1;
        // A slash switch splits at the first ':' or '=', as separatorB stays '=': "/out:a=b" gives
        // the name "out" and the value "a=b".
        separatorA = ':';
    } else {
        return t;
    }
    const size_t sep = arg.find_first_of(std::string{separatorA, separatorB}, prefix);
    const std::string name = arg.substr(prefix, sep == std::string::npos ? std::string::npos : sep - prefix);
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar) || name[0] == '-')
        return t;
    // A negative number such as "-5" is a positional argument.
    if (prefix == 1 && arg[0] == '-' && name[0] >= '0' && name[0] <= '9')
        return t;
    t.isSwitch = true;
    t.name = LowerAscii(name);
    if (sep != std::string::npos) {
        t.hasValue = true;
        t.value = arg.substr(sep + 1);
    }
    return t;
}

std::vector<std::string> ReadOwnCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> argv;
    size_t start = 0;
    // Each argument ends with a NUL, so an empty one shows as two NULs in a row and is kept. After
    // the last NUL start equals the size, which ends the loop without adding an extra argument.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        argv.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return argv;
}

} // namespace

bool CommandLine::Init(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    if (argc > 0 && argv) {
        for (int i = 0; i < argc; ++i)
            args.emplace_back(argv[i] ? argv[i] : "");
    } else {
        args = ReadOwnCommandLine();
    }
    ProcessCommandLine() = std::make_unique<CommandLine>(args);
    return true;
}

CommandLine* CommandLine::ForCurrentProcess()
{
    return ProcessCommandLine().get();
}

void CommandLine::Reset()
{
    ProcessCommandLine().reset();
}

CommandLine::CommandLine(const std::vector<std::string>& argv) : m_argv(argv)
{
    Parse();
}

void CommandLine::Parse()
{
    if (m_argv.empty())
        return;
    m_program = m_argv[0];
    bool switchesEnded = false;
    for (size_t i = 1; i < m_argv.size(); ++i) {
        const std::string& arg = m_argv[i];
        if (switchesEnded) {
            m_args.push_back(arg);
            continue;
        }
        if (arg == "--") {
            switchesEnded = true;
            continue;
        }
        SwitchToken t = ParseToken(arg);
        if (!t.isSwitch) {
            m_args.push_back(arg);
            continue;
        }
        // A switch without an inline value takes the next argument, unless that is "--" or a
        // switch itself: "--depth -5" stores "-5", since ParseToken calls a negative number
        // positional. "--name=" has an empty inline value and takes nothing.
        if (!t.hasValue && i + 1 < m_argv.size() && m_argv[i + 1] != "--" && !ParseToken(m_argv[i + 1]).isSwitch) {
            t.value = m_argv[++i];
        }
        // The last occurrence of a switch wins.
        m_switches[t.name] = t.value;
    }
}

bool CommandLine::HasSwitch(const std::string& name) const
{
    return m_switches.count(LowerAscii(name)) != 0;
}
bool CommandLine::HasSwitch(const std::wstring& name) const
{
    return HasSwitch(WideToUtf8(name));
}

CStringT CommandLine::GetSwitchValue(const std::string& name) const
{
    return CStringT(Utf8ToWide(GetSwitchValueNative(name)));
}
CStringT CommandLine::GetSwitchValue(const std::wstring& name) const
{
    return GetSwitchValue(WideToUtf8(name));
}

std::string CommandLine::GetSwitchValueNative(const std::string& name) const
{
    const auto it = m_switches.find(LowerAscii(name));
    return it == m_switches.end() ? std::string() : it->second;
}

} // namespace Bsx
