#pragma once

#include "system/FileIdentity.h"

struct stat;

namespace zorta
{
/** The identity in what stat, lstat or fstatat found, made in one place for the native
    files that already hold what the system says of a file.
*/
FileIdentity identityOf (const struct stat& info);
}
