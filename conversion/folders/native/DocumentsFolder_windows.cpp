#include "folders/DocumentsFolder.h"

#include "system/native/SystemError.h"
#include "system/native/NativeHeaders_windows.h"
#include <shlobj.h>
#include <knownfolders.h>

namespace zorta
{

// The framework's userDocumentsDirectory is not used: when the folder is missing, it
// gives an empty path, which then names the root of the working drive.

namespace
{
    /** "C:\..." or "\\server\share\...": nothing taken from the working folder or drive. */
    bool isFullPath (const juce::String& path)
    {
        return (path.length() >= 3 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':' && path[2] == '\\')
                 || path.startsWith ("\\\\");
    }
}

juce::Result findDocumentsFolder (juce::File& documents)
{
    wchar_t* path = nullptr;
    // Made by the call if missing; removed after it, the writer makes the output folder's
    // parents, or says why it cannot.
    auto result = SHGetKnownFolderPath (FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path);
    juce::String found (path != nullptr ? juce::String (path) : juce::String());
    CoTaskMemFree (path);

    if (FAILED (result))
        return juce::Result::fail ("Your Documents folder could not be found or created: " + SystemError::describe ((unsigned long) result));

    if (! isFullPath (found))
        return juce::Result::fail ("Your Documents folder could not be found: the system names it \"" + found + "\"");

    documents = juce::File (found);
    return juce::Result::ok();
}


} // namespace zorta
