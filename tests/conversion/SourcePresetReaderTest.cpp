/*
 * Follows source files from their bytes to converted presets. The bytes are decoded to text, the
 * text has to pass a strict check of its markup before the XML parser gets it, and then each
 * program is walked to its name and parameters. Some tests enter at one step, through
 * decodeSourceText, isSafeToParse or parseSourceText; others run convertFile on files in a scratch
 * folder and look at its result, title, message and output. A refused document gives the title
 * "Invalid file", while a single preset that cannot be written gives another title and leaves the
 * other presets standing.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

using namespace zorta;
using namespace zorta::test;

namespace
{
    // Expected word for word. notXml stands for more than text that is not XML: a missing file, a
    // folder, a pipe and markup refused before parsing give it as well. notOurs needs a document
    // that parses but has no first info element with the right creator.
    const juce::String notXml ("This is not an Kavrel preset file! Please verify that you supplied the correct file");
    const juce::String notOurs ("This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file");

    struct ValidationCase
    {
        const char* what;
        juce::String text;
        juce::String expectedMessage;   // empty: accepted
    };

    const juce::String oneProgram = program ("P", "");

    // The table settles what counts as a match. Element names are also found in capitals and the
    // root may have another name, but the creator attribute's name and value must match exactly.
    // References are resolved first, so a creator whose space is written as a character reference
    // passes. Only the first info element decides, and a missing programs element is no error.
    std::vector<ValidationCase> validationCases()
    {
        return {
            { "a good bank",                        bank (oneProgram), {} },
            { "plain text",                         "just some words", notXml },
            { "an empty file",                      "", notXml },
            { "white space only",                   " \r\n\t ", notXml },
            { "an unclosed element",                "<bank><info creator=\"Velmont Reverb\"/>", notXml },
            { "a malformed header",                 "<?xml version=\"1.0\" <bank/>", notXml },
            { "no info",                            "<bank><programs/></bank>", notOurs },
            { "creator in other letter case",       bank (oneProgram, "velmont reverb"), notOurs },
            { "creator with a trailing space",      bank (oneProgram, "Velmont Reverb "), notOurs },
            { "the newer product as creator",       bank (oneProgram, "Velmont Reverb 2"), notOurs },
            { "creator attribute missing",          "<bank><info maker=\"Velmont Reverb\"/></bank>", notOurs },
            { "Creator attribute in other case",    "<bank><info Creator=\"Velmont Reverb\"/></bank>", notOurs },
            { "first of two infos is wrong",        "<bank><info creator=\"x\"/><info creator=\"Velmont Reverb\"/></bank>", notOurs },
            { "INFO and PROGRAMS in capitals",      "<Anything><INFO creator=\"Velmont Reverb\"/><PROGRAMS/></Anything>", {} },
            { "no programs element",                "<bank><info creator=\"Velmont Reverb\"/></bank>", {} },
            { "an escaped creator",                 "<bank><info creator=\"Velmont&#32;Reverb\"/></bank>", {} },
        };
    }
}

TEST (SourcePresetValidation, AcceptsOrRejectsWithTheExactTexts)
{
    ScratchFolder scratch;

    for (auto& c : validationCases())
    {
        SCOPED_TRACE (c.what);
        auto source = scratch.write ("source.xml", c.text);
        auto out = scratch.file ("out");
        // Start values that no message uses, so that a success can be seen to leave both strings
        // alone.
        juce::String title ("untouched"), message ("untouched");

        auto ok = convertFile (source, title, message, out);

        if (c.expectedMessage.isEmpty())
        {
            EXPECT_TRUE (ok);
            EXPECT_EQ (title, "untouched");
            EXPECT_EQ (message, "untouched");
        }
        else
        {
            EXPECT_FALSE (ok);
            EXPECT_EQ (title, "Invalid file");
            EXPECT_EQ (message, c.expectedMessage);
            EXPECT_FALSE (out.exists()) << "a rejection must touch no output";
        }

        // The good bank leaves a folder behind; without this the next case, a rejection, would
        // find it and fail its check that no output exists.
        out.deleteRecursively();
    }
}

TEST (SourcePresetValidation, MissingFileAndFolderAreRejectedAsNotXml)
{
    ScratchFolder scratch;
    juce::String title, message;

    EXPECT_FALSE (convertFile (scratch.file ("missing.xml"), title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);

    scratch.file ("folder.xml").createDirectory();
    EXPECT_FALSE (convertFile (scratch.file ("folder.xml"), title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);

   #if ! JUCE_WINDOWS
    // A named pipe (a file swapped for one after it was listed) is never waited on.
    auto pipe = scratch.file ("pipe.xml");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does, so a reader that did not look at the kind of file first would hang the test.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (convertFile (pipe, title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);
   #endif
}

TEST (SourcePresetValidation, ReadsUtf8AndUtf16WithByteOrderMarks)
{
    ScratchFolder scratch;
    auto text = bank (program (juce::String::fromUTF8 ("Caf\xc3\xa9"), "<EQTreble v=\"0.75\"/>"));

    juce::MemoryOutputStream utf8Bom, utf16le, utf16be;
    utf8Bom.write ("\xef\xbb\xbf", 3);
    utf8Bom << text;
    utf16le.write ("\xff\xfe", 2);
    utf16be.write ("\xfe\xff", 2);

    // A cast to short is enough here, since each character of this text fits one UTF-16 unit: the
    // accented e is U+00E9, stored as e9 00 or 00 e9. Characters above U+FFFF need a surrogate
    // pair and have a test of their own, which uses toUTF16.
    for (auto c : text)
    {
        utf16le.writeShort ((short) c);
        utf16be.writeShortBigEndian ((short) c);
    }

    // One text in three encodings has to give the same file name and the same value: EQTreble 0.75
    // converts to 12.0. The output is deleted after each pass, so a file from the pass before
    // cannot satisfy the check.
    for (auto* stream : { &utf8Bom, &utf16le, &utf16be })
    {
        auto source = scratch.writeBytes ("source.xml", stream->getData(), stream->getDataSize());
        auto out = scratch.file ("out");
        juce::String title, message;

        ASSERT_TRUE (convertFile (source, title, message, out)) << message;
        auto written = out.getChildFile (juce::String::fromUTF8 ("Caf\xc3\xa9.xml"));
        ASSERT_TRUE (written.existsAsFile());
        EXPECT_TRUE (written.loadFileAsString().contains ("<PARAM id=\"HBoost\" value=\"12.0\"/>"));
        out.deleteRecursively();
    }

    // UTF-16 without a byte-order mark is not read.
    auto noBom = scratch.writeBytes ("nobom.xml", (const char*) utf16le.getData() + 2, utf16le.getDataSize() - 2);
    juce::String title, message;
    // Without its mark the text begins with the bytes 3c 00, and those zeros are not taken as a
    // sign of UTF-16.
    EXPECT_FALSE (convertFile (noBom, title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);
}

//==============================================================================
TEST (SourceValue, ReadsTheFirstAttributeLikeTheFrameworkDoes)
{
    struct Case { const char* attributes; float expected; };

    // An attribute's name plays no part, only its position, which is why "anyName" and "a" serve
    // as well as "v". Text that is no number gives 0 rather than an error, the same as an element
    // without attributes.
    const Case cases[] = {
        { "v=\"0.5\"",                0.5f },
        { "anyName=\"0.25\"",         0.25f },
        { "a=\"0.75\" b=\"0.1\"",     0.75f },   // first in document order
        { "",                         0.0f },    // no attribute
        { "v=\"\"",                   0.0f },
        { "v=\"abc\"",                0.0f },
        { "v=\"  \t0.5\"",            0.5f },    // leading white space skipped
        { "v=\"+0.5\"",               0.5f },
        { "v=\"-0.125\"",             -0.125f },
        { "v=\"2.5e-1\"",             0.25f },
        { "v=\"0.5 dB\"",             0.5f },    // trailing text ignored
        { "v=\"0.5.7\"",              0.5f },
        { "v=\"1e39\"",               std::numeric_limits<float>::infinity() },   // beyond single precision
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        auto element = parseSourceText (juce::String ("<p ") + c.attributes + "/>");
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (readSourceValue (*element), c.expected);
    }

    // NaN never equals itself, so it is tested with its own predicate instead of a row in the
    // table.
    EXPECT_TRUE (std::isinf (readSourceValue (*parseSourceText ("<p v=\"-INF\"/>"))));
    EXPECT_TRUE (std::isnan (readSourceValue (*parseSourceText ("<p v=\"nan\"/>"))));
}

// The parameters are reached step by step: modules, its first module, then parameters. If a step
// finds nothing, the walk ends without parameters and does not try a sibling: after an empty first
// module, the EQTreble in the second is left unread. The name is read separately, so a program can
// have a name and no parameters.
TEST (ProgramWalk, FindsParametersThroughTheFirstModuleOnly)
{
    struct Case { const char* what; const char* programText; const char* expectedName; juce::StringArray expectedParams; };

    const Case cases[] = {
        { "complete",                 "<p><name v=\"A\"/><modules><module><parameters><EQTreble v=\"1\"/></parameters></module></modules></p>", "A", { "HBoost=24.0" } },
        { "capitalised lookups",      "<p><NAME v=\"A\"/><Modules><MODULE><Parameters><EQTreble v=\"1\"/></Parameters></MODULE></Modules></p>", "A", { "HBoost=24.0" } },
        { "no name element",          "<p><modules><module><parameters/></module></modules></p>", "", {} },
        { "name without attributes",  "<p><name/></p>", "", {} },
        { "no modules",               "<p><name v=\"A\"/></p>", "A", {} },
        { "no module",                "<p><name v=\"A\"/><modules/></p>", "A", {} },
        { "no parameters",            "<p><name v=\"A\"/><modules><module/></modules></p>", "A", {} },
        { "second module ignored",    "<p><name v=\"A\"/><modules><module/><module><parameters><EQTreble v=\"1\"/></parameters></module></modules></p>", "A", {} },
        { "first name taken",         "<p><name v=\"A\"/><name v=\"B\"/></p>", "A", {} },
        { "text between elements",    "<p>text<name v=\"A\"/>more<modules>x<module>y<parameters>z<EQTreble v=\"1\"/>w</parameters></module></modules></p>", "A", { "HBoost=24.0" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto programElement = parseSourceText (c.programText);
        ASSERT_NE (programElement, nullptr);
        EXPECT_EQ (getProgramName (*programElement), c.expectedName);

        ConvertedPreset preset;

        // A null result means that one of the steps down to the parameters is missing; the program
        // is then still a preset, only with no converted values.
        if (auto* parameters = findParameters (*programElement))
            dispatchParameters (*parameters, preset);

        // These two entries close a written preset, after the converted parameters. The expected
        // lists do not name them, so the comparison relies on paramsOf leaving them out.
        appendParam (preset, "Gain", 0.0);
        appendParam (preset, "DryWet", 33.0);
        EXPECT_EQ (paramsOf (preset), c.expectedParams);
    }
}

TEST (ProgramWalk, EveryChildOfProgramsIsAProgramAndTextIsIgnored)
{
    ScratchFolder scratch;
    auto source = scratch.write ("bank.xml",
        "<bank><info creator=\"Velmont Reverb\"/><programs>some text"
        "<a><name n=\"One\"/></a><!-- a comment --><b><name n=\"Two\"/></b>more text<c/>"
        "</programs><programs><x><name n=\"Never\"/></x></programs></bank>");
    juce::String title, message;
    juce::Array<juce::File> written;

    ASSERT_TRUE (convertFile (source, title, message, scratch.file ("out"), &written));
    // The listing is sorted, which puts ".xml" first, while written keeps document order, with the
    // nameless third program last. "Never" must not appear, because only the first programs
    // element is read.
    EXPECT_EQ (fileNamesIn (scratch.file ("out")), juce::StringArray ({ ".xml", "One.xml", "Two.xml" }));
    ASSERT_EQ (written.size(), 3);
    EXPECT_EQ (written[0].getFileName(), "One.xml");
    EXPECT_EQ (written[2].getFileName(), ".xml");
}

TEST (ProgramWalk, ProgramsParsedAloneReadAsInTheWholeDocument)
{
    // Each program is parsed from its own text, the structure with the programs left
    // empty: both must read what the whole document reads, whatever stands around them.
    const auto params = "<modules><module><parameters><EarlyDiffuse v=\"0.75\"/><p:Decay v='0.5'/>"
                        "<Equalizer><EQBass v=\"0.25\"/></Equalizer></parameters></module></modules>";
    const auto info = juce::String ("<info creator=\"Velmont Reverb\"/>");
    // The three programs differ in kind: one has a name and parameters, the middle one is empty
    // and nameless, and the last has references in its name that resolve to "Two & 3", hexadecimal
    // 33 being the code of the digit 3.
    const juce::String programs = "<a><name n=\"One\"/>" + juce::String (params) + "</a><b/><c><name n='Two &amp; &#x33;'/></c>";

    const struct { const char* what; juce::String text; } cases[] = {
        { "a plain bank",                  "<bank>" + info + "<programs>" + programs + "</programs></bank>" },
        { "text, comments, CDATA and instructions between programs",
                                           "<bank>" + info + "<programs>\r\n text<!-- <x/> --><![CDATA[<y/>]]><?pi <z/>?>"
                                             "<a><name n=\"A\"/>" + params + "</a> &lt;tail&gt; <!--c--></programs></bank>" },
        { "an instruction before a program after text",
                                           "<bank>" + info + "<programs>text<?pi?><a><name n=\"A\"/></a></programs></bank>" },
        { "programs in capitals, after other elements with children",
                                           "<bank><x><y><z/></y></x>" + info + "<PROGRAMS>" + programs + "</PROGRAMS></bank>" },
        { "a second programs element",     "<bank>" + info + "<programs>" + programs + "</programs><programs><d/></programs></bank>" },
        { "info after programs",           "<bank><programs>" + programs + "</programs>" + info + "</bank>" },
        { "info with children",            "<bank><info creator=\"Velmont Reverb\"><programs><q/></programs></info><programs>" + programs + "</programs></bank>" },
        { "a self-closing programs",       "<bank>" + info + "<programs/></bank>" },
        { "names with prefixes and dots",  "<v:bank>" + info + "<v:programs><p.x:prog><name n=\"P\"/>" + params + "</p.x:prog></v:programs></v:bank>" },
        { "mismatched end tags",           "<bank>" + info + "<programs><a><name n=\"A\"></b></a></x></bank>" },
        { "a program never closed",        "<bank>" + info + "<programs><a><name n=\"A\"/>" },
        { "the root never closed",         "<bank>" + info + "<programs>" + programs + "</programs>" },
        { "content after the root",        "<bank>" + info + "<programs>" + programs + "</programs></bank><bank><programs><z/></programs></bank>" },
        { "a header, a doctype, comments", "<?xml version=\"1.0\"?><!DOCTYPE bank><!-- c --><bank>" + info + "<programs>" + programs + "</programs></bank>" },
        { "names with letters beyond ASCII",
                                           juce::String::fromUTF8 ("<bank>") + info + juce::String::fromUTF8 ("<programs><g\xc3\xa9n\xc3\xa9ral><name n=\"\xc3\x89\"/>")
                                             + params + juce::String::fromUTF8 ("</g\xc3\xa9n\xc3\xa9ral><\xc3\xa9 a\xc3\xa9=\"1\"/></programs></bank>") },
        { "a wrong creator",               "<bank><info creator=\"x\"/><programs>" + programs + "</programs></bank>" },
        { "text, CDATA, a comment and an instruction among the root's children",
                                           "<bank>t<![CDATA[x]]><!--c--><?pi?><c><g/></c>" + info + "<programs>" + programs + "</programs></bank>" },
    };

    ScratchFolder scratch;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto file = scratch.write ("bank.xml", c.text);
        // The table holds no expected results: the two ways of reading only have to agree. This
        // lets broken input take part, such as a program that is never closed, whatever the parser
        // makes of it.
        EXPECT_EQ (programsReadAlone (file), programsReadWhole (file));
    }
}

TEST (ProgramWalk, EmptyProgramsSucceedsAndWritesNothing)
{
    ScratchFolder scratch;
    juce::String title, message;

    // A bank whose programs element is empty and one that has none are handled alike: success, and
    // the output folder is not even created.
    for (auto text : { bank (""), juce::String ("<bank><info creator=\"Velmont Reverb\"/></bank>") })
    {
        ASSERT_TRUE (convertFile (scratch.write ("bank.xml", text), title, message, scratch.file ("out")));
        EXPECT_FALSE (scratch.file ("out").exists());
    }
}

//==============================================================================
// Files crafted to crash, hang or read other files must be refused before parsing.
TEST (HostileInput, DeepNestingIsRefused)
{
    // Seven bytes a level make about 2 MB, well below the size limit for source files, so size
    // alone would not stop this text. A parser that recurses once per level would run out of
    // stack.
    const int levels = 300000;
    auto deep = repeated ("<a>", levels) + repeated ("</a>", levels);

    EXPECT_FALSE (isSafeToParse (deep));
    EXPECT_EQ (parseSourceText (deep), nullptr);

    // Unclosed, and nested inside a real bank.
    auto unclosed = "<bank><info creator=\"Velmont Reverb\"/>" + repeated ("<a x='>'>", levels);
    // The '>' inside the quoted value does not end the tag, so the scan has to follow quotes to
    // count these levels, and it must stop without waiting for end tags.
    EXPECT_FALSE (isSafeToParse (unclosed));
}

TEST (HostileInput, DepthLimitLeavesRealisticDocumentsAlone)
{
    // The limit itself is still allowed: maxElementDepth nested elements pass, and one b around
    // them is refused.
    auto atLimit = repeated ("<a>", maxElementDepth) + repeated ("</a>", maxElementDepth);
    auto overLimit = "<b>" + atLimit + "</b>";

    EXPECT_TRUE (isSafeToParse (atLimit));
    EXPECT_NE (parseSourceText (atLimit), nullptr);
    EXPECT_FALSE (isSafeToParse (overLimit));

    // Markup-looking text inside comments and CDATA, and siblings, do not count.
    auto busy = "<?xml version=\"1.0\"?><!-- <a><a><a> --><r x=\"&lt;a&gt;&#60;a>\" y='>'>"
                  + repeated ("<s/><t></t><![CDATA[<a><a>]]><!-- <a> -->", 10000) + "</r>";
    // The text stays at depth two, r and one child, however long it gets: its 10,000 repeats are
    // siblings, self-closing or closed at once.
    EXPECT_TRUE (isSafeToParse (busy));

    // Quotes that the parser would not read as quotes cannot hide nesting.
    EXPECT_FALSE (isSafeToParse ("<r><a x'>" + repeated ("<a>", 100000) + "'>"));
    // A scan that took the quote as the start of a value would jump over 100,000 opening tags to
    // the closing quote, while a parser that ends the tag earlier would nest them.
    EXPECT_FALSE (isSafeToParse ("<r><a,b c=\"" + repeated ("<a>", 100000) + "\">"));
}

TEST (HostileInput, EntityDeclarationsAndExternalDtdsAreRefused)
{
    ScratchFolder scratch;
    // This entity holds the very creator that validation asks for. If the parser loaded the file,
    // the reference to it would resolve and the bank would be accepted, so the rejection shows
    // that it was not used.
    auto secret = scratch.write ("secret.dtd", "<!ENTITY creator \"Velmont Reverb\">");

    // In the first text each entity is ten of the one before: a is 10 characters, b 100, c 1,000
    // and d 10,000. Further down, an empty instruction is split over two literals because two
    // question marks followed by '>' are a trigraph in older C++.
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
    // Predefined entity names may be in capitals, which XML itself does not allow, and a named
    // entity outside them, such as nbsp, fails. Character references have to name a character: 0,
    // a value above 10FFFF and the surrogate D800 are refused. The check ends with the root
    // element, so the junk after it does no harm.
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

TEST (HostileInput, OversizedOutputIsReportedNotBuilt)
{
    // Each visit of a group name converts the first group's children again, so a modest
    // file could ask for billions of PARAMs. Such a program is reported, not written.
    auto parameters = "<EarlyReflections>" + repeated ("<EarlyDiffuse v=\"1\"/>", 2000) + "</EarlyReflections>"
                        + repeated ("<EarlyReflections/>", 2000);

    ScratchFolder scratch;
    // About 80 KB of source: the filled group and 2,000 empty ones make 2,001 visits of 2,000
    // children, over four million conversions. The harmless program comes second, so it also shows
    // that the run goes on after a refused preset.
    auto source = scratch.write ("bomb.xml", bank (program ("Bomb", parameters) + program ("Fine", "<EQBass v=\"0\"/>")));
    juce::String title, message;

    EXPECT_FALSE (convertFile (source, title, message, scratch.file ("out")));

    EXPECT_EQ (title, "Presets not written");
    EXPECT_TRUE (message.contains ("\"Bomb.xml\"")) << message;
    EXPECT_EQ (fileNamesIn (scratch.file ("out")), juce::StringArray ({ "Fine.xml" }));
}

TEST (HostileInput, LimitsFarBeyondAnyPresetAreRefusedWithTheirReason)
{
    // Names: element and attribute names together, each counted once however often used.
    auto names = [] (int n, const juce::String& extra)
    {
        // The elements are numbered from n down to 1, which gives n different names. n1 also
        // follows each of them and is an attribute on every second one; those repeats must not add
        // to the count.
        juce::MemoryOutputStream elements;

        for (int i = 0; i < n; ++i)
            elements << "<n" << (n - i) << (i % 2 == 0 ? "/>" : " n1=\"\"/>") << "<n1/>";

        return bank (program ("P", elements.toUTF8() + extra));
    };

    // References: in one attribute value only, not in text or across values.
    auto references = [] (int n)
    {
        // Values are counted one at a time and text not at all. At n = 256 the name and the b
        // value hold 256 references each and the text holds 512, and the file is still accepted.
        auto many = repeated ("&amp;", n);
        return bank (program (repeated ("&#x41;", n), "") + program ("Text", "<a>" + many + many + "</a><b v=\"" + many + "\"/>"));
    };

    const auto tooManyNames = "This file uses more than 4096 different element and attribute names, far more than any preset file";
    const auto tooManyReferences = "This file has an attribute value with more than 256 references such as &amp;, far more than any preset file";

    // With the limit of 4,096 that the message names and 11 names in the bank around it, n is
    // 4,085. Each extra string adds two new names, once as elements and once as attributes; n1 and
    // n2 in the second string are already counted.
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
        EXPECT_EQ (convertFile (scratch.write ("limits.xml", c.text), title, message, dryRun), c.expectedMessage.isEmpty());
        EXPECT_EQ (message, c.expectedMessage);
        EXPECT_EQ (title, c.expectedMessage.isEmpty() ? "" : "Invalid file");
    }
}

//==============================================================================
// The bytes are read once, strictly: what the check sees is what the parser reads.
namespace
{
    // Joins the parts as bytes and decodes them in one go, so broken or overlong sequences can
    // stand next to ordinary text just as they would in a file.
    juce::String decode (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock bytes;

        for (auto& part : parts)
            bytes.append (part.getData(), part.getSize());

        return decodeSourceText (bytes.getData(), bytes.getSize());
    }

    // Stops at the first NUL because the length comes from strlen; byte sequences with a zero in
    // them are built with raw.
    juce::MemoryBlock b (const char* text)                       { return { text, strlen (text) }; }
    juce::MemoryBlock b (const juce::String& text)               { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }
    // Takes ints so that values above 127 can be listed in braces without a narrowing error where
    // char is signed; each is then cut to one byte.
    juce::MemoryBlock raw (std::initializer_list<int> bytes)
    {
        juce::MemoryBlock block;
        for (auto x : bytes) { auto c = (char) x; block.append (&c, 1); }
        return block;
    }

    // Overlong encodings of '<', '>', '&' and '?'.
    const auto lt = raw ({ 0xc0, 0xbc }), gt = raw ({ 0xc0, 0xbe }), amp = raw ({ 0xc0, 0xa6 });
}

TEST (HostileInput, OverlongAndBrokenUtf8IsNeverReadAsMarkup)
{
    const auto head = b ("<p><info creator=\"Velmont Reverb\"/><programs>");

    struct Case { const char* what; juce::String text; };

    // c0 bc carries the bits of 3c, '<', in two bytes where one would do; c0 be and c0 a6 do the
    // same for '>' and '&'. UTF-8 forbids such forms, but a lenient decoder turns them into markup
    // that a check made before decoding has not seen.
    const Case cases[] = {
        { "an overlong '<' before an instruction inside an element (looped forever)",
          decode ({ head, b ("<x>"), lt, b ("?a?>b</x></programs></p>") }) },
        { "deep nesting written with overlong '<' (overflowed the stack)",
          decode ({ head, b ("<x>"), b (repeated (juce::String::fromUTF8 ("\xc0\xbc" "a>"), 100000)) }) },
        { "entities declared and referenced with overlong markup (expanded without bound)",
          decode ({ b ("<!DOCTYPE p ["), lt, b ("!ENTITY a \"aaaaaaaaaa\""), gt, b ("]><p><info creator=\""),
                    amp, b ("a;"), amp, b ("a;\"/></p>") }) },
        { "a surrogate encoded in UTF-8",          decode ({ head, b ("<x n=\""), raw ({ 0xed, 0xa0, 0x80 }), b ("\"/></programs></p>") }) },
        { "a value above U+10FFFF",                decode ({ head, b ("<x n=\""), raw ({ 0xf4, 0x90, 0x80, 0x80 }), b ("\"/></programs></p>") }) },
        { "a sequence cut short at the end",       decode ({ head, b ("</programs></p>"), raw ({ 0xe2, 0x82 }) }) },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Decoded byte by byte: no markup character comes out of a broken sequence.
        EXPECT_FALSE (c.text.containsChar (0xfffd));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (c.text.toRawUTF8(), (int) c.text.getNumBytesAsUTF8()));

        auto root = parseSourceText (c.text);

        // A null root passes as well: refusing the text is as good as reading it harmlessly.
        if (root != nullptr)
        {
            // Nothing but the few elements the bytes spell plainly, and no attribute
            // grown by expansion.
            int elements = 0;
            // A std::function, because the lambda has to call itself for the child elements.
            std::function<void (const juce::XmlElement&)> count = [&] (const juce::XmlElement& e)
            {
                ++elements;
                for (int a = 0; a < e.getNumAttributes(); ++a)
                    EXPECT_LT (e.getAttributeValue (a).length(), 40);
                for (auto* child : e.getChildIterator())
                    count (*child);
            };
            count (*root);
            // The plainly written elements are at most p, info, programs and x, four in number;
            // markup revived from the overlong bytes would add more.
            EXPECT_LE (elements, 5);
        }
    }

    // The same text well-formed is read as before.
    auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    EXPECT_EQ (decode ({ b (cafe) }), cafe);
    EXPECT_EQ (decode ({ raw ({ 'C', 'a', 'f', 0xe9 }) }), cafe) << "Latin-1 bytes, read as the Windows code page";
}

TEST (HostileInput, BytesAfterANulDecideNothing)
{
    // The parser stops at the first NUL: the bytes after it must not choose the encoding.
    auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    // 0xff cannot occur in UTF-8. If it counted, the whole text would be taken for the code page
    // and the two bytes of the accented letter would become two characters.
    EXPECT_EQ (decode ({ b (cafe), raw ({ 0, 0xff }) }), cafe) << "UTF-8, then a byte that is not";
    EXPECT_EQ (decode ({ raw ({ 0xef, 0xbb, 0xbf }), b (cafe), raw ({ 0, 0xc0, 0xbc }) }), cafe) << "after a byte-order mark";
    EXPECT_EQ (decode ({ raw ({ 'C', 'a', 'f', 0xe9, 0 }), b (cafe) }), cafe) << "Latin-1 before the NUL, UTF-8 after";
    EXPECT_TRUE (decode ({ raw ({ 0, 0xff }) }).isEmpty());

    // A whole bank: its preset is named as without the tail.
    ScratchFolder scratch;
    auto text = bank (program (cafe, ""));
    auto file = scratch.writeBytes ("tail.xml", text.toRawUTF8(), text.getNumBytesAsUTF8());
    file.appendData ("\0\xff", 2);
    auto programs = programsReadAlone (file);
    ASSERT_EQ (programs.size(), 1);
    EXPECT_TRUE (programs[0].startsWith (cafe + ".xml\n")) << programs[0];
}

TEST (HostileInput, AFileOverTheSizeLimitIsRefusedNamingTheLimit)
{
    // A valid bank made larger than the limit (sparse: it takes no room on disk).
    ScratchFolder scratch;
    auto file = scratch.write ("huge.xml", bank (program ("Hall", "")));

    {
        juce::FileOutputStream out (file);
        // One byte written at offset maxSourceFileSize makes the file one byte larger than the
        // limit. The inner block closes the stream, so the byte has reached the file before the
        // conversion looks at it.
        ASSERT_TRUE (out.setPosition (maxSourceFileSize));
        out.writeByte (' ');
    }

    juce::String title, message;
    EXPECT_FALSE (convertFile (file, title, message, scratch.file ("out")));
    EXPECT_EQ (title, "Invalid file");
    EXPECT_EQ (message, "This file is larger than 256 MB, far larger than any preset file");
    EXPECT_FALSE (scratch.file ("out").exists());
}

TEST (HostileInput, ByteOrderMarksAloneAreEmptyAndNothingIsReadPastTheBytes)
{
    // The last entry has one byte after its mark, half a UTF-16 unit. 3c with a zero from beyond
    // the end would be '<', so the empty result shows that the lone byte is dropped, not
    // completed.
    for (auto bytes : { raw ({ 0xef, 0xbb, 0xbf }), raw ({ 0xff, 0xfe }), raw ({ 0xfe, 0xff }), raw ({ 0xff, 0xfe, 0x3c }) })
    {
        // A buffer of exactly these bytes: AddressSanitizer catches a read past it.
        std::vector<char> exact ((const char*) bytes.getData(), (const char*) bytes.getData() + bytes.getSize());
        EXPECT_TRUE (decodeSourceText (exact.data(), exact.size()).isEmpty());

        ScratchFolder scratch;
        juce::String title, message;
        EXPECT_FALSE (convertFile (scratch.writeBytes ("bom.xml", exact.data(), exact.size()), title, message, scratch.file ("out")));
        EXPECT_EQ (message, notXml);
    }
}

TEST (SourcePresetValidation, Utf16NamesOutsideTheBasicPlaneKeepTheirCharacter)
{
    // A program named with an emoji, in UTF-16 with surrogate pairs, both byte orders.
    auto text = bank (program (juce::String::fromUTF8 ("\xf0\x9f\x98\x80"), ""));

    for (bool bigEndian : { false, true })
    {
        juce::MemoryOutputStream utf16;
        utf16.write (bigEndian ? "\xfe\xff" : "\xff\xfe", 2);

        // The emoji U+1F600 becomes the units d83d and de00, and each unit is written in the byte
        // order of this pass; the loop ends at the terminating zero. A reader that took the units
        // singly would not give the expected file name.
        auto* units = text.toUTF16().getAddress();

        for (; *units != 0; ++units)
            bigEndian ? utf16.writeShortBigEndian ((short) *units) : utf16.writeShort ((short) *units);

        ScratchFolder scratch;
        juce::String title, message;
        juce::Array<juce::File> written;
        ASSERT_TRUE (convertFile (scratch.writeBytes ("emoji.xml", utf16.getData(), utf16.getDataSize()),
                                  title, message, scratch.file ("out"), &written)) << message;
        ASSERT_EQ (written.size(), 1);
        EXPECT_EQ (written[0].getFileName(), juce::String::fromUTF8 ("\xf0\x9f\x98\x80.xml"));
        EXPECT_TRUE (written[0].existsAsFile());
    }
}

TEST (HostileInput, SameAcceptanceOnEverySystem)
{
    // Leading zeros are allowed within bounds: 10 decimal digits pass and 14 do not, 8 hexadecimal
    // digits pass and 9 do not. For an instruction inside an element, the check looks past
    // comments, blanks and further instructions to what comes next: a tag is fine, while text,
    // even a reference, is not.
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

        // An accepted text also has to get through the parser, so the check cannot promise more
        // than the parser reads.
        if (c.accepted)
            EXPECT_NE (parseSourceText (c.text), nullptr);
    }

    // The instruction must not cost the elements around it: name before it and modules after it
    // both have to be found.
    auto root = parseSourceText ("<program><!-- c --><name value=\"Commented\"/><?pi x?><modules/></program>");
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (getProgramName (*root), "Commented");
    EXPECT_NE (root->getChildByName ("modules"), nullptr);
}

TEST (SourceValue, NumbersAreReadExactly)
{
    // "0.00000000000000000001e20" is 1e-20 times 1e20: its only non-zero digit is the 20th after
    // the point, so a reader that gave up after 18 digits would return 0. "1e" and "1e+" have no
    // exponent digits and stay at 1, and "2E-1x" stops before the x.
    const struct { const char* text; double expected; } cases[] = {
        { "0.5",                               0.5 },
        { "0.1",                               0.1 },
        { "0.30000000000000004",               0.30000000000000004 },
        { "0.00000000000000000001e20",         1.0 },          // digits past the 18th count
        { "123456789012345678901234567890",    1.2345678901234568e29 },
        { "1e2147483648",                      std::numeric_limits<double>::infinity() },
        { "1e-2147483649",                     0.0 },
        { "1e99999999999999999999",            std::numeric_limits<double>::infinity() },
        { "-1e400",                            -std::numeric_limits<double>::infinity() },
        { "0.0001e-400",                       0.0 },
        { "12345e-400",                        0.0 },
        { "4.9e-324",                          4.9e-324 },
        { ".5",                                0.5 },
        { "5.",                                5.0 },
        { "1e",                                1.0 },          // an exponent needs digits
        { "1e+",                               1.0 },
        { "2E-1x",                             0.2 },
        { "  \t+7",                            7.0 },
        { ".",                                 0.0 },
        { "-",                                 0.0 },
        { "0x10",                              0.0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (readSourceNumber (c.text), c.expected) << c.text;

    // Only ASCII white space comes before a number, on every system: white space beyond
    // ASCII (which Windows's C library counts and Linux's does not) begins no number.
    EXPECT_EQ (readSourceNumber (" \t\n\v\f\r0.75"), 0.75);

    // Each of these stands before a number that would read as 0.75; the 0 shows that reading did
    // not get past it.
    for (auto space : { 0xa0, 0x1680, 0x2003, 0x2028, 0x202f, 0x3000, 0x85 })
        EXPECT_EQ (readSourceNumber (juce::String::charToString ((juce::juce_wchar) space) + "0.75"), 0.0) << space;

    // Checked through the conversion too: the value counts as 0, so LBoost gets -24.0.
    EXPECT_EQ (convertParameters (juce::String::fromUTF8 ("<EQBass v=\"\xc2\xa0" "0.75\"/>")), juce::StringArray ({ "LBoost=-24.0" }));

    // Out of range by the number of digits rather than by the exponent.
    const auto manyDigits = juce::String ("1") + juce::String::repeatedString ("0", 400);
    EXPECT_EQ (readSourceNumber (manyDigits), std::numeric_limits<double>::infinity());
    // A negative exponent does not rescue a number that stays too large: 1e400 with e-5 is 1e395.
    EXPECT_EQ (readSourceNumber (manyDigits + "e-5"), std::numeric_limits<double>::infinity());
    EXPECT_EQ (readSourceNumber ("-" + manyDigits + ".5"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (readSourceNumber ("0." + juce::String::repeatedString ("0", 400) + "1"), 0.0);
    // 401 places after the point and an exponent of 500 leave 99, so the result is finite although
    // neither 1e-401 nor 1e500 fits a double by itself.
    EXPECT_EQ (readSourceNumber ("0." + juce::String::repeatedString ("0", 400) + "1e500"), 1e99);

    // A double keeps the sign of zero, which a comparison ignores; "-0.0e5" shows that an exponent
    // does not lose it.
    EXPECT_TRUE (std::signbit (readSourceNumber ("-0")));
    EXPECT_TRUE (std::signbit (readSourceNumber ("-0.0e5")));
    EXPECT_TRUE (std::isnan (readSourceNumber ("-NaN")));
    EXPECT_EQ (readSourceNumber ("-Infinity"), -std::numeric_limits<double>::infinity());

   #if ! JUCE_MINGW
    // Every number with at most 17 significant digits reads as the framework reads it
    // (with MinGW the framework's own reading is the inexact one).
    juce::Random random (42);

    // Values below ten million are printed with 1 to 16 decimal places and read twice, here and by
    // getDoubleValue; the two results must be equal, with no tolerance.
    for (int n = 0; n < 20000; ++n)
    {
        auto value = random.nextDouble() * std::pow (10.0, random.nextInt ({ -8, 8 }));
        auto text = juce::String (value, random.nextInt ({ 1, 17 }));
        EXPECT_EQ (readSourceNumber (text), text.getDoubleValue()) << text;
    }
   #endif
}
