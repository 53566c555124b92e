#include "reading/ScopedUnicodeCharacterClasses.h"

namespace zorta
{

// Windows' character tests know Unicode letters in every locale: nothing to change.
ScopedUnicodeCharacterClasses::ScopedUnicodeCharacterClasses()  {}
ScopedUnicodeCharacterClasses::~ScopedUnicodeCharacterClasses() {}

} // namespace zorta
