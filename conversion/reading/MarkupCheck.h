#pragma once

#include <juce_core/juce_core.h>

#include "reading/MarkupOutline.h"

/*  The check that runs before the framework's XML parser sees a document.

    Guarantees: it reads exactly the characters the parser reads, in linear time, and
    accepts only plainly well-formed markup that the parser reads the same way. What it
    accepts, the parser reads without recursing too deep, without expanding entities
    from a DTD, without reading another file, without looping forever, and in time that
    grows linearly with the text, whatever its shape.
*/

namespace zorta
{

/** The nesting depth beyond which a document is refused: the parser recurses once per
    level.
*/
constexpr int maxElementDepth = 256;

/** The most different element and attribute names a document may use. The parser puts
    every name into one sorted pool, shared by the whole program, and each new name
    costs as much as the names already there.
*/
constexpr int maxDistinctNames = 4096;

/** The most references (such as &amp;) one attribute value may hold. The parser copies
    the value read so far for each of them.
*/
constexpr int maxReferencesPerValue = 256;

/** The message for a document that is not plainly well-formed, or that the parser
    cannot read: the file is not a preset file.
*/
extern const char* const notPresetFileMessage;

/** Ok when the text may be given to the parser. Otherwise fails with the message for
    the user: notPresetFileMessage when the markup is not plainly well-formed (tags with
    quoted attributes, ASCII white space and no '<' inside, comments, CDATA, a DOCTYPE
    only before the root and declaring no entity nor external DTD, processing
    instructions before the root or before a tag, only the predefined entities and
    character references as the parser reads them) or nests deeper than
    maxElementDepth; a message naming the limit for a document beyond one of the
    limits above.
*/
juce::Result checkMarkup (const juce::String& text);

/** checkMarkup, also finding the outline of an accepted document. */
juce::Result checkMarkup (const juce::String& text, MarkupOutline& outline);

/** True when checkMarkup accepts the text. */
bool isSafeToParse (const juce::String& text);

} // namespace zorta
