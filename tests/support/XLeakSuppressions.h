#pragma once

// For a test program that starts SDL's video on an X server: included by one of its files, it
// tells the leak checker what those libraries keep for the life of the process. SDL's video start
// on X opens D-Bus, whose library keeps an allocation; the text engine's fontconfig cache entries
// are listed as the UI library lists them.

#if defined(QBT_SANITIZE_ADDRESS)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:FcValueSave\nleak:FcLangSetCopy\nleak:FcPatternObjectAddWithBinding\n"
           "leak:libfontconfig.so\n";
}
#endif
