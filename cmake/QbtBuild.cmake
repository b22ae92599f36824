# Shared compile settings and the helper every platform layer uses.

add_library(qbt_warnings INTERFACE)
target_compile_options(qbt_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  -Werror=return-type -Werror=uninitialized -Werror=maybe-uninitialized
  -Werror=delete-non-virtual-dtor -Werror=format-security -Werror=init-self
  -Werror=implicit-fallthrough -Werror=dangling-pointer -Werror=overloaded-virtual
  -Werror=reorder -Werror=non-virtual-dtor -Werror=mismatched-new-delete)

if(QBT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Crash reports resolve symbols with backtrace_symbols.
add_link_options(-rdynamic)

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
endfunction()
