/*
 * Turns a walk's actions into lines of text and back, so that a recorded walk can be replayed.
 * ActionRecorder writes a header with the start values, then one FormatAction line per action;
 * ReadActionList takes the header words itself and hands every other line to ParseAction. The
 * words and the order of fields must therefore stay the same on both the writing and the reading
 * side, or older lists no longer replay.
 */
#include "explorer/Replay.h"

#include <fstream>
#include <sstream>

#include "bsx/BsxString.h"

namespace {

const char* KindName(ExplorerAction::Kind kind)
{
    switch (kind) {
    case ExplorerAction::Kind::Tap:
        return "tap";
    case ExplorerAction::Kind::Drag:
        return "drag";
    case ExplorerAction::Kind::Type:
        return "type";
    case ExplorerAction::Kind::Key:
        return "key";
    case ExplorerAction::Kind::Wait:
        return "wait";
    case ExplorerAction::Kind::Restart:
        return "restart";
    case ExplorerAction::Kind::Room:
        return "room";
    case ExplorerAction::Kind::Reader:
        return "reader";
    case ExplorerAction::Kind::Road:
        return "road";
    case ExplorerAction::Kind::Menu:
        return "menu";
    }
    // Reached only by a value outside the enum's named kinds.
    return "wait";
}

// The rest of a line after `in`'s position, without the one space before it.
std::string RestOf(std::istringstream& in)
{
    std::string rest;
    std::getline(in, rest);
    // Only the separator goes, so typed text keeps its own leading spaces: "type", the separator
    // and "  a" give back "  a".
    if (!rest.empty() && rest.front() == ' ')
        rest.erase(0, 1);
    return rest;
}

} // namespace

std::string FormatAction(const ExplorerAction& a)
{
    std::ostringstream out;
    out << KindName(a.kind);
    switch (a.kind) {
    case ExplorerAction::Kind::Tap:
        out << ' ' << a.x << ' ' << a.y << ' ' << a.note;
        break;
    case ExplorerAction::Kind::Drag:
        out << ' ' << a.x << ' ' << a.y << ' ' << a.toX << ' ' << a.toY << ' ' << a.count << ' ' << a.ms;
        if (!a.note.empty())
            out << ' ' << a.note;
        break;
    case ExplorerAction::Kind::Type:
        // The text runs to the end of the line, so it must hold no line break.
        out << ' ' << Bsx::WideToUtf8(a.text);
        break;
    case ExplorerAction::Kind::Key:
        out << ' ' << a.count;
        if (!a.note.empty())
            out << ' ' << a.note;
        break;
    case ExplorerAction::Kind::Reader:
        out << ' ' << a.count;
        break;
    case ExplorerAction::Kind::Wait:
        out << ' ' << a.ms;
        break;
    case ExplorerAction::Kind::Restart:
        break;
    case ExplorerAction::Kind::Room:
    case ExplorerAction::Kind::Road:
        // The note stands before the count and is read back with >>, so here it must be one word
        // and not empty: note "x" with count 2 gives "room x 2".
        out << ' ' << a.note << ' ' << a.count;
        break;
    case ExplorerAction::Kind::Menu:
        out << ' ' << a.count;
        if (!a.note.empty())
            out << ' ' << a.note;
        break;
    }
    return out.str();
}

// Returns false for a blank line, an unknown word or a missing number; a may then be partly filled
// and should not be used.
bool ParseAction(const std::string& line, ExplorerAction& a)
{
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind))
        return false;
    // Fields the line does not give fall back to their defaults instead of keeping those of an
    // earlier action.
    a = ExplorerAction{};
    if (kind == "tap") {
        a.kind = ExplorerAction::Kind::Tap;
        if (!(in >> a.x >> a.y))
            return false;
        a.note = RestOf(in);
        return true;
    }
    if (kind == "drag") {
        a.kind = ExplorerAction::Kind::Drag;
        if (!(in >> a.x >> a.y >> a.toX >> a.toY >> a.count >> a.ms) || a.count <= 0)
            return false;
        a.note = RestOf(in);
        return true;
    }
    if (kind == "menu") {
        a.kind = ExplorerAction::Kind::Menu;
        if (!(in >> a.count) || a.count < 0)
            return false;
        a.note = RestOf(in);
        return true;
    }
    if (kind == "type") {
        a.kind = ExplorerAction::Kind::Type;
        a.text = Bsx::Utf8ToWide(RestOf(in));
        return true;
    }
    if (kind == "key") {
        a.kind = ExplorerAction::Kind::Key;
        if (!(in >> a.count))
            return false;
        // "shift": the key with Shift held.
        a.note = RestOf(in);
        // "key 9 shift" gives count 9 with the note "shift"; any other word after the number
        // refuses the line.
        return a.note.empty() || a.note == "shift";
    }
    if (kind == "wait") {
        a.kind = ExplorerAction::Kind::Wait;
        return static_cast<bool>(in >> a.ms);
    }
    if (kind == "restart") {
        a.kind = ExplorerAction::Kind::Restart;
        return true;
    }
    if (kind == "reader") {
        a.kind = ExplorerAction::Kind::Reader;
        return static_cast<bool>(in >> a.count);
    }
    if (kind == "room" || kind == "road") {
        a.kind = kind == "room" ? ExplorerAction::Kind::Room : ExplorerAction::Kind::Road;
        return static_cast<bool>(in >> a.note >> a.count);
    }
    return false;
}

ActionRecorder::~ActionRecorder()
{
    if (m_file)
        std::fclose(m_file);
}

bool ActionRecorder::Open(const std::string& path, const ExplorerStart& start)
{
    m_path = path;
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file)
        return false;
    std::fprintf(m_file, "# qbt_explorer action list: replay with qbt_explorer --replay %s\n", path.c_str());
    // The scenario is read back as the rest of its line, so its name may hold spaces.
    std::fprintf(m_file, "seed %llu\nlanguage %u\nwall %lld\nscenario %s\n",
                 static_cast<unsigned long long>(start.seed), start.language, static_cast<long long>(start.wallTimeMs),
                 start.scenario.c_str());
    if (start.keys)
        std::fprintf(m_file, "keys\n");
    std::fflush(m_file);
    return true;
}

void ActionRecorder::Add(const ExplorerAction& action)
{
    // Kept in memory even when no file is open.
    m_actions.push_back(action);
    if (!m_file)
        return;
    std::fprintf(m_file, "%s\n", FormatAction(action).c_str());
    // Flushed after each action, so the list is complete up to the last one added even if the
    // program then crashes.
    std::fflush(m_file);
}

// Returns false only when the file cannot be opened. Actions are appended to those already in the
// vector, and start values the file does not give stay as the caller set them.
bool ReadActionList(const std::string& path, ExplorerStart& start, std::vector<ExplorerAction>& actions)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "seed") {
            words >> start.seed;
        } else if (key == "language") {
            words >> start.language;
        } else if (key == "wall") {
            words >> start.wallTimeMs;
        } else if (key == "scenario") {
            start.scenario = RestOf(words);
        } else if (key == "keys") {
            // Whole words are compared, so "keys" is this header line while "key 9" goes on to
            // ParseAction.
            start.keys = true;
        } else if (ExplorerAction action; ParseAction(line, action)) {
            // ParseAction gets the whole line, as the first word was already taken from the
            // stream. A line it refuses is passed over and reading goes on.
            actions.push_back(action);
        }
    }
    return true;
}
