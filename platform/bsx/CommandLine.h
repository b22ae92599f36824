#pragma once

// The process's command line: switches and positional arguments.
//
// Switch forms accepted: "--name=value", "--name value", "-name value", "-name=value",
// "/name:value" and "/name value"; a switch without a value is present with an empty value.
// Names are compared without regard to ASCII case; values are kept verbatim. "--" ends the
// switches. A "/" argument is a switch only when its name is made of letters, digits, "_", "-"
// and ".", so absolute paths stay positional arguments.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bsx/BsxString.h"

namespace Bsx {

class CommandLine {
public:
    // Parses the arguments for the whole process (argv[0] is the program). With argc 0 or no
    // argv the process's own command line is read from /proc/self/cmdline. Thread-unsafe: call
    // once at start-up, before other threads exist.
    static bool Init(int argc, const char* const* argv);
    // The parsed command line of the process; null before Init.
    [[nodiscard]] static CommandLine* ForCurrentProcess();
    // Forgets the process's command line (tests).
    static void Reset();

    CommandLine() = default;
    explicit CommandLine(const std::vector<std::string>& argv);

    [[nodiscard]] bool HasSwitch(const std::string& name) const;
    [[nodiscard]] bool HasSwitch(const std::wstring& name) const;
    // The value, empty when the switch is missing or has none.
    [[nodiscard]] CStringT GetSwitchValue(const std::string& name) const;
    [[nodiscard]] CStringT GetSwitchValue(const std::wstring& name) const;
    // The value as the UTF-8 bytes it was given in.
    [[nodiscard]] std::string GetSwitchValueNative(const std::string& name) const;
    [[nodiscard]] const std::vector<std::string>& GetArgs() const noexcept { return m_args; }
    [[nodiscard]] const std::string& GetProgram() const noexcept { return m_program; }
    [[nodiscard]] const std::vector<std::string>& GetArgv() const noexcept { return m_argv; }

private:
    void Parse();

    std::vector<std::string> m_argv;
    std::string m_program;
    std::map<std::string, std::string> m_switches; // lower-case name -> value
    std::vector<std::string> m_args;
};

} // namespace Bsx
