#pragma once

// Whether a shared library is mapped into the test process now, by its run-time name; loads
// nothing. For the tests of libraries the program loads only when it first needs them.

#include <dlfcn.h>

inline bool LibraryMapped(const char* soname)
{
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return false;
    ::dlclose(library);
    return true;
}
