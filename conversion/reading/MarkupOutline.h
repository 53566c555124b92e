#pragma once

#include <cstddef>
#include <vector>

namespace zorta
{

/** Where the grandchildren of the root stand in a document that checkMarkup accepted:
    the byte ranges (in the text's UTF-8) of the complete child elements of the root's
    child elements, in document order. Each such range, parsed alone, gives the element
    the parser reads there in the whole document: the parser never reads past an
    element's end tag for it.
*/
struct MarkupOutline
{
    struct Element
    {
        size_t parent;      // which child element of the root holds it, counted from 0
        size_t start;       // the '<' of the start tag
        size_t nameEnd;     // the end of the tag name
        size_t end;         // just past the end tag, or past "/>"
    };

    std::vector<Element> grandchildren;

    /** The child elements of the root. */
    size_t numChildren = 0;

    /** The root element was closed: the parser reads the document to its end. */
    bool complete = false;
};

} // namespace zorta
