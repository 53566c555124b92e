/*
 * Answers the tests' questions with Linux and C library calls: clocks, resource usage, allocator
 * settings, environment and file modes. The preprocessor checks come first, because they decide
 * whether steadyAllocator() has a body: it needs glibc's own malloc, not a sanitizer's
 * replacement.
 */
#include "native/TestSystem.h"

#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define ZORTA_SANITIZER_ALLOCATOR 1     // the sanitizer's, which never hands back fresh memory at once
 #endif
#endif

#if defined (__GLIBC__) && ! defined (ZORTA_SANITIZER_ALLOCATOR) && ! defined (__SANITIZE_ADDRESS__)
 #include <malloc.h>
 #define ZORTA_STEADY_GLIBC_MALLOC 1
#endif

namespace zorta::test
{

double processorSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double processorSecondsWithChildren()
{
    rusage children {};
    getrusage (RUSAGE_CHILDREN, &children);
    // User and system time are both added, to match the process clock, which counts both.
    return processorSeconds()
         + (double) children.ru_utime.tv_sec + (double) children.ru_utime.tv_usec * 1.0e-6
         + (double) children.ru_stime.tv_sec + (double) children.ru_stime.tv_usec * 1.0e-6;
}

// The static initialiser runs once, however often this is called. The trim threshold of 1 GB keeps
// freed memory in the heap for reuse.
void steadyAllocator()
{
   #if ZORTA_STEADY_GLIBC_MALLOC
    // glibc serves blocks above 128 KB with fresh pages and moves that threshold as it goes.
    static const bool done = [] { return mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024) != 0
                                           && mallopt (M_TRIM_THRESHOLD, 1024 * 1024 * 1024) != 0; }();
    juce::ignoreUnused (done);
   #endif
}

bool namesIgnoreLetterCase()     { return false; }

juce::File unicodeDataFile()        { return juce::File ("/usr/share/unicode/UnicodeData.txt"); }

void setEnvironment (const char* name, const char* value)
{
    // An empty value sets an empty variable; nullptr alone removes it.
    if (value != nullptr)
        ::setenv (name, value, 1);
    else
        ::unsetenv (name);
}

bool makeUnreadable (const juce::File& file)
{
    return ::chmod (file.getFullPathName().toRawUTF8(), 0) == 0;
}

} // namespace zorta::test
