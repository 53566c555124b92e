#pragma once

#include "rules/SourceParameter.h"

#include <vector>

namespace zorta
{

/** One link of the dispatch chain, tested by the visited element's local name.

    A flat link converts the visited element itself. A group link converts the
    children of the group element (the first child of parameters whose whole tag
    name equals the link's name, ignoring case), each by the first member whose
    name equals the child's local name. A group link may also convert the visited
    element's own first attribute first.
*/
struct DispatchLink
{
    const char* name;
    const SourceParameter* flat = nullptr;
    std::vector<const SourceParameter*> members {};
    const SourceParameter* ownValue = nullptr;
};

} // namespace zorta
