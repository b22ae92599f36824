// The directions of the system's own code, read from the source tree. Its libraries stand in one
// order, bottom first: core (the store and the controller), services, framework, event sink,
// pages, start-up (cmake/QbtLayers.cmake names each one's folders, and writes the table this
// reads); each folder holds one library's files, and a file includes headers of its own layer and
// the layers below it only. Among them: the framework (ui/framework), the services and core include
// no header of a page (ui/pages, ui/panel); start-up (core/startup/QBTStartup.cpp) is the one place
// that joins them all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(QBT_TEST_SOURCE_DIR).parent_path();

// The parts that may not reach a page, and the one file of them that may.
const std::vector<std::string> kGuardedFolders = {"ui/framework", "services", "core"};
const std::set<std::string> kAllowed = {"core/startup/QBTStartup.cpp"};

// Every layer and the layers its files may include: its own and those below it.
const std::vector<std::pair<std::string, std::set<std::string>>> kMayInclude = {
    {"core", {"core"}},
    {"services", {"core", "services"}},
    {"framework", {"core", "services", "framework"}},
    {"event_sink", {"core", "services", "framework", "event_sink"}},
    {"pages", {"core", "services", "framework", "event_sink", "pages"}},
    {"startup", {"core", "services", "framework", "event_sink", "pages", "startup"}},
};

// The layer of every file of the system's own code, as the build configured it ("layer path" a
// line, tree-relative).
std::map<std::string, std::string> ReadLayerTable()
{
    std::map<std::string, std::string> table;
    std::ifstream in(fs::path(QBT_TEST_BINARY_DIR).parent_path() / "qbt_layers.txt");
    std::string layer;
    std::string path;
    while (in >> layer >> path)
        table[path] = layer;
    return table;
}

bool MayInclude(const std::string& from, const std::string& to)
{
    const auto found = std::find_if(kMayInclude.begin(), kMayInclude.end(),
                                    [&from](const auto& entry) { return entry.first == from; });
    return found != kMayInclude.end() && found->second.count(to) != 0;
}

// The tree-relative path an include line names, or nothing when the line is no include. Paths in
// quotes that do not start from the tree's root are taken relative to the including file.
std::optional<std::string> IncludedPath(const std::string& line, const fs::path& includingFile)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::smatch match;
    if (!std::regex_search(line, match, include))
        return std::nullopt;
    const std::string named = match[1].str();
    const fs::path fromFile = (includingFile.parent_path() / named).lexically_normal();
    if (named.rfind("..", 0) == 0 || (named.find('/') == std::string::npos && fs::exists(kRoot / fromFile)))
        return fromFile.generic_string();
    return fs::path(named).lexically_normal().generic_string();
}

bool IsPageHeader(const std::string& path)
{
    return path.rfind("ui/pages/", 0) == 0 || path.rfind("ui/panel/", 0) == 0;
}

struct PageInclude {
    std::string file;
    int line;
    std::string header;
};

// Every include of a page's header in the source files below `folder` (tree-relative).
std::vector<PageInclude> PageIncludesBelow(const std::string& folder)
{
    std::vector<PageInclude> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kRoot / folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".inl"))
            continue;
        const fs::path relative = fs::relative(entry.path(), kRoot);
        std::ifstream in(entry.path());
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            const std::optional<std::string> header = IncludedPath(text, relative);
            if (header && IsPageHeader(*header))
                found.push_back({relative.generic_string(), number, *header});
        }
    }
    return found;
}

TEST(LayerDirections, IncludeLinesAreReadAsTreePaths)
{
    struct Case {
        const char* line;
        const char* file;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {R"(#include "ui/pages/home/Phone.h")", "core/QBTAppData.cpp", "ui/pages/home/Phone.h"},
        {"#include <ui/panel/ReserveMeeting.h>", "services/x/Y.cpp", "ui/panel/ReserveMeeting.h"},
        {R"(  #  include   "ui/pages/PageRegistry.h" // why)", "core/A.cpp", "ui/pages/PageRegistry.h"},
        {R"(#include "../pages/home/Phone.h")", "ui/framework/MainWindow.cpp", "ui/pages/home/Phone.h"},
        {R"(#include "../../ui/panel/ReserveMeeting.h")", "services/alerts/A.cpp", "ui/panel/ReserveMeeting.h"},
        // A header beside the including file, named without its folder.
        {R"(#include "PageController.h")", "ui/framework/MainWindow.cpp", "ui/framework/PageController.h"},
        {R"(// #include "ui/pages/home/Phone.h")", "core/A.cpp", std::nullopt},
        {"int include = 1;", "core/A.cpp", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncludedPath(c.line, c.file), c.expected) << c.line << " in " << c.file;
}

TEST(LayerDirections, FrameworkServicesAndCoreIncludeNoPage)
{
    ASSERT_TRUE(fs::is_directory(kRoot / "core")) << kRoot;
    bool startupSeen = false;
    for (const std::string& folder : kGuardedFolders) {
        for (const PageInclude& include : PageIncludesBelow(folder)) {
            if (kAllowed.count(include.file) != 0) {
                startupSeen = true;
                continue;
            }
            ADD_FAILURE()
                << include.file << ":" << include.line << " includes " << include.header
                << "; only start-up (core/startup/QBTStartup.cpp) may include a page: register the page through "
                   "its area's registration function, or move what the caller needs out of the page";
        }
    }
    // Start-up does include the pages' registry: without that finding, the scan itself read nothing.
    EXPECT_TRUE(startupSeen);
}

TEST(LayerDirections, EveryLayerMayIncludeItselfAndTheLayersBelowOnly)
{
    for (size_t from = 0; from < kMayInclude.size(); ++from) {
        for (size_t to = 0; to < kMayInclude.size(); ++to)
            EXPECT_EQ(MayInclude(kMayInclude[from].first, kMayInclude[to].first), to <= from)
                << kMayInclude[from].first << " -> " << kMayInclude[to].first;
    }
    EXPECT_FALSE(MayInclude("no such layer", "core"));
}

TEST(LayerDirections, EveryIncludeGoesDownTheOrder)
{
    const std::map<std::string, std::string> table = ReadLayerTable();
    std::set<std::string> layersSeen;
    for (const auto& [file, layer] : table) {
        layersSeen.insert(layer);
        ASSERT_TRUE(MayInclude(layer, layer)) << file << " is in an unknown layer " << layer;
        std::ifstream in(kRoot / file);
        ASSERT_TRUE(in) << file;
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            const std::optional<std::string> header = IncludedPath(text, file);
            if (!header)
                continue;
            const auto target = table.find(*header);
            if (target == table.end() || MayInclude(layer, target->second))
                continue;
            ADD_FAILURE() << file << ":" << number << " (" << layer << ") includes " << *header << " ("
                          << target->second << "), a layer above its own: reach it through the layer's hooks "
                          << "bound in start-up (core/ControllerServices.h), or move what the file needs down";
        }
    }
    // The table is the build's: every layer holds files, or the scan read nothing.
    EXPECT_EQ(layersSeen.size(), kMayInclude.size());
}

TEST(LayerDirections, EveryFolderHoldsOneLibrary)
{
    std::map<std::string, std::set<std::string>> layersByFolder;
    for (const auto& [file, layer] : ReadLayerTable())
        layersByFolder[fs::path(file).parent_path().generic_string()].insert(layer);
    ASSERT_FALSE(layersByFolder.empty());
    for (const auto& [folder, layers] : layersByFolder) {
        std::string names;
        for (const std::string& layer : layers)
            names += " " + layer;
        EXPECT_EQ(layers.size(), 1u) << folder << "/ holds files of" << names
                                     << ": give each library a folder of its own in cmake/QbtLayers.cmake";
    }
}

} // namespace
