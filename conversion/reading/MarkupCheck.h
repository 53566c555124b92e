#pragma once

#include <juce_core/juce_core.h>

#include "reading/MarkupOutline.h"

#include <array>
#include <string_view>
#include <unordered_set>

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

/** A strict, linear reading of the document's markup: what checkMarkup runs.

    The framework's parser is lenient, and some of what it tolerates makes it loop
    forever (a processing instruction followed by text inside an element) or
    recurse without bound. Rather than second-guess where its lenient reading would
    go, this accepts only plainly well-formed markup, where every '<' outside
    comments and CDATA starts a tag both readings agree on, so that the depth,
    names and references counted here are those the parser meets.

    It reads the very characters the parser reads: the string's own UTF-8, which
    is always well-formed (decodeSourceText never keeps a broken sequence), up to
    its first null character, and tells name characters with the parser's own test.
*/
class MarkupCheck
{
public:
    MarkupCheck (std::string_view text, MarkupOutline* outlineToFill) : xml (text), outline (outlineToFill) {}

    juce::Result run();

private:
    enum class Step { next, refused, done };

    /** Reads the next piece of content: text, a comment, a CDATA section, a
        processing instruction, an end tag or a start tag.
    */
    Step readContent();

    Step readElement();

    void noteElement (MarkupOutline::Element element, bool selfClosing);

    /** The character at position p, and in length the bytes it takes. */
    juce::juce_wchar charAt (size_t p, size_t& length) const;

    /** A tag or attribute name, counted among the document's distinct names. */
    bool readName();

    // Compared byte by byte where it is inlined: the check asks this at every tag, and a
    // call into the C library's memcmp for two to nine bytes cost more than the compare.
    bool has (std::string_view s) const noexcept
    {
        if (i > xml.size() || xml.size() - i < s.size())
            return false;

        for (size_t k = 0; k < s.size(); ++k)
            if (xml[i + k] != s[k])
                return false;

        return true;
    }

    /** Only ASCII white space: the parser also skips what the C library calls white
        space beyond ASCII, which differs between systems. Refusing those where
        markup expects white space keeps the acceptance the same everywhere.
    */
    void skipSpace();

    bool skipPast (size_t start, std::string_view terminator);

    /** White space, comments and processing instructions, as the parser skips them. */
    bool skipSpaceAndComments (bool& skippedInstruction);

    /** White space, the XML declaration, comments, processing instructions and a
        harmless DOCTYPE, up to the root element's start tag.
    */
    bool skipProlog();

    /** Delimited the way the parser delimits it: by balancing angle brackets. */
    bool skipDoctype();

    /** Character data up to the next '<'. */
    bool skipText();

    /** Only the predefined entities and character references: the parser expands
        other names from a DTD, reads them from files, or loops over its tokens.
    */
    bool skipReference();

    /** The digits of a character reference and its ';'. */
    bool skipCharacterReference();

    /** <name (attribute="value")* > or />, with no '<' anywhere inside. */
    bool readStartTag (bool& selfClosing, size_t& nameEnd);

    /** "value" or 'value', with no '<' and few enough references. */
    bool skipQuotedValue();

    std::string_view xml;
    MarkupOutline* outline;
    MarkupOutline::Element openGrandchild {};
    size_t i = 0;
    int depth = 0;
    bool startOfContent = false;
    std::unordered_set<std::string_view> names;

    // The names met lately, by length and end letters: most names come again in every
    // program, and one comparison with the name here spares a hash and a lookup.
    std::array<std::string_view, 64> recentNames;
    juce::String limitMessage;
};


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
