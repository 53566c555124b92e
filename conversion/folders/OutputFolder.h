#pragma once

#include <juce_core/juce_core.h>

/*  Where converted presets go when the user names no folder.

    Guarantees: the folder is always a full path under the current user's Documents
    folder; where there is none, the result says why and no folder is made up.
*/

namespace zorta
{

/** Documents/Kavrel/Velmont Reverb 2/User Presets/Converted of the current user, in
    folder. Fails, with a message for the user, when there is no Documents folder (see
    findDocumentsFolder, which may create the Documents folder itself, as Windows does).
*/
juce::Result getOutputFolder (juce::File& folder);

} // namespace zorta
