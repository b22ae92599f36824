/*
 * Turns commands and answers into single text lines and back, reduces addresses to their site, and
 * checks the owner and mode of the guard's folder. The functions keep no state between calls.
 * FormatCommand and ParseCommand are two sides of one format and must change together: numbers
 * stand in a fixed order, and free text comes last so that it may hold spaces. SiteOf decides
 * which addresses can be opened; IsOpenableUrl merely asks whether it gave a result.
 */
#include "browser/BrcHelperProtocol.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string_view>

namespace brc {

namespace {

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

bool IsControl(char c)
{
    // Without the cast, the bytes of UTF-8 letters would be negative where char is signed, and
    // count as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// The rest of the line after the first `words` words and their spaces.
std::string RestAfter(const std::string& line, int words)
{
    size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = line.find(' ', at);
        if (at == std::string::npos)
            return {};
        ++at;
    }
    return line.substr(at);
}

// Why a folder or file of the guard, by lstat, cannot be trusted; empty when it can.
std::string OwnerOrModeProblem(const struct stat& info, unsigned int user)
{
    // Root is accepted beside the given user.
    if (info.st_uid != user && info.st_uid != 0)
        return "belongs to another user";
    // 022 is the write right of group and others: 0755 passes, 0775 leaves 020 and is refused.
    if ((info.st_mode & 022) != 0)
        return "is writable by others";
    return {};
}

} // namespace

// Looks at every entry of the folder, not just kGuardModule, and stops at the first problem. The
// result names the path concerned, or is empty when all is in order.
std::string GuardFolderProblem(const std::string& folder, unsigned int user)
{
    struct stat info {};
    // lstat does not follow links, so a link to a folder is reported as no folder.
    if (lstat(folder.c_str(), &info) != 0)
        return folder + " is missing";
    if (!S_ISDIR(info.st_mode))
        return folder + " is no folder";
    if (std::string problem = OwnerOrModeProblem(info, user); !problem.empty())
        return folder + " " + problem;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return folder + " cannot be read";
    std::string problem;
    bool guard = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat module {};
        if (lstat(path.c_str(), &module) != 0 || !S_ISREG(module.st_mode))
            problem = path + " is no regular file";
        else
            problem = OwnerOrModeProblem(module, user);
        if (!problem.empty()) {
            // The message about a regular file already begins with the path; those of
            // OwnerOrModeProblem do not and get it here.
            if (problem.rfind(path, 0) != 0)
                problem = path + " " + problem;
            break;
        }
        guard = guard || name == kGuardModule;
    }
    closedir(dir);
    if (problem.empty() && !guard)
        problem = folder + " holds no " + kGuardModule;
    return problem;
}

std::string SiteOf(const std::string& url)
{
    size_t hostStart = 0;
    std::string site;
    std::string port;
    if (StartsWithNoCase(url, "https://")) {
        hostStart = 8;
        site = "https://";
        port = "443";
    } else if (StartsWithNoCase(url, "http://")) {
        hostStart = 7;
        site = "http://";
        port = "80";
    } else {
        return {};
    }
    // Control characters never belong (and the address travels on one line).
    if (std::any_of(url.begin(), url.end(), IsControl))
        return {};
    // The authority runs to the path, query or fragment; its user part (up to the last "@") and
    // port are no host, so "https://?q" and "https://h@/x" are refused.
    const size_t authorityEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    std::string_view host(url.data() + hostStart, authorityEnd - hostStart);
    if (const size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    const size_t portMark = host.rfind(':');
    const size_t bracketEnd = host.rfind(']');
    // A colon marks a port only after the closing bracket: in "[::1]" the last colon belongs to
    // the address, in "[::1]:8080" it does not.
    if (portMark != std::string_view::npos && (bracketEnd == std::string_view::npos || portMark > bracketEnd)) {
        std::string_view given = host.substr(portMark + 1);
        if (!std::all_of(given.begin(), given.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        // "0080" becomes "80", the same site as the default of http; a lone "0" stays.
        while (given.size() > 1 && given.front() == '0')
            given.remove_prefix(1);
        if (!given.empty())
            port = std::string(given);
        host = host.substr(0, portMark);
    }
    std::string_view bare = host;
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2); // an IPv6 literal
    // Tested without the outer brackets, so a pair around the whole host is allowed and a bracket
    // elsewhere is refused.
    if (bare.empty() || bare.find_first_of(" \\<>\"{}|^`[]@") != std::string_view::npos)
        return {};
    for (const char c : host)
        site.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return site + ":" + port;
}

bool IsOpenableUrl(const std::string& url)
{
    return !SiteOf(url).empty();
}

// Control characters are dropped, not replaced: a newline inside an address would otherwise end
// the command early and start another.
std::string OneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (!IsControl(c))
            line += c;
    }
    return line;
}

std::string FormatCommand(const Command& command)
{
    std::ostringstream out;
    // This order is the one ParseCommand reads. A create with parent 7 at 0, 0, size 800 by 600
    // and zoom 100 gives "create 7 0 0 800 600 100".
    const auto geometry = [&] {
        out << command.x << ' ' << command.y << ' ' << command.width << ' ' << command.height << ' '
            << command.zoomPercent;
    };
    switch (command.kind) {
    case Command::Create:
        out << "create " << command.parent << ' ';
        geometry();
        break;
    case Command::Place:
        out << "place ";
        geometry();
        break;
    case Command::Show:
        out << "show";
        break;
    case Command::Hide:
        out << "hide";
        break;
    case Command::Navigate:
        out << "navigate " << OneLine(command.url);
        break;
    case Command::Ping:
        out << "ping " << OneLine(command.url);
        break;
    case Command::Close:
        out << "close";
        break;
    }
    return out.str();
}

// False for a blank line, an unknown word or missing numbers, as in "place 0 0 800". The command
// may then be partly filled, so use it only after true.
bool ParseCommand(const std::string& line, Command& command)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word))
        return false;
    command = Command{};
    const auto geometry = [&] {
        return static_cast<bool>(in >> command.x >> command.y >> command.width >> command.height >>
                                 command.zoomPercent);
    };
    if (word == "create") {
        command.kind = Command::Create;
        return static_cast<bool>(in >> command.parent) && geometry();
    }
    if (word == "place") {
        command.kind = Command::Place;
        return geometry();
    }
    if (word == "show" || word == "hide" || word == "close") {
        command.kind = word == "show" ? Command::Show : word == "hide" ? Command::Hide : Command::Close;
        return true;
    }
    if (word == "navigate" || word == "ping") {
        command.kind = word == "navigate" ? Command::Navigate : Command::Ping;
        // Taken from the line and not the stream, which would stop at the first space. Without any
        // text the url is empty and the result still true.
        command.url = RestAfter(line, 1);
        return true;
    }
    return false;
}

// As in ParseCommand, the answer counts only when the result is true; Run skips the line
// otherwise.
bool ParseAnswer(const std::string& line, Answer& answer)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word))
        return false;
    answer = Answer{};
    if (word == kAnswerReady) {
        answer.kind = Answer::Ready;
        return true;
    }
    if (word == kAnswerLoaded || word == kAnswerPong || word == kAnswerRefused) {
        answer.kind = word == kAnswerLoaded ? Answer::Loaded : word == kAnswerPong ? Answer::Pong : Answer::Refused;
        answer.text = RestAfter(line, 1);
        return true;
    }
    if (word == kAnswerError) {
        answer.kind = Answer::Error;
        if (!(in >> answer.error >> answer.nativeCode))
            return false;
        // Three words come before the text: the kind and the two numbers.
        answer.text = RestAfter(line, 3);
        return true;
    }
    return false;
}

} // namespace brc
