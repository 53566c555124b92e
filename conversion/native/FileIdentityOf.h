#pragma once

#include "../FileIdentity.h"

#include <string>

/*  For the native files that already hold what the system says of a file: the identity
    made from it, in one place per system (native/FileIdentity_linux.cpp and
    native/FileIdentity_windows.cpp).
*/

#if JUCE_WINDOWS
namespace zorta
{
/** The identity of what an extended path names, opened with the extra CreateFileW flags
    given (FILE_FLAG_OPEN_REPARSE_POINT for a link itself); unknown when nothing is there.
*/
FileIdentity identityOfPath (const std::wstring& extendedPath, unsigned long flags);
}
#else
struct stat;

namespace zorta
{
/** The identity in what stat, lstat or fstatat found. */
FileIdentity identityOf (const struct stat& info);
}
#endif
