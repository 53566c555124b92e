#include "native/WithoutReadingEverything.h"

namespace zorta::test
{

// Windows grants reading by access lists: there is no power to set aside here.
WithoutReadingEverything::WithoutReadingEverything() = default;
WithoutReadingEverything::~WithoutReadingEverything() = default;

} // namespace zorta::test
