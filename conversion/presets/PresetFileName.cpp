#include "presets/PresetFileName.h"

#include "system/DeviceNames.h"
#include "system/FileNameOrder.h"

#include <cstring>
#include <map>

namespace zorta
{

namespace
{
    bool isForbiddenInFileName (juce::juce_wchar c)
    {
        return c < 32 || (c < 128 && std::strchr ("<>:\"/\\|?*", (int) c) != nullptr);
    }

    /** A name too long for the file system could never be written: it is cut, between
        two characters, to maxStemBytes. Counting UTF-8 bytes gives the same names on
        every system, as no character takes more UTF-16 units than bytes.
    */
    juce::String shortenedToFit (const juce::String& stem, size_t maxStemBytes)
    {
        if (stem.getNumBytesAsUTF8() <= maxStemBytes)
            return stem;

        auto start = stem.getCharPointer();
        auto end = start;

        for (size_t bytes = 0;;)
        {
            auto next = end;
            next.getAndAdvance();
            bytes += (size_t) (next.getAddress() - end.getAddress());

            if (bytes > maxStemBytes)
                break;

            end = next;
        }

        return juce::String (start, end);
    }

    /** name as an ordinary name of a file or folder on every system, of at most maxBytes. */
    juce::String legalName (const juce::String& name, size_t maxBytes)
    {
        // Separators and what Windows forbids in a name are replaced everywhere, so that
        // a library gives the same names on every system, and what is converted can be
        // copied to the computer the new plug-in runs on.
        // Built in one pass: appending to a String measures the whole string each time.
        juce::MemoryOutputStream replaced (name.getNumBytesAsUTF8() + 1);

        for (auto c : name)
            replaced.appendUTF8Char (isForbiddenInFileName (c) ? (juce::juce_wchar) '_' : c);

        auto legal = replaced.toUTF8();

        if (auto deviceNameLength = DeviceNames::windowsDeviceNameLength (legal))
            legal = legal.replaceSection (deviceNameLength, 0, "_");

        return shortenedToFit (legal, maxBytes);
    }
}

juce::String presetFileName (const juce::String& programName)
{
    return legalName (programName, maxFileNameBytes - 4) + ".xml";
}

juce::String numberedPresetFileName (const juce::String& programName, int number)
{
    auto suffix = " (" + juce::String (number) + ").xml";
    return legalName (programName, maxFileNameBytes - (size_t) suffix.getNumBytesAsUTF8()) + suffix;
}

juce::String presetFolderName (const juce::String& folderName)
{
    auto name = legalName (folderName, maxFileNameBytes);

    // Windows drops the spaces and dots a name ends with (".xml" keeps preset names
    // clear of it): "Halls." would become another folder's name there.
    auto kept = name.trimCharactersAtEnd (" .").length();
    return name.substring (0, kept) + juce::String::repeatedString ("_", name.length() - kept);
}

juce::StringArray presetFolderNames (const juce::StringArray& folderNames)
{
    // Compared as the file system compares names: on Windows "Halls_" and "HALLS_" are
    // one folder. Of unchanged names that are one there (possible only where the source
    // folder tells letter case apart), the first in code order keeps it.
    juce::StringArray names;
    std::map<juce::String, int, FileNameOrder> uses;
    std::map<juce::String, juce::String, FileNameOrder> keeper;

    for (auto& folderName : folderNames)
    {
        auto name = presetFolderName (folderName);
        names.add (name);
        ++uses[name];

        if (name == folderName)
            if (auto [kept, added] = keeper.emplace (name, name); ! added && name.compare (kept->second) < 0)
                kept->second = name;
    }

    for (int i = 0; i < names.size(); ++i)
        if (names[i] != folderNames[i] ? uses[names[i]] > 1 : keeper[names[i]] != names[i])
            names.set (i, {});

    return names;
}

juce::File childFileOf (const juce::File& folder, const juce::String& name)
{
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

} // namespace zorta
