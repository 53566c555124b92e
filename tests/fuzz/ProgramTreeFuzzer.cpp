// libFuzzer target: the own reading of a program against the framework's parse of the
// same bytes, on markup made from the fuzzer's bytes by a small grammar (tags, names in
// odd letter case and beyond ASCII, attributes with and without space, references of
// every kind, white space of every kind, text, comments, CDATA), so that nearly every
// input is one checkMarkup accepts. Where the own reading takes a text, every name, first
// value and child, and every tag lookup, must be the framework's. Run by hand (built
// with the ZORTA_BUILD_FUZZER option); ZORTA_FUZZ_LOCALE sets the program's locale first.
#include "TestSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace
{
    struct Bytes
    {
        const uint8_t* data;
        size_t size, at = 0;

        size_t pick (size_t n)      { return at < size ? data[at++] % n : 0; }
        bool done() const           { return at >= size; }
    };

    const char* const names[] = { "p", "name", "NAME", "Name", "modules", "MODULES", "module", "Module", "parameters",
                                  "PARAMETERS", "parameter\xc5\xbf", "module\xc5\xbf", "n\xc4\xb1me", "\xc4\xb0nfo", "info",
                                  "a:b:EQBass", "g\xc3\xa9n\xc3\xa9ral", "x.y-z_1", "EQBass", "eqbass", "N\xc3\x81ME", "programs" };

    const char* const spaces[] = { "", " ", "\t", "\n", "\r", "\v", "\f", "\r\n", "  " };

    const char* const valuePieces[] = { "a", "0.75", " -1e3", "&amp;", "&AMP;", "&aMp;", "&lt;", "&Gt;", "&quot;", "&QUOT;",
                                        "&apos;", "&#65;", "&#x42;", "&#X263a;", ">", "\xc3\xa9", "\xc5\xbf", "&", "&ampx;",
                                        "&apo\xc5\xbf;", "\t", "\r\n", "inf", "\xc4\xb0nf", "/>", "=", "]]>", "<" };

    const char* const textPieces[] = { "t", " ", "\r\n", "&amp;", "&#60;", "&lt;x&gt;", ">", "]]>", "--", "&", "\xc2\xa0",
                                       "<!-- c -->", "<![CDATA[<x/>]]>", "<?pi x?>", "\xe3\x80\x80" };

    std::string name (Bytes& b)     { return names[b.pick (std::size (names))]; }
    std::string space (Bytes& b)    { return spaces[b.pick (std::size (spaces))]; }

    std::string value (Bytes& b)
    {
        const char* quote = b.pick (4) == 0 ? "'" : "\"";
        std::string v = quote;

        for (auto n = b.pick (5); n > 0; --n)
        {
            auto k = b.pick (std::size (valuePieces) + 2);
            v += k < std::size (valuePieces) ? valuePieces[k] : (k == std::size (valuePieces) ? "'" : "\"");
        }

        return v + quote;
    }

    std::string element (Bytes& b, int depth)
    {
        auto tag = name (b);
        std::string s = "<" + tag;

        for (auto n = b.pick (4); n > 0; --n)
            s += (b.pick (3) == 0 ? "" : " ") + name (b) + space (b) + "=" + space (b) + value (b);

        s += space (b);

        if (b.pick (3) == 0 || depth > 6 || b.done())
            return s + "/>";

        s += ">";

        for (auto n = b.pick (5); n > 0 && ! b.done(); --n)
            s += b.pick (3) == 0 ? std::string (textPieces[b.pick (std::size (textPieces))]) : element (b, depth + 1);

        return s + "</" + (b.pick (4) == 0 ? name (b) : tag) + space (b) + ">";
    }

    /** The same lookups in both readings, element by element. */
    void compareLookups (const zorta::ProgramTree& tree, const zorta::ProgramTree::Element& e, const juce::XmlElement& x)
    {
        for (auto* wanted : names)
            if ((tree.getChildByName (e, wanted) != nullptr) != (x.getChildByName (wanted) != nullptr))
                __builtin_trap();

        auto* child = tree.getFirstChild (e);

        for (auto* xc : x.getChildIterator())
        {
            if (xc->isTextElement())
                continue;

            if (child == nullptr)
                __builtin_trap();

            compareLookups (tree, *child, *xc);
            child = tree.getNextSibling (*child);
        }

        if (child != nullptr)
            __builtin_trap();
    }
}

// How many inputs each reading took, printed at exit: a grammar that makes no accepted
// markup would fuzz nothing.
struct Counts
{
    size_t inputs = 0, parsed = 0, ownRead = 0;
    ~Counts()   { std::fprintf (stderr, "inputs %zu, parsed %zu, read by the own reader %zu\n", inputs, parsed, ownRead); }
};

static Counts counts;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (auto* locale = std::getenv ("ZORTA_FUZZ_LOCALE"))
        std::setlocale (LC_ALL, locale);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Bytes bytes { data, size };
    auto markup = element (bytes, 0);
    auto text = juce::String::fromUTF8 (markup.data(), (int) markup.size());
    ++counts.inputs;

    if (auto parsed = zorta::parseSourceText (text))
    {
        ++counts.parsed;
        auto own = zorta::ProgramTree::read (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));

        if (own != nullptr)
        {
            ++counts.ownRead;
            if (*own != *zorta::ProgramTree::of (*parsed))
                __builtin_trap();

            compareLookups (*own, own->getRoot(), *parsed);

            // The first values read as numbers within their own bytes.
            for (auto* e = &own->getRoot(); e != nullptr; e = own->getFirstChild (*e))
                (void) zorta::readSourceValue (*own, *e);
        }
    }

    return 0;
}
