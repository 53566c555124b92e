#include "reading/MarkupCheck.h"
#include "reading/ScopedUnicodeCharacterClasses.h"
#include "TestSupport.h"
#include "native/TestSystem.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

// Files crafted to crash, hang or read other files must be refused before parsing.
TEST (HostileInput, DeepNestingIsRefused)
{
    const int levels = 300000;
    auto deep = repeated ("<a>", levels) + repeated ("</a>", levels);

    EXPECT_FALSE (isSafeToParse (deep));
    EXPECT_EQ (parseSourceText (deep), nullptr);

    // Unclosed, and nested inside a real bank.
    auto unclosed = "<bank><info creator=\"Velmont Reverb\"/>" + repeated ("<a x='>'>", levels);
    EXPECT_FALSE (isSafeToParse (unclosed));
}

TEST (HostileInput, DepthLimitLeavesRealisticDocumentsAlone)
{
    auto atLimit = repeated ("<a>", maxElementDepth) + repeated ("</a>", maxElementDepth);
    auto overLimit = "<b>" + atLimit + "</b>";

    EXPECT_TRUE (isSafeToParse (atLimit));
    EXPECT_NE (parseSourceText (atLimit), nullptr);
    EXPECT_FALSE (isSafeToParse (overLimit));

    // Markup-looking text inside comments and CDATA, and siblings, do not count.
    auto busy = "<?xml version=\"1.0\"?><!-- <a><a><a> --><r x=\"&lt;a&gt;&#60;a>\" y='>'>"
                  + repeated ("<s/><t></t><![CDATA[<a><a>]]><!-- <a> -->", 10000) + "</r>";
    EXPECT_TRUE (isSafeToParse (busy));

    // Quotes that the parser would not read as quotes cannot hide nesting.
    EXPECT_FALSE (isSafeToParse ("<r><a x'>" + repeated ("<a>", 100000) + "'>"));
    EXPECT_FALSE (isSafeToParse ("<r><a,b c=\"" + repeated ("<a>", 100000) + "\">"));
}

TEST (HostileInput, EntityDeclarationsAndExternalDtdsAreRefused)
{
    ScratchFolder scratch;
    auto secret = scratch.write ("secret.dtd", "<!ENTITY creator \"Velmont Reverb\">");

    const juce::String refused[] = {
        // Billion laughs: a few hundred bytes that expand without bound.
        "<?xml version=\"1.0\"?><!DOCTYPE bank [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<bank><info creator=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"/></bank>",
        "<!doctype bank [<!entity x \"y\">]><bank/>",
        "<!DOCTYPE bank SYSTEM \"" + secret.getFullPathName() + "\"><bank><info creator=\"&creator;\"/></bank>",
        "<!DOCTYPE bank PUBLIC \"-//x//y\" \"secret.dtd\"><bank/>",
        "<!DOCTYPE bank [<bank/>",   // never closed
        // A processing instruction inside an element, followed by text: the parser
        // never returns.
        "<bank><info creator=\"Velmont Reverb\"/><?" "?>>",
        "<bank><info creator=\"Velmont Reverb\"/><programs><?pi data?> text <!-- c --></programs></bank>",
    };

    for (auto& text : refused)
    {
        SCOPED_TRACE (text.substring (0, 60));
        juce::String title, message;
        EXPECT_FALSE (convertFile (scratch.write ("hostile.xml", text), title, message, scratch.file ("out")));
        EXPECT_EQ (message, notXml);
    }

    // Processing instructions before the root element, and a DOCTYPE that declares
    // nothing harmful, are still accepted.
    juce::String title, message;
    EXPECT_TRUE (convertFile (scratch.write ("plain.xml", "<?xml version=\"1.0\"?><?editor x?><!DOCTYPE bank>"
                                                          "<bank><info creator=\"Velmont Reverb\"/></bank>"),
                              title, message, scratch.file ("out")));
}

TEST (HostileInput, OnlyPlainlyWellFormedMarkupReachesTheParser)
{
    const struct { const char* text; bool accepted; } cases[] = {
        { "<a b=\"1\" c='2'/>",                          true },
        { "<a><b>text &amp; &LT; &#65; &#x42;</b></a>",   true },
        { "<a>\n<!-- c --><![CDATA[<x>]]>\n</a>trailing <junk",  true },   // nothing after the root is read
        { "<?xml version=\"1.0\"?>\n<!-- c --><?pi?><a/>", true },
        { "<a b=x/>",                                      false },   // unquoted value
        { "<a b/>",                                        false },
        { "< a/>",                                         false },
        { "<a <!-- c --> b='1'/>",                         false },   // markup inside a tag
        { "<a b='<'/>",                                    false },
        { "<a>x & y</a>",                                  false },   // bare ampersand
        { "<a>&nbsp;</a>",                                 false },   // no DTD defines it
        { "<a b='&#0;'/>",                                 false },
        { "<a>&#x110000;</a>",                             false },
        { "<a>&#xD800;</a>",                               false },
        { "<a><!x></a>",                                   false },
        { "<a><b></a><?pi?>text</a>",                      false },
        { "</a>",                                          false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isSafeToParse (c.text), c.accepted) << c.text;
}

TEST (HostileInput, LimitsFarBeyondAnyPresetAreRefusedWithTheirReason)
{
    // Names: element and attribute names together, each counted once however often used.
    auto names = [] (int n, const juce::String& extra)
    {
        juce::MemoryOutputStream elements;

        for (int i = 0; i < n; ++i)
            elements << "<n" << (n - i) << (i % 2 == 0 ? "/>" : " n1=\"\"/>") << "<n1/>";

        return bank (program ("P", elements.toUTF8() + extra));
    };

    // References: in one attribute value only, not in text or across values.
    auto references = [] (int n)
    {
        auto many = repeated ("&amp;", n);
        return bank (program (repeated ("&#x41;", n), "") + program ("Text", "<a>" + many + many + "</a><b v=\"" + many + "\"/>"));
    };

    const auto tooManyNames = "This file uses more than 4096 different element and attribute names, far more than any preset file";
    const auto tooManyReferences = "This file has an attribute value with more than 256 references such as &amp;, far more than any preset file";

    const struct { const char* what; juce::String text; juce::String expectedMessage; } cases[] = {
        { "names at the limit",                  names (maxDistinctNames - 11, ""), {} },   // with the bank's 11 names
        { "one name more",                       names (maxDistinctNames - 11, "<one-more/><and-another/>"), tooManyNames },
        { "a new attribute name past the limit", names (maxDistinctNames - 11, "<n1 new=\"\"/><n2 other=\"\"/>"), tooManyNames },
        { "references at the limit",             references (maxReferencesPerValue), {} },
        { "one reference more",                  references (maxReferencesPerValue + 1), tooManyReferences },
    };

    ScratchFolder scratch;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String title, message;
        ConversionRun::Options dryRun;
        dryRun.dryRun = true;
        dryRun.outputFolder = scratch.file ("out");     // asked about, never made
        EXPECT_EQ (convertFile (scratch.write ("limits.xml", c.text), title, message, dryRun), c.expectedMessage.isEmpty());
        EXPECT_EQ (message, c.expectedMessage);
        EXPECT_EQ (title, c.expectedMessage.isEmpty() ? "" : "Invalid file");
    }
}

TEST (HostileInput, SameAcceptanceOnEverySystem)
{
    const struct { juce::String text; bool accepted; } cases[] = {
        // Letters beyond ASCII in names, as the parser reads them on Windows.
        { juce::String::fromUTF8 ("<programme_g\xc3\xa9n\xc3\xa9ral n\xc3\xa4me=\"1\"/>"), true },
        { juce::String::fromUTF8 ("<a\xc2\xa0" "b=\"1\"/>"),            false },   // no-break space is no letter
        // Beyond the basic plane, Windows tests only the low 16 bits: U+20000 (a letter)
        // as U+0000, U+10330 (a letter) as a combining mark, U+E0041 (no letter) as 'A'.
        { juce::String::fromUTF8 ("<a\xf0\xa0\x80\x80/>"),              false },
        { juce::String::fromUTF8 ("<a\xf0\x90\x8c\xb0 b=\"1\"/>"),      false },
        { juce::String::fromUTF8 ("<a\xf3\xa0\x81\x81/>"),              false },
        // Character references with leading zeros, up to the digits the parser reads.
        { "<a>&#0000000097;</a>",                                        true },
        { "<a>&#00000000000097;</a>",                                    false },   // 14 digits: misread
        { "<a>&#x00000061;</a>",                                         true },
        { "<a>&#x000000061;</a>",                                        false },
        // A processing instruction inside an element is fine before a tag, not before text.
        { "<program><!-- c --><name value=\"Commented\"/><?pi x?><modules/></program>", true },
        { "<a><?pi?>  <!-- c --> <?pi?><b/></a>",                        true },
        { "<a><?pi?></a>",                                               true },
        { "<a><?pi?>text</a>",                                           false },
        { "<a>text<?pi?>more</a>",                                       false },
        { "<a><?pi?><!-- c -->&amp;</a>",                                false },
        { "<a><![CDATA[x]]><?pi?>t</a>",                                 false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (isSafeToParse (c.text), c.accepted);

        if (c.accepted)
            EXPECT_NE (parseSourceText (c.text), nullptr);
    }

    auto root = programTree ("<program><!-- c --><name value=\"Commented\"/><?pi x?><modules/></program>");
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (getProgramName (*root), "Commented");
    EXPECT_NE (root->getChildByName (root->getRoot(), "modules"), nullptr);
}

namespace
{
    /** The characters beyond ASCII a name may hold, read here from the Unicode data
        itself: letters, letter numbers and decimal digits of the basic plane from
        U+00C0 on.
    */
    std::vector<bool> unicodeNameCharacters()
    {
        const auto data = unicodeDataFile();
        juce::StringArray lines;
        data.readLines (lines);

        std::vector<bool> wanted (0x110000, false);
        const juce::StringArray categories { "Lu", "Ll", "Lt", "Lm", "Lo", "Nl", "Nd" };
        int rangeStart = -1;

        for (auto& line : lines)
        {
            auto fields = juce::StringArray::fromTokens (line, ";", "");

            if (fields.size() < 3)
                continue;

            auto code = fields[0].getHexValue32();
            auto first = fields[1].endsWith (", Last>") ? rangeStart : code;
            rangeStart = code;

            if (! fields[1].endsWith (", First>") && categories.contains (fields[2]))
                for (auto c = first; c <= code; ++c)
                    wanted[(size_t) c] = c >= 0xc0 && c <= 0xffff;
        }

        return wanted;
    }
}

TEST (HostileInput, NameCharactersAreTheUnicodeLettersAndDigitsOnEverySystem)
{
    auto wanted = unicodeNameCharacters();
    ASSERT_TRUE (wanted[0xe9] && wanted[0x4e00] && wanted[0x0663])
        << "UnicodeData.txt not read: install unicode-data (scripts/install-deps.sh)";

    ScopedUnicodeCharacterClasses parsersClasses;
    std::vector<juce::String> differ;

    for (juce::juce_wchar c = 128; c < 0x110000; ++c)
    {
        if (c >= 0xd800 && c <= 0xdfff)
            continue;

        const juce::String x = juce::String::charToString (c);
        auto inside = isSafeToParse ("<a" + x + " b=\"1\"/>");
        auto first = isSafeToParse ("<" + x + "/>");

        if (inside != wanted[(size_t) c] || first != wanted[(size_t) c])
            differ.push_back (juce::String::toHexString ((int) c));
        else if (inside)
        {
            // And the parser reads that very name.
            auto parsed = juce::XmlDocument::parse ("<a" + x + " b=\"1\"/>");

            if (parsed == nullptr || parsed->getTagName() != "a" + x || parsed->getStringAttribute ("b") != "1")
                differ.push_back ("parsed otherwise: " + juce::String::toHexString ((int) c));
        }
    }

    EXPECT_TRUE (differ.empty()) << differ.size() << " code points read otherwise, the first "
                                 << juce::StringArray (differ.data(), juce::jmin (20, (int) differ.size())).joinIntoString (" ");
}
