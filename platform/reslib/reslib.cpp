/*
 * Turns the library's free functions into calls on the one ResourceModule instance and holds no
 * state of its own. A folder search registers a folder and gives its id back as an opaque handle;
 * ReslibStartup makes that module the current one, and the loads then work from its root. Strings,
 * layouts and menus come as text through the module, while images and sounds are first resolved to
 * a path and then read as bytes. Names cross between wide strings and UTF-8 paths here. Failures
 * show as empty, zero or false results.
 */
#include "reslib/reslib.h"

#include "bsx/Logging.h"
#include "reslib/ResourceModule.h"
#include "reslib/UnknownStrings.h"

#include <unistd.h>

#include <pugixml.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;
using reslib::ResourceModule;

namespace {

constexpr const char* kResourcesEnv = "QBT_RESOURCES_DIR";

// Follows the /proc/self/exe link, so the result depends neither on the working directory nor on
// how the program was called; empty when the link cannot be read.
fs::path ExecutableFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path();
}

bool IsFolder(const fs::path& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The pointer only carries the registry number, so id 0 is the same as the null handle that means
// "no module".
ResModule ToHandle(uintptr_t id)
{
    return reinterpret_cast<ResModule>(id);
}

uintptr_t FromHandle(ResModule module)
{
    return reinterpret_cast<uintptr_t>(module);
}

fs::path ToPath(const std::wstring& text)
{
    return fs::path(Bsx::WideToUtf8(text));
}

std::wstring ToWide(const fs::path& path)
{
    return Bsx::Utf8ToWide(path.string());
}

// Builds <root>/<folder>/<id><extension> without looking at the disk. The early return matters:
// with no module started, the join would give a relative path such as sounds/12.wav, looked up in
// the working directory.
fs::path ResourceFile(const char* folder, unsigned int id, const char* extension)
{
    const fs::path root = ResourceModule::Instance().Root();
    if (root.empty())
        return {};
    return root / folder / (std::to_string(id) + extension);
}

} // namespace

ResModule LoadResourceModuleFromFolder(const std::wstring& folder)
{
    const fs::path path = ToPath(folder);
    if (!IsFolder(path)) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] resource folder not found: " << path.string();
        return nullptr;
    }
    // Resolves ".." and links, so bin/../resources is registered as the real folder. If that
    // fails, the path as given is still usable.
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ToHandle(ResourceModule::Instance().Register(ec ? path : canonical));
}

ResModule LoadResourceModule()
{
    // A variable that is set but empty counts as unset and the normal search goes on.
    if (const char* overridden = std::getenv(kResourcesEnv); overridden && *overridden)
        return LoadResourceModuleFromFolder(Bsx::Utf8ToWide(overridden));
    const fs::path exeFolder = ExecutableFolder();
    const fs::path candidates[] = {
        exeFolder / "resources",
        exeFolder / ".." / "resources",
        exeFolder / ".." / "share" / "qbt_controller" / "resources",
    };
    for (const fs::path& candidate : candidates) {
        // An empty exeFolder would turn the candidates into paths relative to the working
        // directory, so none is tried then.
        if (!exeFolder.empty() && IsFolder(candidate))
            return LoadResourceModuleFromFolder(ToWide(candidate));
    }
    QBT_LOG(logging::LOG_ERROR) << "[reslib] no resource folder beside " << exeFolder.string();
    return nullptr;
}

void FreeResourceModule(ResModule module)
{
    if (module)
        ResourceModule::Instance().Unregister(FromHandle(module));
}

std::wstring GetResourceModuleFolder(ResModule module)
{
    if (!module)
        return {};
    const auto folder = ResourceModule::Instance().FolderOf(FromHandle(module));
    return folder ? ToWide(*folder) : std::wstring();
}

bool ReslibStartup(ResModule module, unsigned int /*flags*/)
{
    if (!module) {
        // Stops the module from an earlier start, so its resources do not stay in use after a
        // failed one.
        ResourceModule::Instance().Stop();
        QBT_LOG(logging::LOG_ERROR) << "[reslib] ReslibStartup without a resource module";
        return false;
    }
    return ResourceModule::Instance().Start(FromHandle(module));
}

void ReslibShutdown()
{
    ResourceModule::Instance().Stop();
}

bool LoadResXml(unsigned int tableId)
{
    return ResourceModule::Instance().SelectTable(tableId);
}

unsigned int GetSelectedStringTable()
{
    return ResourceModule::Instance().SelectedTable();
}

int LoadStringFromRes(unsigned int id, wchar_t* buffer, int bufferLength)
{
    std::wstring text;
    const bool found = ResourceModule::Instance().LookupString(id, text);
    if (!buffer || bufferLength <= 0)
        return found ? static_cast<int>(text.size()) : 0;
    // Cleared before the result is checked, so an unknown id leaves an empty text and not the
    // buffer's old content.
    buffer[0] = L'\0';
    if (!found)
        return 0;
    // bufferLength is at least 1 here, so the subtraction cannot wrap. "English" into a buffer of
    // 5 copies "Engl" and returns 4; a buffer of 1 gets just the terminator.
    const size_t count = std::min(text.size(), static_cast<size_t>(bufferLength - 1));
    std::wmemcpy(buffer, text.data(), count);
    buffer[count] = L'\0';
    return static_cast<int>(count);
}

std::vector<unsigned int> TakeUnknownStringIds()
{
    return ResourceModule::Instance().TakeUnknownStringIds();
}

Bsx::CStringT LoadStringFromRes(unsigned int id)
{
    // Length first, then the text into a zero-filled buffer one longer.
    const int length = LoadStringFromRes(id, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied = LoadStringFromRes(id, buffer.data(), length + 1);
    // Cuts off the spare terminator: 7 characters use a buffer of 8 and end at size 7. The two
    // calls lock separately, so the second may find less, even nothing, if the module was stopped
    // in between.
    buffer.resize(static_cast<size_t>(std::max(copied, 0)));
    return Bsx::CStringT(std::move(buffer));
}

std::string LoadLayoutXml(unsigned int layoutId)
{
    // With no module started the result is empty without an error line; only a layout the started
    // module lacks is logged.
    if (ResourceModule::Instance().Root().empty())
        return {};
    std::string text = ResourceModule::Instance().ResourceText("layouts", layoutId);
    if (text.empty()) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] layout " << layoutId << " missing";
    }
    return text;
}

std::string LoadMenuXml(unsigned int id)
{
    if (ResourceModule::Instance().Root().empty())
        return {};
    std::string text = ResourceModule::Instance().ResourceText("menus", id);
    if (text.empty()) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] menu " << id << " missing";
    }
    return text;
}

bool LoadMenuItems(unsigned int id, std::vector<ResMenuItem>& items)
{
    // Cleared first, so a false return never leaves the caller with an earlier menu's items.
    items.clear();
    const std::string text = LoadMenuXml(id);
    if (text.empty())
        return false;
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] menu " << id << " is not readable";
        return false;
    }
    const pugi::xml_node menu = document.child("Menu");
    if (!menu) {
        QBT_LOG(logging::LOG_ERROR) << "[reslib] menu " << id << " has no Menu element";
        return false;
    }
    for (const pugi::xml_node item : menu.children("MenuItem")) {
        const std::string idText = item.attribute("id").as_string();
        char* end = nullptr;
        const unsigned long command = std::strtoul(idText.c_str(), &end, 10);
        // The whole text must be a decimal number up to 65535: "1033" passes, "12a" stops at the
        // "a", and "70000" is too large. Empty text needs its own test, because strtoul ends at
        // the terminator there as well.
        if (idText.empty() || !end || *end != '\0' || command > 0xFFFF) {
            QBT_LOG(logging::LOG_ERROR) << "[reslib] menu " << id << ": an item without a command id";
            continue;
        }
        items.push_back(
            ResMenuItem{static_cast<unsigned int>(command), Bsx::Utf8ToWide(item.attribute("text").as_string())});
    }
    // A Menu element with no usable items still counts as success, with an empty list.
    return true;
}

std::vector<uint8_t> LoadResourceBytes(const std::wstring& name, const std::wstring& type)
{
    const fs::path file = ResourceModule::Instance().FindImage(name, type);
    if (file.empty())
        return {};
    return reslib::ReadFileBytes(file);
}

std::vector<uint8_t> LoadSoundBytes(unsigned int id)
{
    const fs::path file = ResourceFile("sounds", id, ".wav");
    if (file.empty())
        return {};
    return reslib::ReadFileBytes(file);
}

std::wstring GetResourcePath()
{
    return ToWide(ResourceModule::Instance().Root());
}

std::wstring GetResourcePath(const std::wstring& relative)
{
    const fs::path root = ResourceModule::Instance().Root();
    // Without this, the relative path alone would come back and point into the working directory.
    if (root.empty())
        return {};
    return ToWide(root / ToPath(relative));
}

std::wstring GetImagePath(const std::wstring& name, const std::wstring& type)
{
    return ToWide(ResourceModule::Instance().FindImage(name, type));
}

std::wstring GetSoundPath(unsigned int id)
{
    const fs::path file = ResourceFile("sounds", id, ".wav");
    std::error_code ec;
    // ResourceFile only builds a name, so the file is checked here to keep the promise of an empty
    // result when it is missing.
    if (file.empty() || !fs::is_regular_file(file, ec))
        return {};
    return ToWide(file);
}
