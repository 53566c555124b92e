#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/*  One program of an old preset file, as the conversion rules look at it.

    Guarantees: a tree holds, for the text of one program that checkMarkup accepted, what
    the framework's parser gives for the same text in every part the rules read: each
    element's tag name, its first attribute's value and its child elements, in document
    order. Text, comments and every other attribute are left out (the rules never read
    them). Its tag lookup ignores letter case exactly as the framework's does.
*/

namespace zorta
{

class ProgramTree
{
public:
    using Index = std::uint32_t;
    static constexpr Index none = ~Index (0);

    struct Element
    {
        Index nameStart = 0, nameLength = 0;        // in the tree's text
        Index valueStart = 0, valueLength = 0;      // the first attribute's value, decoded
        Index firstChild = none, nextSibling = none;
        Index lastChild = none;     // while the tree is built
    };

    /** Reads the text of one program (a complete element that checkMarkup accepted, alone
        or as part of its document), or returns nullptr where it holds what only the
        framework's parser is trusted to read: a comment, a CDATA section, a processing
        instruction, or a reference in a first attribute other than the five predefined
        entities.

        The framework's parser builds a node for every element and attribute and puts
        every name into a pool shared by the whole program under one lock: for a bank of
        thousands of programs that took more time than writing their presets. This reads
        the plain markup those banks are made of into one block, and leaves the rest to
        the framework (SourcePreset::parseProgram), whose reading of the same bytes is
        its reference in the tests and the fuzzer.
    */
    static std::unique_ptr<ProgramTree> read (std::string_view text);

    /** The same form of an element the framework's parser gave. */
    static std::unique_ptr<ProgramTree> of (const juce::XmlElement& element);

    /** The program element. */
    const Element& getRoot() const noexcept                      { return elements.front(); }

    const Element* getFirstChild (const Element& e) const noexcept   { return at (e.firstChild); }
    const Element* getNextSibling (const Element& e) const noexcept  { return at (e.nextSibling); }

    std::string_view getTagName (const Element& e) const noexcept    { return { text.data() + e.nameStart, e.nameLength }; }

    /** The first attribute's value, as XmlElement::getAttributeValue (0) gives it: empty
        where the element has none.
    */
    std::string_view getFirstValue (const Element& e) const noexcept { return { text.data() + e.valueStart, e.valueLength }; }

    /** The first child whose whole tag name equals name when letter case is ignored, as
        XmlElement::getChildByName finds it; nullptr when none does.
    */
    const Element* getChildByName (const Element& parent, std::string_view name) const;

    /** The same names and values in the same shape. */
    bool operator== (const ProgramTree& other) const;
    bool operator!= (const ProgramTree& other) const    { return ! operator== (other); }

private:
    ProgramTree() = default;

    const Element* at (Index i) const noexcept   { return i == none ? nullptr : &elements[i]; }

    /** Links a new element as the last child of parent (none for the root). */
    Index append (Index parent);

    std::string text;       // the program's text, or the names and values copied from a tree
    std::vector<Element> elements;
};

} // namespace zorta
