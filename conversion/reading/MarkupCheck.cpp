/*
 * Refuses documents whose markup the parser would loop on or misread, or that go past set limits,
 * without building a tree. One position, i, moves forward through the UTF-8 bytes: skipProlog
 * takes it to the root's '<', then run repeats readContent until the root closes, the text ends or
 * a step refuses. The skip and read methods start at i and leave it just past what they accepted,
 * so each relies on where the one before stopped. depth counts the open elements and also decides
 * what goes into the optional outline.
 */
#include "reading/MarkupCheck.h"
#include "reading/ScopedUnicodeCharacterClasses.h"
#include "reading/TagNameCharacters.h"

#include "reading/SourceNumber.h"

#include <cctype>
#include <string_view>
#include <unordered_set>

namespace zorta
{

const char* const notPresetFileMessage = "This is not an Kavrel preset file! Please verify that you supplied the correct file";

namespace
{
    // pos must not lie past the end of text: the sizes are unsigned, so the subtraction would wrap
    // round and the loop would read outside it.
    bool startsWithIgnoringCase (std::string_view text, size_t pos, std::string_view upperCasePrefix)
    {
        if (text.size() - pos < upperCasePrefix.size())
            return false;

        for (size_t i = 0; i < upperCasePrefix.size(); ++i)
            if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (unsigned char) text[pos + i])
                  != (juce::juce_wchar) upperCasePrefix[i])
                return false;

        return true;
    }

    bool containsIgnoringCase (std::string_view text, std::string_view upperCaseWord)
    {
        // The first character rules out nearly every position at once: linear in practice,
        // and the word is short.
        for (size_t i = 0; i < text.size(); ++i)
            if (startsWithIgnoringCase (text, i, upperCaseWord))
                return true;

        return false;
    }

    /** A DOCTYPE is harmless only while it declares no entities and names no external DTD. */
    bool isHarmlessDoctype (std::string_view body)
    {
        if (containsIgnoringCase (body, "<!ENTITY"))
            return false;

        // A word counts when it stands whole between white space: a root named SystemInfo passes,
        // while system in any letter case is refused.
        for (size_t i = 0; i < body.size();)
        {
            while (i < body.size() && isSourceSpace (body[i]))
                ++i;

            auto start = i;

            while (i < body.size() && ! isSourceSpace (body[i]))
                ++i;

            auto token = body.substr (start, i - start);

            if (token.size() == 6 && (startsWithIgnoringCase (token, 0, "SYSTEM")
                                       || startsWithIgnoringCase (token, 0, "PUBLIC")))
                return false;
        }

        return true;
    }

    /** A character of a tag or attribute name. Beyond ASCII the project's own table
        decides, so that every system accepts the same names; the parser tells them with
        the system's C library, so a character that library would not read as a letter
        is refused too, never read differently from the parser.
    */
    bool isNameChar (juce::juce_wchar c)
    {
        if (c < 128)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                     || c == '_' || c == '-' || c == ':' || c == '.';

        return isTagNameLetterOrDigit (c) && juce::CharacterFunctions::isLetterOrDigit (c);
    }
}

//==============================================================================
juce::Result MarkupCheck::run()
{
    if (! skipProlog())
        return juce::Result::fail (notPresetFileMessage);

    for (;;)
    {
        auto step = readContent();

        if (step == Step::next)
            continue;

        // limitMessage is filled by the limits on names and references; other refusals, too deep
        // nesting among them, get the general message.
        if (step == Step::refused)
            return juce::Result::fail (limitMessage.isNotEmpty() ? limitMessage : juce::String (notPresetFileMessage));

        // Unclosed documents end here too: the parser rejects them by itself.
        if (outline != nullptr)
            outline->complete = (depth == 0);

        return juce::Result::ok();
    }
}

MarkupCheck::Step MarkupCheck::readContent()
{
    // Where the parser begins reading an element's next child, it skips white
    // space, comments and processing instructions; when one of the latter is
    // followed by text, it rolls back to before it and skips it again, forever.
    if (startOfContent)
    {
        // Cleared first, so that the next step reads what stands at i after the skip. An
        // instruction followed by a tag passes; one followed by a letter or the end of the text is
        // refused.
        startOfContent = false;
        bool skippedInstruction = false;

        if (! skipSpaceAndComments (skippedInstruction))
            return Step::refused;

        return skippedInstruction && (i >= xml.size() || xml[i] != '<') ? Step::refused : Step::next;
    }

    if (i >= xml.size())
        return Step::done;

    if (xml[i] != '<')
        return depth > 0 && skipText() ? Step::next : Step::refused;

    if (has ("<!--"))
        return skipPast (4, "-->") ? Step::next : Step::refused;

    // Set for the markup below but not for a comment, after which text is read on as before. An
    // instruction is not consumed here: i stays at its '<', and the next step skips it in the
    // branch above, which checks what follows.
    startOfContent = true;

    if (has ("<?"))
        return depth > 0 ? Step::next : Step::refused;

    if (has ("<![CDATA["))
        return depth > 0 && skipPast (9, "]]>") ? Step::next : Step::refused;

    if (has ("</"))
    {
        if (depth == 0 || ! skipPast (2, ">"))
            return Step::refused;

        // depth is 1 inside the root and 2 inside one of its children, so falling from 3 to 2
        // closes a grandchild. Grandchildren cannot overlap, so one openGrandchild is enough and
        // they are listed in document order.
        if (--depth == 2 && outline != nullptr)
        {
            openGrandchild.end = i;
            outline->grandchildren.push_back (openGrandchild);
        }

        return depth == 0 ? Step::done : Step::next;   // nothing after the root is read
    }

    return readElement();
}

MarkupCheck::Step MarkupCheck::readElement()
{
    bool selfClosing = false;
    MarkupOutline::Element element { 0, i, 0, 0 };

    if (! readStartTag (selfClosing, element.nameEnd))
        return Step::refused;

    if (outline != nullptr)
        noteElement (element, selfClosing);

    if (selfClosing)
        return depth == 0 ? Step::done : Step::next;

    return ++depth > maxElementDepth ? Step::refused : Step::next;
}

// Called before readElement raises depth, so depth is the number of elements around this one: 0
// for the root, 1 for its children, 2 for its grandchildren.
void MarkupCheck::noteElement (MarkupOutline::Element element, bool selfClosing)
{
    if (depth == 1)
        ++outline->numChildren;

    if (depth != 2)
        return;

    // The index of the child opened last, counted from 0: inside the third child numChildren is 3
    // and parent is 2.
    element.parent = outline->numChildren - 1;

    if (! selfClosing)
    {
        openGrandchild = element;
        return;
    }

    element.end = i;
    outline->grandchildren.push_back (element);
}

juce::juce_wchar MarkupCheck::charAt (size_t p, size_t& length) const
{
    // The decoder is given no end, so p must lie inside xml. length tells the caller how many
    // bytes the character took.
    juce::CharPointer_UTF8 c (xml.data() + p);
    auto next = c;
    auto result = next.getAndAdvance();
    length = (size_t) (next.getAddress() - c.getAddress());
    return result;
}

bool MarkupCheck::readName()
{
    auto start = i;

    // An ASCII byte is its own character: told without decoding it.
    for (size_t length; i < xml.size();)
    {
        auto byte = (unsigned char) xml[i];

        if (byte < 0x80)
        {
            if (! isNameChar ((juce::juce_wchar) byte))
                break;

            length = 1;
        }
        else if (! isNameChar (charAt (i, length)))
        {
            break;
        }

        i += length;
    }

    if (i == start)
        return false;

    auto name = xml.substr (start, i - start);
    // Picks a slot from the name's length and its first and last bytes: for id, 2 * 5 + 105 * 3 +
    // 100 = 425, modulo the number of slots. A name found there skips the set. Names sharing a
    // slot just replace each other, as inserting one again leaves the set's count unchanged.
    auto& recent = recentNames[(name.size() * 5 + (unsigned char) name.front() * 3 + (unsigned char) name.back()) % recentNames.size()];

    if (recent == name)
        return true;

    recent = name;
    names.insert (name);

    // The new name is already counted, so exactly maxDistinctNames names pass and the next one is
    // refused.
    if (names.size() <= (size_t) maxDistinctNames)
        return true;

    limitMessage = "This file uses more than " + juce::String (maxDistinctNames)
                     + " different element and attribute names, far more than any preset file";
    return false;
}

void MarkupCheck::skipSpace()
{
    while (i < xml.size() && isSourceSpace (xml[i]))
        ++i;
}

bool MarkupCheck::skipPast (size_t start, std::string_view terminator)
{
    // start steps over the opening characters, so that the dashes that open a comment cannot also
    // close it. Without a terminator, i stays where it was.
    auto end = xml.find (terminator, i + start);

    if (end == std::string_view::npos)
        return false;

    i = end + terminator.size();
    return true;
}

// skippedInstruction is set but not cleared here, so the caller has to start it at false.
bool MarkupCheck::skipSpaceAndComments (bool& skippedInstruction)
{
    for (;;)
    {
        skipSpace();

        if (has ("<!--"))
        {
            if (! skipPast (4, "-->"))
                return false;
        }
        else if (has ("<?"))
        {
            if (! skipPast (2, "?>"))
                return false;

            skippedInstruction = true;
        }
        else
        {
            return true;
        }
    }
}

bool MarkupCheck::skipProlog()
{
    for (;;)
    {
        bool skippedInstruction = false;

        if (! skipSpaceAndComments (skippedInstruction))
            return false;

        if (! startsWithIgnoringCase (xml, i, "<!DOCTYPE"))
        {
            size_t length;
            // i stays at the root's '<', where readContent begins. A name character must follow,
            // so an end tag or CDATA section is refused here.
            return i + 1 < xml.size() && xml[i] == '<' && isNameChar (charAt (i + 1, length));
        }

        if (! skipDoctype())
            return false;
    }
}

bool MarkupCheck::skipDoctype()
{
    auto start = i + 9;
    i = start;

    for (int open = 1; open > 0; ++i)
    {
        if (i >= xml.size())
            return false;

        if (xml[i] == '<')       ++open;
        else if (xml[i] == '>')  --open;
    }

    // The loop's last step moved i past the closing '>', which the body leaves out. With the
    // DOCTYPE at 0 and its '>' at 11, start is 9, i is 12 and the body has 2 bytes.
    return isHarmlessDoctype (xml.substr (start, i - 1 - start));
}

bool MarkupCheck::skipText()
{
    while (i < xml.size() && xml[i] != '<')
    {
        if (xml[i] != '&')
            ++i;
        else if (! skipReference())
            return false;
    }

    return true;
}

bool MarkupCheck::skipReference()
{
    ++i;

    // Compared ignoring case, as the parser does.
    for (std::string_view predefined : { "AMP;", "LT;", "GT;", "QUOT;", "APOS;" })
    {
        if (startsWithIgnoringCase (xml, i, predefined))
        {
            i += predefined.size();
            return true;
        }
    }

    // Names other than these five would need an entity declaration, which isHarmlessDoctype
    // refuses.
    if (! has ("#"))
        return false;

    ++i;
    return skipCharacterReference();
}

bool MarkupCheck::skipCharacterReference()
{
    bool hex = has ("x") || has ("X");
    i += hex ? 1 : 0;

    // The parser reads at most 8 hexadecimal or 12 decimal digits (leading zeros
    // included) and misreads longer references.
    const size_t maxDigits = hex ? 8 : 12;
    juce::int64 value = 0;
    size_t digits = 0;

    for (; i < xml.size() && xml[i] != ';'; ++i, ++digits)
    {
        auto d = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) xml[i])
                     : (std::isdigit ((unsigned char) xml[i]) ? xml[i] - '0' : -1);

        // Tested before the digit is added, so value never exceeds 0xffffffff or 999999999999 and
        // cannot overflow 64 bits.
        if (d < 0 || digits >= maxDigits)
            return false;

        value = value * (hex ? 16 : 10) + d;
    }

    // Refuses a reference without ';' or digits, and the values zero, the surrogates and those
    // above 0x10ffff. For x41; the loop gives 4 * 16 + 1 = 65, which passes.
    if (i >= xml.size() || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return false;

    ++i;
    return true;
}

bool MarkupCheck::readStartTag (bool& selfClosing, size_t& nameEnd)
{
    ++i;

    if (! readName())
        return false;

    nameEnd = i;

    for (;;)
    {
        skipSpace();

        if (has ("/>") || has (">"))
        {
            selfClosing = has ("/>");
            i += selfClosing ? 2 : 1;
            return true;
        }

        // At the end of the text readName finds no character, so an unclosed tag is refused here.
        if (! readName())
            return false;

        skipSpace();

        if (! has ("="))
            return false;

        ++i;
        skipSpace();

        if (! skipQuotedValue())
            return false;
    }
}

bool MarkupCheck::skipQuotedValue()
{
    if (! has ("\"") && ! has ("'"))
        return false;

    auto quote = xml[i++];
    int references = 0;

    while (i < xml.size() && xml[i] != quote)
    {
        if (xml[i] == '<')
            return false;

        if (xml[i] != '&')
        {
            ++i;
            continue;
        }

        // Counted before it is skipped, so exactly maxReferencesPerValue references pass.
        if (++references > maxReferencesPerValue)
        {
            limitMessage = "This file has an attribute value with more than " + juce::String (maxReferencesPerValue)
                             + " references such as &amp;, far more than any preset file";
            return false;
        }

        if (! skipReference())
            return false;
    }

    // Compares before stepping: true leaves i past the closing quote, false means the text ended
    // before one came.
    return i++ < xml.size();
}
//==============================================================================
juce::Result checkMarkup (const juce::String& text)
{
    // Kept until run has returned, as isNameChar asks for the system's character classes during
    // the check.
    ScopedUnicodeCharacterClasses characterClasses;

    // Up to the first null character, where the parser stops too.
    return MarkupCheck (std::string_view (text.toRawUTF8()), nullptr).run();
}

juce::Result checkMarkup (const juce::String& text, MarkupOutline& outline)
{
    ScopedUnicodeCharacterClasses characterClasses;
    // The check adds to the counts and lists it finds, so an earlier result has to go first.
    outline = {};
    auto result = MarkupCheck (std::string_view (text.toRawUTF8()), &outline).run();

    if (result.failed())
        outline = {};

    return result;
}

bool isSafeToParse (const juce::String& text)
{
    return checkMarkup (text).wasOk();
}

} // namespace zorta
