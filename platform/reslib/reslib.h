#pragma once

// The resource loader: string tables, layouts, menus, images and sounds of the resource module.
//
// The resource module is a folder ("resources") found beside the program:
//   <exe dir>/resources                               (build tree; CMake links it there)
//   <exe dir>/../resources                            (test programs in build/tests)
//   <exe dir>/../share/qbt_controller/resources       (installed)
// The environment variable QBT_RESOURCES_DIR overrides both (tests point it anywhere).
//
// Layout of the folder:
//   strings/<tableId>.xml   one string table per UI language, <string id="1000">text</string>
//   layouts/<id>.xml        window layouts by id
//   menus/<id>.xml          menus by id
//   images/**               images by file name, case-insensitive; a first-level folder named
//                           after a resource type ("REVIRADAVAZ", "QMIMGRES") is searched first
//                           for that type, then every other folder (the type is a hint only)
//   sounds/<id>.wav         sounds by id
//   fonts/                  the fonts the UI measures text with and our fontconfig file
//
// Every function is safe to call before ReslibStartup or after a missing module: loads give empty.
// All functions may be called from any thread.

#include "bsx/BsxString.h"

#include <cstdint>
#include <string>
#include <vector>

// Opaque handle of a loaded resource module; zero (nullptr) when none was found. A handle is a
// registry id, never dereferenced, so a stale one is harmless.
using ResModule = struct ResModule__*;

// The string table every other table falls back to for ids it lacks (English).
constexpr unsigned int kReslibFallbackStringTable = 507;
constexpr unsigned int kReslibFirstStringTable = 507;
constexpr unsigned int kReslibLastStringTable = 515;

// Finds the resource folder (see above) and returns its handle, or a zero handle when missing.
// A QBT_RESOURCES_DIR naming a missing folder gives a zero handle (no other folder is tried).
[[nodiscard]] ResModule LoadResourceModule();
// Same, for an explicit folder (tools and tests); zero when the folder does not exist.
[[nodiscard]] ResModule LoadResourceModuleFromFolder(const std::wstring& folder);
// Releases a handle from LoadResourceModule. The started module stays usable until ReslibShutdown.
void FreeResourceModule(ResModule module);
// The folder of a module handle; empty for a zero or unknown handle.
[[nodiscard]] std::wstring GetResourceModuleFolder(ResModule module);

// Starts the loader on a module (flags: reserved, 0). A zero handle starts it with no resources:
// returns false and every load gives empty.
bool ReslibStartup(ResModule module, unsigned int flags = 0);
// Forgets the module and the selected string table.
void ReslibShutdown();

// Selects the string table of the UI language (507..515) and reads it once; false when the id is
// out of range or its file is missing or unreadable (ids then come from the English table only).
bool LoadResXml(unsigned int tableId);
// The table selected last, 0 when none.
[[nodiscard]] unsigned int GetSelectedStringTable();

// Low-level form: with a null buffer (or length 0) returns the text's length in characters;
// otherwise copies at most bufferLength - 1 characters plus a terminating zero and returns the
// number copied. Unknown id: 0 (and an empty buffer).
int LoadStringFromRes(unsigned int id, wchar_t* buffer, int bufferLength);
// The localised text of a string id; empty when the id is unknown in the selected table and in
// the English one.
[[nodiscard]] Bsx::CStringT LoadStringFromRes(unsigned int id);

// Layout and menu XML text (UTF-8) by id; empty when missing.
[[nodiscard]] std::string LoadLayoutXml(unsigned int layoutId);
[[nodiscard]] std::string LoadMenuXml(unsigned int id);

// One command of a menu: <Menu><MenuItem id="1033" text="English"/>...</Menu>.
struct ResMenuItem {
    unsigned int id = 0;
    std::wstring text;
};
// The commands of menu `id` in their order; false when the menu is missing or is no menu. Items
// without a numeric id are skipped with a log line.
[[nodiscard]] bool LoadMenuItems(unsigned int id, std::vector<ResMenuItem>& items);

// An image's bytes by name, case-insensitive ("Logo.PNG" finds "images/QMIMGRES/logo.png").
// The name may hold a relative path ("icons/mic.svg"). Empty when missing.
[[nodiscard]] std::vector<uint8_t> LoadResourceBytes(const std::wstring& name, const std::wstring& type);

// A sound's bytes (WAV) by id; empty when missing.
[[nodiscard]] std::vector<uint8_t> LoadSoundBytes(unsigned int id);

// The started module's folder (empty when none); with a relative path, that path inside it
// (whether or not it exists).
[[nodiscard]] std::wstring GetResourcePath();
[[nodiscard]] std::wstring GetResourcePath(const std::wstring& relative);
// Full path of an image found like LoadResourceBytes, or of sounds/<id>.wav; empty when missing.
[[nodiscard]] std::wstring GetImagePath(const std::wstring& name, const std::wstring& type);
[[nodiscard]] std::wstring GetSoundPath(unsigned int id);
