/*
 * Runs small preset banks through convertFile and checks what is accepted, what title and message
 * a refusal gives and which files a success writes. Sources go into a ScratchFolder and the output
 * into an "out" folder there. Two walk tests work closer to the code: one parses a single program
 * and calls getProgramName, findParameters and dispatchParameters itself, the other compares
 * programsReadAlone with programsReadWhole on the same file.
 */
#include "reading/SourcePreset.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    // The refusal for text that parses as XML but whose first info element lacks the exact
    // creator; text that does not parse gets notXml. The whole sentence is compared, so a change
    // of wording must be made here too.
    const juce::String notOurs ("This file is not a Velmont Reverb preset file. Please verify that you supplied the correct file");

    struct ValidationCase
    {
        const char* what;
        juce::String text;
        juce::String expectedMessage;   // empty: accepted
    };

    const juce::String oneProgram = program ("P", "");

    // The rows ask two things of a source: does it parse, and does its first info name the
    // creator. Element names also match in capitals, while the attribute name and its value must
    // match exactly, down to letter case and trailing spaces. The value is compared after XML
    // decoding, so a character reference to 32, a space, passes. The root may have another name,
    // and programs may be absent.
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
        // Both strings start with a marker instead of empty, so a success that cleared or set one
        // of them would show.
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

        // The first row is accepted and leaves this folder behind; if it stayed, the refusal in
        // the next row would fail its check that no output exists.
        out.deleteRecursively();
    }
}

// A path that cannot be read as a file has no message of its own: it is refused with the text used
// for a source that does not parse.
TEST (SourcePresetValidation, MissingFileAndFolderAreRejectedAsNotXml)
{
    ScratchFolder scratch;
    juce::String title, message;

    EXPECT_FALSE (convertFile (scratch.file ("missing.xml"), title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);

    scratch.file ("folder.xml").createDirectory();
    EXPECT_FALSE (convertFile (scratch.file ("folder.xml"), title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);
}

TEST (SourcePresetValidation, ReadsUtf8AndUtf16WithByteOrderMarks)
{
    ScratchFolder scratch;
    // The name holds U+00E9, two bytes in UTF-8 (c3 a9) but one unit in UTF-16, so a wrong
    // decoding changes the file name. EQTreble 0.75 becomes 48 * 0.75 - 24 = 12.0, which shows
    // that the parameters were read as well.
    auto text = bank (program (juce::String::fromUTF8 ("Caf\xc3\xa9"), "<EQTreble v=\"0.75\"/>"));

    juce::MemoryOutputStream utf8Bom, utf16le, utf16be;
    utf8Bom.write ("\xef\xbb\xbf", 3);
    utf8Bom << text;
    utf16le.write ("\xff\xfe", 2);
    utf16be.write ("\xfe\xff", 2);

    // Iterating a juce::String yields whole characters, not UTF-16 units. The cast to short works
    // because this text stays within 16 bits; a character above U+FFFF would be cut and needs a
    // surrogate pair, as in the emoji test.
    for (auto c : text)
    {
        utf16le.writeShort ((short) c);
        utf16be.writeShortBigEndian ((short) c);
    }

    for (auto* stream : { &utf8Bom, &utf16le, &utf16be })
    {
        auto source = scratch.writeBytes ("source.xml", stream->getData(), stream->getDataSize());
        auto out = scratch.file ("out");
        juce::String title, message;

        ASSERT_TRUE (convertFile (source, title, message, out)) << message;
        auto written = out.getChildFile (juce::String::fromUTF8 ("Caf\xc3\xa9.xml"));
        ASSERT_TRUE (written.existsAsFile());
        EXPECT_TRUE (written.loadFileAsString().contains ("<PARAM id=\"HBoost\" value=\"12.0\"/>"));
        // The three turns write the same file name, so a file left from one turn could satisfy the
        // checks of the next.
        out.deleteRecursively();
    }

    // UTF-16 without a byte-order mark is not read.
    auto noBom = scratch.writeBytes ("nobom.xml", (const char*) utf16le.getData() + 2, utf16le.getDataSize() - 2);
    juce::String title, message;
    // Without the mark nothing announces UTF-16: an opening bracket is then 3c followed by a zero
    // byte, where the text ends for the parser.
    EXPECT_FALSE (convertFile (noBom, title, message, scratch.file ("out")));
    EXPECT_EQ (message, notXml);
}

// The path runs from the program to modules, to its first module, to parameters; a gap at one of
// these steps gives no parameters and no error. The name is read apart from that path, so a
// program without modules keeps its name, and one without a name element or attribute is called
// "".
TEST (ProgramWalk, FindsParametersThroughTheFirstModuleOnly)
{
    // expectedParams lists what dispatchParameters adds. Gain and DryWet, appended before the
    // comparison, are left out, even in rows that expect nothing.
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
        auto programElement = programTree (c.programText);
        ASSERT_NE (programElement, nullptr);
        EXPECT_EQ (getProgramName (*programElement), c.expectedName);

        ConvertedPreset preset;

        // Null is a normal result: rows that lack modules, module or parameters skip the dispatch
        // and end with the same empty list as a parameters element without children.
        if (auto* parameters = findParameters (*programElement))
            dispatchParameters (*programElement, *parameters, preset);

        preset.appendParam ("Gain", 0.0);
        preset.appendParam ("DryWet", 33.0);
        EXPECT_EQ (paramsOf (preset), c.expectedParams);
    }
}

// The tags a, b and c show that a program is known by its place under the first programs element,
// not by its tag. c has no name, so its file is called just ".xml"; reading the second programs
// element would add Never.xml.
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
    // The folder listing puts ".xml" first, while written keeps the document order, in which the
    // nameless program comes third.
    EXPECT_EQ (fileNamesIn (scratch.file ("out")), juce::StringArray ({ ".xml", "One.xml", "Two.xml" }));
    ASSERT_EQ (written.size(), 3);
    EXPECT_EQ (written[0].getFileName(), "One.xml");
    EXPECT_EQ (written[2].getFileName(), ".xml");
}

// The two readers are compared with each other, not with fixed results. For the broken banks it
// therefore matters that both yield the same, whatever that is; what a bank should yield is
// settled by the other tests.
TEST (ProgramWalk, ProgramsParsedAloneReadAsInTheWholeDocument)
{
    // Each program is parsed from its own text, the structure with the programs left
    // empty: both must read what the whole document reads, whatever stands around them.
    const auto params = "<modules><module><parameters><EarlyDiffuse v=\"0.75\"/><p:Decay v='0.5'/>"
                        "<Equalizer><EQBass v=\"0.25\"/></Equalizer></parameters></module></modules>";
    const auto info = juce::String ("<info creator=\"Velmont Reverb\"/>");
    // The last name decodes to "Two & 3", as hex 33 is the digit 3, so entities and references
    // inside a program are compared too.
    const juce::String programs = "<a><name n=\"One\"/>" + juce::String (params) + "</a><b/><c><name n='Two &amp; &#x33;'/></c>";

    // Several rows hold decoys that look like programs: x in a comment, y in CDATA, z in an
    // instruction, a programs element inside info and another bank after the root has closed. A
    // reader that cuts the text into programs must pass over the same ones as the reading of the
    // whole document.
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
        EXPECT_EQ (programsReadAlone (file), programsReadWhole (file));
    }
}

// An empty programs element and a missing one both count as success, and the output folder is not
// created when there is no preset to put in it.
TEST (ProgramWalk, EmptyProgramsSucceedsAndWritesNothing)
{
    ScratchFolder scratch;
    juce::String title, message;

    for (auto text : { bank (""), juce::String ("<bank><info creator=\"Velmont Reverb\"/></bank>") })
    {
        ASSERT_TRUE (convertFile (scratch.write ("bank.xml", text), title, message, scratch.file ("out")));
        EXPECT_FALSE (scratch.file ("out").exists());
    }
}

TEST (SourcePresetValidation, Utf16NamesOutsideTheBasicPlaneKeepTheirCharacter)
{
    // A program named with an emoji, in UTF-16 with surrogate pairs, both byte orders.
    auto text = bank (program (juce::String::fromUTF8 ("\xf0\x9f\x98\x80"), ""));

    // The character is U+1F600, in UTF-16 the pair d83d de00: less 0x10000 it is 0xf600, whose
    // upper ten bits are 3d and lower ten 200. The byte order turns the bytes within a unit, not
    // the order of the two units.
    for (bool bigEndian : { false, true })
    {
        juce::MemoryOutputStream utf16;
        utf16.write (bigEndian ? "\xfe\xff" : "\xff\xfe", 2);

        // Units are walked here, not characters, because a cast of 0x1f600 to short would leave
        // 0xf600. The pointer refers to storage held by text, so text must stay alive and
        // unchanged during the loop; the closing zero unit ends it.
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
