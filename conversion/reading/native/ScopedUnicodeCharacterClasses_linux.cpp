/*
 * Switches the calling thread to a Unicode character-type locale for the object's lifetime.
 */
#include "reading/ScopedUnicodeCharacterClasses.h"

#include <locale.h>

namespace zorta
{

ScopedUnicodeCharacterClasses::ScopedUnicodeCharacterClasses()
{
    // Created once, on first use, then shared by later objects on any thread and never freed.
    static const locale_t unicode = []
    {
        auto l = newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t) nullptr);
        return l != (locale_t) nullptr ? l : newlocale (LC_CTYPE_MASK, "C.utf8", (locale_t) nullptr);
    }();

    if (unicode != (locale_t) nullptr)
        previous = uselocale (unicode);
}

ScopedUnicodeCharacterClasses::~ScopedUnicodeCharacterClasses()
{
    if (previous != nullptr)
        uselocale ((locale_t) previous);
}

} // namespace zorta
