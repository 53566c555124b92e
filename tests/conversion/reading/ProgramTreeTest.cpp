// The own reading of a program's text against the framework's parse of the same bytes:
// where it reads a text, every tag name, first value and child is the framework's; what
// it leaves to the framework is left whole.
#include "reading/ProgramTree.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    // Null means that the reader declined the text and leaves it to the framework, so callers
    // check the result before using it unless the text is known to be one it takes.
    std::unique_ptr<ProgramTree> ownReading (const juce::String& text)
    {
        return ProgramTree::read (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
}

// Each text is read twice: by the framework, whose element is then turned into a ProgramTree, and
// by the own reader from the raw bytes. Both sides are then the same type and can be compared
// whole.
TEST (ProgramTree, ReadsWhatTheFrameworkReads)
{
    // The last column says whether the own reader takes the text. What matters for references is
    // where they stand: "&#65;" in the first attribute makes it decline, while the same reference
    // in a later attribute or in text between tags does not, since only first values are kept.
    // Comments, CDATA and processing instructions make it decline wherever these rows place them.
    const struct { const char* what; const char* text; bool ownReads; } cases[] = {
        { "a program",                 "<program><name value=\"Hall\"/><modules><module><parameters><EarlyReflections><EarlyDiffuse v=\"0.75\"/>"
                                       "</EarlyReflections><EQBass v=\"0\"/></parameters></module></modules></program>", true },
        { "self-closing root",         "<program/>", true },
        { "single quotes, '>' inside", "<p><name a='x>\"y' b=\"2\"/></p>", true },
        { "space around '='",          "<p\t\n><name \r\n value \t=\n \"A\"  other='B' /></p >", true },
        { "attributes without space",  "<p><name a=\"1\"b=\"2\"/></p>", true },
        { "predefined entities",       "<p><name v=\"R &amp; B &lt;&GT; &Quot;x&quot; &apos;\"/></p>", true },
        { "entity only",               "<p><name v=\"&amp;\"/></p>", true },
        { "empty value",               "<p><name v=\"\"/><x v=''/></p>", true },
        { "no attributes",             "<p><name/><modules></modules></p>", true },
        { "references after the first", "<p><name v=\"A\" w=\"&#65;&#x42;&amp;\"/></p>", true },
        { "text and references in text", "<p>t &amp; &#65; &lt;x&gt;<name v=\"A\"/>\r\n more ]]> -- </p>", true },
        { "prefixed names",            "<p:q xmlns:p=\"u\"><p:name v=\"A\"/><a:b:EQBass v=\"1\"/></p:q>", true },
        { "names beyond ASCII",        "<programme><nom valeur=\"Sal\xc3\xb3n\"/><g\xc3\xa9n\xc3\xa9ral v=\"1\"/></programme>", true },
        { "duplicate attributes",      "<p><name v=\"A\" v=\"B\"/></p>", true },
        { "deep",                      "<a><b><c><d><e><f v=\"1\"/></e></d></c></b></a>", true },
        { "character reference first", "<p><name v=\"&#65;\"/></p>", false },
        { "hex reference first",       "<p><name v=\"x&#x263A;\"/></p>", false },
        { "comment",                   "<p><!-- c --><name v=\"A\"/></p>", false },
        { "CDATA",                     "<p><![CDATA[<name v=\"B\"/>]]><name v=\"A\"/></p>", false },
        { "processing instruction",    "<p><?pi x?><name v=\"A\"/></p>", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto text = juce::String::fromUTF8 (c.text);
        // The markup check comes before the parser here too, so each row has to be text that a
        // conversion would let through.
        ASSERT_TRUE (isSafeToParse (text));

        auto element = parseSourceText (text);
        ASSERT_NE (element, nullptr);
        auto framework = ProgramTree::of (*element);
        auto own = ownReading (text);

        // Checked for the declined rows as well: returning a tree there would be a failure even if
        // the tree happened to match.
        EXPECT_EQ (own != nullptr, c.ownReads);

        if (own != nullptr)
            EXPECT_TRUE (*own == *framework);
    }

    // The comparison sees what the rules read: a first value or a name one byte off.
    auto a = ownReading ("<p><name v=\"A\"/></p>");
    // The last two differ by structure rather than spelling: one has an extra child, the other
    // puts w="B" in front, so the first value is "B" although v is still "A".
    for (auto other : { "<p><name v=\"B\"/></p>", "<p><nome v=\"A\"/></p>", "<p><name v=\"A\"/><x/></p>", "<p><name w=\"B\" v=\"A\"/></p>" })
        EXPECT_FALSE (*a == *ownReading (other)) << other;
}

TEST (ProgramTree, TagLookupIgnoresLetterCaseAsTheFrameworkDoes)
{
    // Near misses around the wanted names: one letter more or fewer, and letters beyond ASCII,
    // where comparing bytes and comparing characters could part ways.
    const char* const tagNames[] = { "name", "NAME", "nAmE", "names", "nam", "nme", "n\xc4\xb1me", "NAM\xc3\x89", "\xc3\xa9", "modules", "MODULE" };
    const char* const wanted[] = { "name", "module", "modules" };

    for (auto* tag : tagNames)
    {
        auto text = "<p><" + juce::String::fromUTF8 (tag) + "/></p>";
        auto element = parseSourceText (text);
        ASSERT_NE (element, nullptr) << tag;
        auto tree = ownReading (text);
        ASSERT_NE (tree, nullptr) << tag;

        // No expected answers are listed; the framework's own lookup supplies them. Each root has
        // a single child, so found or not found is all there is to compare.
        for (auto* w : wanted)
            EXPECT_EQ (tree->getChildByName (tree->getRoot(), w) != nullptr, element->getChildByName (w) != nullptr) << tag << " / " << w;
    }
}

TEST (ProgramTree, ConvertsAsTheFrameworksTreeConverts)
{
    // A whole bank through both readings: the presets are the same byte for byte.
    ScratchFolder scratch;
    // The bank mixes both routes: the first program holds nothing that the table above shows being
    // declined, while the comment in the third sends it to the framework.
    auto source = scratch.write ("bank.xml", bank (program ("Rock &amp; Roll", "<EarlyReflections><EarlyDiffuse v=\"0.75\"/></EarlyReflections>")
                                                   + program ("With &#38; reference", "<EQBass v=\" 0.5\"/>")
                                                   + program ("Commented", "<!-- c --><Reverb><Decay v=\"0.3\"/></Reverb>")));
    EXPECT_EQ (programsReadAlone (source), programsReadWhole (source));
}
