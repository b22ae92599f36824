# Shared compile settings and the helper every platform layer uses.

add_library(qbt_warnings INTERFACE)
target_compile_options(qbt_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  -Werror=return-type -Werror=uninitialized -Werror=maybe-uninitialized
  -Werror=delete-non-virtual-dtor -Werror=format-security -Werror=init-self
  -Werror=implicit-fallthrough -Werror=dangling-pointer -Werror=overloaded-virtual
  -Werror=reorder -Werror=non-virtual-dtor -Werror=mismatched-new-delete)
option(QBT_WERROR "Treat every compiler warning as an error (scripts/test.sh sets it)" OFF)
if(QBT_WERROR)
  target_compile_options(qbt_warnings INTERFACE -Werror)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a unity batch each source is an included file, so GCC takes a class of one file that uses
  # another type of that file's anonymous namespace (a test's fixture, say) as a header's class.
  target_compile_options(qbt_warnings INTERFACE -Wno-subobject-linkage)
endif()

if(QBT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Code that talks to the leak checker asks this rather than __SANITIZE_ADDRESS__, which clang 14
  # does not define.
  add_compile_definitions(QBT_SANITIZE_ADDRESS=1)
endif()

# The programs export no symbols of their own (no -rdynamic): each start would otherwise map and
# search a dynamic symbol table of some 800 KB before main. Crash reports name each frame of ours
# by the program and an offset ("qbt_controller(+0x2a1b3c)"), which addr2line resolves against the
# build's debug information.

# A program depends only on the shared libraries it calls: one the window layer loads itself when
# needed (SDL) is not mapped at every start.
add_link_options(LINKER:--as-needed)

# mold links the test programs (each carries the whole app library) in a fraction of ld's time.
option(QBT_USE_MOLD "Link with mold when it is installed" ON)
find_program(QBT_MOLD mold)
if(QBT_USE_MOLD AND QBT_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# The standard library's headers are most of what every file parses: precompiled, they halve a
# compile. Only system headers go in, so no file of ours depends on it. One header serves every
# target of a kind (libraries and programs are compiled as position-independent code of two
# kinds; the test programs' header adds GoogleTest): the first target of its kind compiles it and
# the rest reuse it, which saves a compile and some 70 MB of disk per target. Every target is
# compiled with the same options (qbt_warnings, -pthread), so the compiler accepts the shared header
# (-Winvalid-pch says so when it does not).
option(QBT_PCH "Precompile the standard library headers" ON)
set(QBT_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <deque> <functional> <map> <memory>
  <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <tuple> <unordered_map>
  <unordered_set> <utility> <variant> <vector>)
target_compile_options(qbt_warnings INTERFACE -pthread)
target_link_options(qbt_warnings INTERFACE -pthread)

# qbt_precompile(<target> [EXTRA <headers>...]): the standard headers (and any extra system headers)
# precompiled for <target>, or reused from the first target of the same kind with the same headers.
function(qbt_precompile target)
  if(NOT QBT_PCH)
    return()
  endif()
  cmake_parse_arguments(P "" "" "EXTRA" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    set(type "LIBRARY")
  endif()
  string(MAKE_C_IDENTIFIER "qbt_pch_${type}_${P_EXTRA}" key)
  get_property(owner GLOBAL PROPERTY ${key})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY ${key} ${target})
    target_precompile_headers(${target} PRIVATE ${QBT_PCH_HEADERS} ${P_EXTRA})
  endif()
endfunction()

# qbt_platform_layer(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# Builds every .cpp in the calling folder (not its subfolders named tests) into a static library
# <name>, with the platform/ folder as include root so headers read "win/MessageLoop.h".
function(qbt_platform_layer name)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS;EXTRA_DIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir ${L_EXTRA_DIRS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${more})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE qbt_warnings ${L_PRIVATE_DEPS})
  qbt_precompile(${name})
endfunction()
