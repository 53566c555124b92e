#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

#include "presets/ConvertedPreset.h"
#include "rules/DispatchLink.h"
#include "reading/ProgramTree.h"

namespace zorta
{

/** Runs one program's parameters through a chain of links, as dispatchParameters
    describes, appending the PARAMs to the preset.
*/
class ParameterDispatcher
{
public:
    ParameterDispatcher (const std::vector<DispatchLink>& chain, const ProgramTree& program,
                         const ProgramTree::Element& parameters, ConvertedPreset& target);

    /** False, having stopped appending, once the preset would hold more than
        maxParamsPerPreset PARAMs.
    */
    bool run();

private:
    struct Match
    {
        const SourceParameter* parameter;
        const ProgramTree::Element* element;
    };

    void visit (size_t linkIndex, const ProgramTree::Element& element);
    const std::vector<Match>& matchesOf (size_t linkIndex);
    void convert (const SourceParameter& parameter, const ProgramTree::Element& element);

    const std::vector<DispatchLink>& chain;
    const ProgramTree& program;
    const ProgramTree::Element& parameters;
    ConvertedPreset& preset;
    std::vector<std::optional<std::vector<Match>>> groupMatches;
    int paramCount = 0;
};

} // namespace zorta
