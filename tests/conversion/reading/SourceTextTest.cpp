/*
 * Checks how a source's bytes become text: readSourceBytes gathers them from a reader and applies
 * the size limit, decodeSourceText picks the encoding, and parseSourceText gets the resulting
 * string. Most inputs are byte sequences joined from b, for plain text, and raw, for bytes that
 * text cannot express. Where the effect on a whole conversion matters, the bytes go into a scratch
 * file that is read through convertFile or programsReadAlone.
 */
#include "reading/SourceText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zorta;
using namespace zorta::test;

// The bytes are read once, strictly: what the check sees is what the parser reads.
namespace
{
    // The parts are joined before decoding because the encoding is chosen for the text as a whole:
    // one broken sequence changes how the plain parts around it are read.
    juce::String decode (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock bytes;

        for (auto& part : parts)
            bytes.append (part.getData(), part.getSize());

        return decodeSourceText (bytes.getData(), bytes.getSize());
    }

    // The length comes from strlen, so a part that contains a zero byte has to be built with raw.
    juce::MemoryBlock b (const char* text)                       { return { text, strlen (text) }; }
    juce::MemoryBlock b (const juce::String& text)               { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }
    juce::MemoryBlock raw (std::initializer_list<int> bytes)
    {
        juce::MemoryBlock block;
        for (auto x : bytes) { auto c = (char) x; block.append (&c, 1); }
        return block;
    }

    // Overlong encodings of '<', '>', '&' and '?'.
    const auto lt = raw ({ 0xc0, 0xbc }), gt = raw ({ 0xc0, 0xbe }), amp = raw ({ 0xc0, 0xa6 });
}

// An overlong form spreads a small code over two bytes: c0 bc carries the bits of 3c, the opening
// bracket. A lenient decoder would hand the parser markup that a look at the bytes does not find.
// Read byte by byte, c0 and bc become two ordinary characters instead.
TEST (HostileInput, OverlongAndBrokenUtf8IsNeverReadAsMarkup)
{
    const auto head = b ("<p><info creator=\"Velmont Reverb\"/><programs>");

    struct Case { const char* what; juce::String text; };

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

        // No tree and a small tree are both accepted; what must not appear is a tree grown from
        // the broken sequences.
        if (root != nullptr)
        {
            // Nothing but the few elements the bytes spell plainly, and no attribute
            // grown by expansion.
            int elements = 0;
            std::function<void (const juce::XmlElement&)> count = [&] (const juce::XmlElement& e)
            {
                ++elements;
                for (int a = 0; a < e.getNumAttributes(); ++a)
                    EXPECT_LT (e.getAttributeValue (a).length(), 40);
                for (auto* child : e.getChildIterator())
                    count (*child);
            };
            count (*root);
            // JUCE keeps a run of text as an element too, so the first case can reach five: p,
            // info, programs, x and the text inside x.
            EXPECT_LE (elements, 5);
        }
    }

    // The same text well-formed is read as before.
    auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    // c3 a9 is valid UTF-8 and gives one character. A lone e9 is not, so the next text falls back
    // to the code page, where e9 is the same letter.
    EXPECT_EQ (decode ({ b (cafe) }), cafe);
    EXPECT_EQ (decode ({ raw ({ 'C', 'a', 'f', 0xe9 }) }), cafe) << "Latin-1 bytes, read as the Windows code page";
}

TEST (HostileInput, BytesAfterANulDecideNothing)
{
    // The parser stops at the first NUL: the bytes after it must not choose the encoding.
    auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    // If the ff after the NUL counted, the text would no longer be valid UTF-8, and c3 a9 would
    // come out as two characters instead of one.
    EXPECT_EQ (decode ({ b (cafe), raw ({ 0, 0xff }) }), cafe) << "UTF-8, then a byte that is not";
    EXPECT_EQ (decode ({ raw ({ 0xef, 0xbb, 0xbf }), b (cafe), raw ({ 0, 0xc0, 0xbc }) }), cafe) << "after a byte-order mark";
    EXPECT_EQ (decode ({ raw ({ 'C', 'a', 'f', 0xe9, 0 }), b (cafe) }), cafe) << "Latin-1 before the NUL, UTF-8 after";
    EXPECT_TRUE (decode ({ raw ({ 0, 0xff }) }).isEmpty());

    // A whole bank: its preset is named as without the tail.
    ScratchFolder scratch;
    auto text = bank (program (cafe, ""));
    auto file = scratch.writeBytes ("tail.xml", text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The length is given because the literal starts with a NUL, where a string function would
    // stop.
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
        // Opening an existing file this way keeps its content, so the bank stays at the front. One
        // byte written at offset maxSourceFileSize makes the file one byte larger than the limit.
        // The block closes the stream before convertFile opens the file.
        juce::FileOutputStream out (file);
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
    // The last sequence has a single byte after its mark, half a UTF-16 unit: it must be dropped,
    // not completed with whatever follows the buffer.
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

// What each system's reader hands over: the bytes up to the end, a failure with the
// system's reason (whatever was read before it), or more than any preset file holds,
// whatever the size said beforehand.
TEST (SourceBytes, AFailedReadIsTheSystemsReasonAndTooManyBytesAreRefused)
{
    enum class Then { end, fail, endless };
    const juce::String tooLarge ("This file is larger than 256 MB, far larger than any preset file");

    // Chunks are what the reader delivers call by call, and then says what follows them. The last
    // row's reader would fail at once, so getting the size message instead shows that a size over
    // the limit is refused before reading. The endless row claims 4 bytes, so there the limit must
    // be applied to what arrives. A system failure carries its own message and no heading.
    const struct { const char* what; std::vector<const char*> chunks; Then then; juce::int64 size; juce::String text, message; FailureHeading heading; } cases[] = {
        { "read to the end",            { "<a", "/>" }, Then::end,     4,                     "<a/>", "",                   FailureHeading::none },
        { "a read fails after bytes",   { "<a" },       Then::fail,    4,                     "",     "Input/output error", FailureHeading::none },
        { "endless, though it said 4",  { "<a" },       Then::endless, 4,                     "",     tooLarge,             FailureHeading::invalidFile },
        { "said larger than the limit", {},             Then::fail,    maxSourceFileSize + 1, "",     tooLarge,             FailureHeading::invalidFile },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        size_t calls = 0;

        // Success with numRead left at 0 means the end of the data, which is what the first row
        // reaches on its third call. The copy relies on numBytes being at least as long as a
        // chunk, two bytes here.
        auto read = [&] (char* destination, int numBytes, int& numRead)
        {
            numRead = 0;
            auto call = calls++;

            if (call < c.chunks.size())
                numRead = (int) std::strlen (c.chunks[call]), std::memcpy (destination, c.chunks[call], (size_t) numRead);
            else if (c.then == Then::endless)
                numRead = numBytes, std::memset (destination, ' ', (size_t) numBytes);
            else if (c.then == Then::fail)
                return juce::Result::fail ("Input/output error");

            return juce::Result::ok();
        };

        auto got = readSourceBytes (read, c.size);
        EXPECT_EQ (got.text, c.text);
        EXPECT_EQ (got.result.getErrorMessage(), c.message);
        EXPECT_EQ (got.heading, c.heading);
    }
}
