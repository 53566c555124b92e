#pragma once

#include <juce_core/juce_core.h>

#include "MarkupCheck.h"
#include "SourceNumber.h"
#include "SourceText.h"

/*  Loading an old preset file and finding its parts.

    Guarantees: only the chosen file is ever read, the framework's parser sees only
    text that the markup check accepted, and a file that is not a preset of the old
    plug-in is rejected with the title and message shown to the user.
*/

namespace zorta
{

/** Reads an old preset file and checks that it was written by the old plug-in.

    On success returns the document's root element; on a rejection returns nullptr
    and sets title and message to the texts shown to the user.
*/
std::unique_ptr<juce::XmlElement> loadSourcePreset (const juce::File& file,
                                                    juce::String& title,
                                                    juce::String& message);

/** Parses a document's text without ever reading another file, or returns nullptr.
    Text that checkMarkup refuses never reaches the parser.
*/
std::unique_ptr<juce::XmlElement> parseSourceText (const juce::String& text);

/** The program's parameters element (programs/.../modules/module/parameters), or nullptr. */
const juce::XmlElement* findParameters (const juce::XmlElement& program);

/** The program name: the first attribute of the program's name element. */
juce::String getProgramName (const juce::XmlElement& program);

} // namespace zorta
