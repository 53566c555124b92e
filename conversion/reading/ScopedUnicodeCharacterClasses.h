#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** While it lives, this thread tells letters with Unicode character classes, as the
    parser does on Windows (on Linux the "C" locale knows only ASCII letters), so that
    the parser reads as letters those the check's own table accepts in names (such as
    "général") on every system. Nothing else changes:
    not how numbers are read or written, nor the letter case of later tag lookups.
    One implementation per system (native/ScopedUnicodeCharacterClasses_*.cpp).
*/
class ScopedUnicodeCharacterClasses
{
public:
    ScopedUnicodeCharacterClasses();
    ~ScopedUnicodeCharacterClasses();

private:
    // The thread's settings before, where the system has any to put back.
    void* previous = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScopedUnicodeCharacterClasses)
};

} // namespace zorta
