#include "phonenumber/PhoneNumberFormatter.h"

#include "bsx/Logging.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

// The numbering plans live in a module (module/NumberingPlanModule.cpp) loaded at the first
// formatting call, so a start of the program maps neither it nor the libraries it needs. The
// table handed out is never null: its functions load the module and forward to it, and without
// the module they format nothing (the page then shows numbers as typed).

namespace phonenumber {
namespace {

constexpr const char* kModuleFile = "qbt_numbering_plan.so";
// Names a module file elsewhere (an installation that keeps it apart).
constexpr const char* kModuleEnv = "QBT_NUMBERING_PLAN_MODULE";

using ModuleEntry = const FormatterModule* (*)();
using ForgetEntry = void (*)();

struct Loaded {
    const FormatterModule* module{nullptr};
    ForgetEntry forget{nullptr};
};

std::string ProgramFolder()
{
    std::vector<char> path(4096);
    const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (size <= 0)
        return {};
    std::string text(path.data(), static_cast<size_t>(size));
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// Beside the program, one folder up (a program in a subfolder of the build), or in the
// program's own library folder of an installation.
std::vector<std::string> Candidates()
{
    std::vector<std::string> out;
    if (const char* named = std::getenv(kModuleEnv); named != nullptr && *named != '\0')
        out.emplace_back(named);
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        out.push_back(folder + "/" + kModuleFile);
        out.push_back(folder + "/../" + kModuleFile);
        out.push_back(folder + "/../lib/qbt_controller/" + kModuleFile);
    }
    return out;
}

Loaded LoadModule()
{
    Loaded loaded;
    std::string reasons;
    for (const std::string& path : Candidates()) {
        if (::access(path.c_str(), R_OK) != 0)
            continue;
        // Kept until the process ends: the library's plans are process-wide state.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = ::dlerror();
            reasons += std::string(" ") + (why ? why : path.c_str());
            continue;
        }
        const auto entry = reinterpret_cast<ModuleEntry>(::dlsym(library, "qbt_numbering_plan_module"));
        const auto forget = reinterpret_cast<ForgetEntry>(::dlsym(library, "qbt_numbering_plan_forget"));
        const FormatterModule* module = entry != nullptr ? entry() : nullptr;
        if (module == nullptr || forget == nullptr || module->ResetFormatter == nullptr ||
            module->FormatAsYouType == nullptr || module->ResetInputDigit == nullptr ||
            module->FormatNationalNumber == nullptr) {
            reasons += " " + path + " is not the numbering-plan module";
            continue;
        }
        loaded.module = module;
        loaded.forget = forget;
        return loaded;
    }
    QBT_LOG(logging::LOG_ERROR) << "[WinQBT]phonenumber: no numbering-plan module (" << kModuleFile
                                << "), numbers are shown as typed." << reasons;
    return loaded;
}

std::once_flag g_loadOnce;
Loaded g_loaded;

const FormatterModule* Module()
{
    std::call_once(g_loadOnce, [] { g_loaded = LoadModule(); });
    return g_loaded.module;
}

// A refusal the module cannot log itself: a text longer than the caller's buffer, or a number
// that does not parse.
bool Refused(const char* function)
{
    QBT_LOG(3) << "[WinQBT]phonenumber: " << function << " gave no text (longer than the buffer, or unparsable) ";
    return false;
}

bool ResetFormatter(const char* regionId, const char* callingCode)
{
    const FormatterModule* module = Module();
    return module != nullptr && module->ResetFormatter(regionId, callingCode);
}

bool FormatAsYouType(char c, char** buffer, int* length)
{
    const FormatterModule* module = Module();
    if (module == nullptr)
        return false;
    return module->FormatAsYouType(c, buffer, length) || Refused("FormatAsYouType");
}

bool ResetInputDigit(const char* number, char** buffer, int* length)
{
    const FormatterModule* module = Module();
    if (module == nullptr)
        return false;
    return module->ResetInputDigit(number, buffer, length) || Refused("ResetInputDigit");
}

bool FormatNationalNumber(const char* number, char** buffer, int* length)
{
    const FormatterModule* module = Module();
    if (module == nullptr)
        return false;
    return module->FormatNationalNumber(number, buffer, length) || Refused("FormatNationalNumber");
}

const FormatterModule kForwarding{&ResetFormatter, &FormatAsYouType, &ResetInputDigit, &FormatNationalNumber};

} // namespace

const FormatterModule* LoadFormatterModule()
{
    return &kForwarding;
}

void FreeFormatterModule(const FormatterModule* module)
{
    // A module never loaded has no state to forget, and is not loaded for it.
    if (module != &kForwarding || g_loaded.forget == nullptr)
        return;
    g_loaded.forget();
}

} // namespace phonenumber
