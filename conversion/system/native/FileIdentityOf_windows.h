#pragma once

#include "system/FileIdentity.h"

#include <string>

namespace zorta
{
/** The identity of what an extended path names, opened with the extra CreateFileW flags
    given (FILE_FLAG_OPEN_REPARSE_POINT for a link itself); unknown when nothing is there.
    Made in one place for the native files that already hold what the system says of a
    file.
*/
FileIdentity identityOfPath (const std::wstring& extendedPath, unsigned long flags);

/** Both identities of an extended path: of what it names (following a link) and of the
    entry itself, each as FileIdentity::of and FileIdentity::ofEntry would tell it.
*/
void identitiesOfPath (const std::wstring& extendedPath, FileIdentity& target, FileIdentity& entry);
}
