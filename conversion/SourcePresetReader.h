#pragma once

#include <juce_core/juce_core.h>

namespace zorta
{

/** Reads an old preset file and checks that it was written by the old plug-in.

    On success returns the document's root element; on a rejection returns nullptr
    and sets title and message to the texts shown to the user.
*/
std::unique_ptr<juce::XmlElement> loadSourcePreset (const juce::File& file,
                                                    juce::String& title,
                                                    juce::String& message);

/** Decodes the bytes of a preset file: UTF-8 with or without byte-order mark, or
    UTF-16 with a byte-order mark (surrogate pairs joined). UTF-8 is decoded strictly:
    bytes that are not well-formed UTF-8 (an overlong form, a surrogate, a sequence cut
    short) make the whole file read byte by byte as the Windows code page, as the
    framework reads such files, so that no broken sequence can stand for markup.
*/
juce::String decodeSourceText (const void* data, size_t size);

/** The decoded text of a preset file, or an empty string for a file that cannot be
    read or is larger than any preset file could be.
*/
juce::String readSourceText (const juce::File& file);

/** Parses a document's text without ever reading another file.

    Refuses, before parsing, text that no preset file contains and that would make the
    parser misbehave: nesting far deeper than any preset (the parser recurses once per
    level), entity declarations (expanded without bound), external DTDs, processing
    instructions inside elements followed by text (the parser never returns), and
    markup that is not plainly well-formed (see isSafeToParse).
*/
std::unique_ptr<juce::XmlElement> parseSourceText (const juce::String& text);

/** True when the text is plainly well-formed up to the end of its root element (tags
    with quoted attributes, ASCII white space and no '<' inside, comments, CDATA, a
    DOCTYPE only before the root, processing instructions before the root or before a
    tag, only the predefined entities and character references as the parser reads
    them) and free of the constructs parseSourceText refuses. Reads exactly the
    characters the parser reads; linear in the length of the text.
*/
bool isSafeToParse (const juce::String& text);

/** The nesting depth beyond which a document is refused. */
constexpr int maxElementDepth = 256;

/** The program's parameters element (programs/.../modules/module/parameters), or nullptr. */
const juce::XmlElement* findParameters (const juce::XmlElement& program);

/** The program name: the first attribute of the program's name element. */
juce::String getProgramName (const juce::XmlElement& program);

/** Reads a number the way the old plug-in's files hold them: white space, a sign,
    digits with an optional point and an optional exponent, and what follows ignored;
    "inf" and "nan" in any letter case; 0 when no number begins the text. The digits
    are converted exactly (correctly rounded), the same on every system.
*/
double readSourceNumber (const juce::String& text);

/** The number in an element's first attribute, narrowed to single precision. */
float readSourceValue (const juce::XmlElement& element);

} // namespace zorta
