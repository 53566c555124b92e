#include "reading/ProgramTree.h"

#include "reading/SourceNumber.h"

#include <algorithm>

namespace zorta
{

namespace
{
    /** In a tag that checkMarkup accepted, a name runs up to white space (ASCII only, as
        the check accepts it there), '/', '>' or '='.
    */
    bool endsName (char c) noexcept
    {
        return isSourceSpace ((unsigned char) c) || c == '/' || c == '>' || c == '=';
    }

    bool isAscii (std::string_view s) noexcept
    {
        for (auto c : s)
            if ((unsigned char) c >= 0x80)
                return false;

        return true;
    }

    char lowerAscii (char c) noexcept   { return c >= 'A' && c <= 'Z' ? (char) (c + ('a' - 'A')) : c; }

    bool equalsAsciiIgnoringCase (const char* a, const char* b, size_t length) noexcept
    {
        for (size_t k = 0; k < length; ++k)
            if (lowerAscii (a[k]) != lowerAscii (b[k]))
                return false;

        return true;
    }

    /** Whole tag names equal when letter case is ignored, as XmlElement::getChildByName
        compares them. Where both are ASCII and they differ otherwise than in letter case
        the answer is no in any locale; where they might be equal but for letter case, the
        framework's own comparison decides (it follows the C library's locale).
    */
    bool tagNamesMatch (std::string_view tag, std::string_view wanted)
    {
        if (tag == wanted)
            return true;

        if (isAscii (tag) && isAscii (wanted)
             && (tag.size() != wanted.size() || ! equalsAsciiIgnoringCase (tag.data(), wanted.data(), tag.size())))
            return false;

        auto utf8 = [] (std::string_view s)
        {
            return juce::String (juce::CharPointer_UTF8 (s.data()), juce::CharPointer_UTF8 (s.data() + s.size()));
        };

        return utf8 (tag).equalsIgnoreCase (utf8 (wanted));
    }

    /** Decodes the five predefined entities of text[start, end) in place, in any letter
        case as the parser reads them, and gives the decoded length; false where any other
        reference stands (left to the framework).
    */
    bool decodeInPlace (std::string& text, size_t start, size_t end, size_t& length)
    {
        struct Entity { const char* name; size_t length; char character; };
        static constexpr Entity entities[] = { { "amp;", 4, '&' }, { "quot;", 5, '"' }, { "apos;", 5, '\'' },
                                               { "lt;", 3, '<' }, { "gt;", 3, '>' } };

        auto out = start;

        for (auto in = start; in < end;)
        {
            if (text[in] != '&')
            {
                text[out++] = text[in++];
                continue;
            }

            const Entity* found = nullptr;

            for (auto& e : entities)
                if (end - (in + 1) >= e.length && equalsAsciiIgnoringCase (text.data() + in + 1, e.name, e.length))
                    found = &e;

            if (found == nullptr)
                return false;

            text[out++] = found->character;
            in += 1 + found->length;
        }

        length = out - start;
        return true;
    }
}

ProgramTree::Index ProgramTree::append (Index parent)
{
    auto index = (Index) elements.size();
    elements.emplace_back();

    if (parent != none)
    {
        auto last = elements[parent].lastChild;
        (last == none ? elements[parent].firstChild : elements[last].nextSibling) = index;
        elements[parent].lastChild = index;
    }

    return index;
}

std::unique_ptr<ProgramTree> ProgramTree::read (std::string_view source)
{
    // Offsets are 32 bits: a program that long is left to the framework.
    if (source.size() < 2 || source[0] != '<' || source[1] == '!' || source[1] == '?' || source.size() >= none)
        return {};

    std::unique_ptr<ProgramTree> tree (new ProgramTree());
    auto& t = tree->text;
    t.assign (source.data(), source.size());
    tree->elements.reserve (32);

    const auto n = t.size();
    std::vector<Index> open;
    open.reserve (16);
    size_t i = 0;

    auto skipSpace = [&]
    {
        while (i < n && isSourceSpace ((unsigned char) t[i]))
            ++i;
    };

    // At the '<' of a start tag.
    for (;;)
    {
        auto nameStart = ++i;

        while (i < n && ! endsName (t[i]))
            ++i;

        if (i == nameStart || i >= n || t[i] == '=')
            return {};

        auto index = tree->append (open.empty() ? none : open.back());
        tree->elements[index].nameStart = (Index) nameStart;
        tree->elements[index].nameLength = (Index) (i - nameStart);
        bool firstAttribute = true, selfClosing = false;

        for (;;)
        {
            skipSpace();

            if (i >= n)
                return {};

            if (t[i] == '>')
            {
                ++i;
                break;
            }

            if (t[i] == '/')
            {
                if (i + 1 >= n || t[i + 1] != '>')
                    return {};

                i += 2;
                selfClosing = true;
                break;
            }

            auto attributeStart = i;

            while (i < n && ! endsName (t[i]))
                ++i;

            if (i == attributeStart)
                return {};

            skipSpace();

            if (i >= n || t[i] != '=')
                return {};

            ++i;
            skipSpace();

            if (i >= n || (t[i] != '"' && t[i] != '\''))
                return {};

            auto valueStart = ++i;
            auto close = t.find (t[valueStart - 1], valueStart);

            if (close == std::string::npos)
                return {};

            if (firstAttribute)
            {
                size_t length = 0;

                if (! decodeInPlace (t, valueStart, close, length))
                    return {};

                tree->elements[index].valueStart = (Index) valueStart;
                tree->elements[index].valueLength = (Index) length;
                firstAttribute = false;
            }

            i = close + 1;
        }

        if (! selfClosing)
            open.push_back (index);

        // Content up to the next start tag: text is skipped (it only ever makes text
        // elements, which the rules never read), end tags close their element.
        for (;;)
        {
            if (open.empty())
                return i == n ? std::move (tree) : nullptr;

            auto next = t.find ('<', i);

            if (next == std::string::npos || next + 1 >= n)
                return {};

            i = next;

            if (t[i + 1] == '!' || t[i + 1] == '?')
                return {};

            if (t[i + 1] != '/')
                break;

            auto close = t.find ('>', i);

            if (close == std::string::npos)
                return {};

            i = close + 1;
            open.pop_back();
        }
    }
}

std::unique_ptr<ProgramTree> ProgramTree::of (const juce::XmlElement& root)
{
    std::unique_ptr<ProgramTree> tree (new ProgramTree());

    struct Pending { const juce::XmlElement* element; Index parent; };
    std::vector<Pending> pending { { &root, none } };

    // Depth first, each element's children taken in document order.
    while (! pending.empty())
    {
        auto [element, parent] = pending.back();
        pending.pop_back();

        auto index = tree->append (parent);
        auto name = element->getTagName();
        auto value = element->getNumAttributes() > 0 ? element->getAttributeValue (0) : juce::String();
        auto& e = tree->elements[index];

        e.nameStart = (Index) tree->text.size();
        e.nameLength = (Index) name.getNumBytesAsUTF8();
        tree->text.append (name.toRawUTF8(), e.nameLength);
        e.valueStart = (Index) tree->text.size();
        e.valueLength = (Index) value.getNumBytesAsUTF8();
        tree->text.append (value.toRawUTF8(), e.valueLength);

        auto firstPending = pending.size();

        for (auto* child : element->getChildIterator())
            if (! child->isTextElement())
                pending.push_back ({ child, index });

        std::reverse (pending.begin() + (std::ptrdiff_t) firstPending, pending.end());
    }

    return tree;
}

const ProgramTree::Element* ProgramTree::getChildByName (const Element& parent, std::string_view name) const
{
    for (auto* child = getFirstChild (parent); child != nullptr; child = getNextSibling (*child))
        if (tagNamesMatch (getTagName (*child), name))
            return child;

    return nullptr;
}

bool ProgramTree::operator== (const ProgramTree& other) const
{
    if (elements.size() != other.elements.size())
        return false;

    for (size_t k = 0; k < elements.size(); ++k)
    {
        auto& a = elements[k];
        auto& b = other.elements[k];

        if (getTagName (a) != other.getTagName (b) || getFirstValue (a) != other.getFirstValue (b)
             || a.firstChild != b.firstChild || a.nextSibling != b.nextSibling)
            return false;
    }

    return true;
}

} // namespace zorta
