#include "rules/ParameterDispatcher.h"

#include "rules/ParameterDispatch.h"
#include "reading/SourcePreset.h"

#include <string_view>

namespace zorta
{

namespace
{
    /** The part of a tag name after its last ':', the whole name when it has none: what
        XmlElement::getTagNameWithoutNamespace gives.
    */
    std::string_view localNameOf (std::string_view name)
    {
        auto colon = name.rfind (':');
        return colon == std::string_view::npos ? name : name.substr (colon + 1);
    }
}

ParameterDispatcher::ParameterDispatcher (const std::vector<DispatchLink>& c, const ProgramTree& t,
                                          const ProgramTree::Element& p, ConvertedPreset& target)
    : chain (c), program (t), parameters (p), preset (target), groupMatches (c.size())
{
}

bool ParameterDispatcher::run()
{
    for (auto* element = program.getFirstChild (parameters); element != nullptr; element = program.getNextSibling (*element))
    {
        auto localName = localNameOf (program.getTagName (*element));

        for (size_t i = 0; i < chain.size(); ++i)
        {
            if (localName == chain[i].name)
            {
                visit (i, *element);
                break;
            }
        }

        if (paramCount > maxParamsPerPreset)
            return false;
    }

    return true;
}

void ParameterDispatcher::visit (size_t linkIndex, const ProgramTree::Element& element)
{
    auto& link = chain[linkIndex];

    if (link.flat != nullptr)
    {
        convert (*link.flat, element);
        return;
    }

    if (link.ownValue != nullptr)
        convert (*link.ownValue, element);

    // Each visit converts the same children of the same group element: they are
    // matched once per program, so that children matching nothing cost nothing
    // on later visits, whatever the file's shape.
    for (auto& match : matchesOf (linkIndex))
    {
        convert (*match.parameter, *match.element);

        if (paramCount > maxParamsPerPreset)
            return;
    }
}

const std::vector<ParameterDispatcher::Match>& ParameterDispatcher::matchesOf (size_t linkIndex)
{
    auto& cached = groupMatches[linkIndex];

    if (cached.has_value())
        return *cached;

    cached.emplace();
    auto& link = chain[linkIndex];

    // A group element holds each member once, as a rule: room for that at once.
    cached->reserve (link.members.size());

    if (auto* groupElement = program.getChildByName (parameters, link.name))
    {
        for (auto* child = program.getFirstChild (*groupElement); child != nullptr; child = program.getNextSibling (*child))
        {
            auto localName = localNameOf (program.getTagName (*child));

            for (auto* member : link.members)
            {
                if (localName == member->name)
                {
                    cached->push_back ({ member, child });
                    break;
                }
            }
        }
    }

    return *cached;
}

void ParameterDispatcher::convert (const SourceParameter& parameter, const ProgramTree::Element& element)
{
    if (++paramCount > maxParamsPerPreset)
        return;

    preset.appendParam (parameter.id, (double) parameter.formula (readSourceValue (program, element)));
}

} // namespace zorta
