#pragma once

#include "run/RunInputs.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace zorta
{

/** The refusal of a run whose presets of a subfolder of a library would go into another
    folder that the run reads (-r -o P P/Lib, where Lib holds a subfolder Lib): a second
    run would take them for inputs. Asked once everything is listed, before anything is
    written.
*/
namespace CrossedOutputs
{
    /** Calls refuse for each folder whose presets would go into another folder read, and
        returns true when there was one.
    */
    bool findAny (const RunInputs&, const std::function<void (const std::string& path, const juce::Result&)>& refuse);
}

} // namespace zorta
