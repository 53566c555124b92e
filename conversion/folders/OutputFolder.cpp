/*
 * Appends fixed subfolders to the Documents folder the system lookup finds, creating none of them;
 * when that fails, folder is left unchanged and its message is passed on.
 */
#include "folders/OutputFolder.h"

#include "folders/DocumentsFolder.h"

namespace zorta
{

juce::Result getOutputFolder (juce::File& folder)
{
    juce::File documents;
    auto found = findDocumentsFolder (documents);

    if (found.wasOk())
        folder = documents.getChildFile ("Kavrel")
                          .getChildFile ("Velmont Reverb 2")
                          .getChildFile ("User Presets")
                          .getChildFile ("Converted");

    return found;
}

} // namespace zorta
