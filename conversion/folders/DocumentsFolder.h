#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** The current user's Documents folder as the system defines it, always a full path.

    On Windows it is the system's known folder, created when it is missing (where the
    system allows). On Linux it is the desktop's documents folder (XDG_DOCUMENTS_DIR in
    user-dirs.dirs of $XDG_CONFIG_HOME or ~/.config, else ~/Documents), under the home folder of $HOME or, when
    that is not set, of the user's account; a home folder that does not exist is never
    made, and none is found. Where there is no such folder, the result
    says why: a path is never made up relative to the working folder or a drive root.
    One implementation per system (native/DocumentsFolder_*.cpp).
*/
juce::Result findDocumentsFolder (juce::File& documents);

} // namespace zorta
