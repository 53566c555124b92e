/*
 * Sets the formula that converts each reverb parameter and the order in which element names are
 * tested. The constants join names to formulas, and the chain arranges them into flat and group
 * links that point at the constants instead of copying them. For each program, dispatchParameters
 * hands this one chain to a ParameterDispatcher, which applies it to the program's parameters and
 * the preset.
 */
#include "rules/ParameterDispatch.h"

#include "rules/InterpolateLogarithmic.h"
#include "rules/InterpolateQuarticRoot.h"
#include "rules/ParameterDispatcher.h"

#include <math.h>

namespace zorta
{

namespace
{
    //==============================================================================
    // Early reflections, modulation and mix
    const SourceParameter earlyDiffuse   { "EarlyDiffuse",   "ERDiff",    [] (float v) { return roundf ((v - 0.25f) * 200.0f); } };
    // The scale runs backwards: 0 gives 96, 0.25 gives 72 and 1 gives 0.
    const SourceParameter earlySize      { "EarlySize",      "ERSize",    [] (float v) { return roundf ((1.0f - v) * 96.0f); } };
    // Symmetric about the middle: 0 gives -100, 0.5 gives 0 and 1 gives 100.
    const SourceParameter earlyLR        { "EarlyLR",        "ERSym",     [] (float v) { return roundf (v * 200.0f - 100.0f); } };
    const SourceParameter modulation     { "Modulation",     "Depth",     [] (float v) { return roundf (v * 100.0f); } };
    // Not rounded, unlike its neighbours: 0.3 gives about 0.6, which roundf would turn into 1.
    const SourceParameter modulationFreq { "ModulationFreq", "Mod",       [] (float v) { return v + v; } };
    const SourceParameter earlyLateMix   { "EarlyLateMix",   "EarlyLate", [] (float v) { return roundf (v * 100.0f); } };

    // Equalizer, damping, late reflections, pre-delay and decay
    const SourceParameter eqTrebleFreq   { "EQTrebleFreq",   "HBFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter eqTreble       { "EQTreble",       "HBoost",    [] (float v) { return v * 48.0f - 24.0f; } };
    // Even steps in the fourth root favour the low end: 0.5 gives about 2406, far below the
    // arithmetic middle of 10010.
    const SourceParameter eqBassFreq     { "EQBassFreq",     "LBFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter eqBass         { "EQBass",         "LBoost",    [] (float v) { return v * 48.0f - 24.0f; } };
    const SourceParameter dampingHiFreq  { "DampingHiFreq",  "HDFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter dampingHi      { "DampingHi",      "HDamp",     [] (float v) { return v * 6.0f; } };
    const SourceParameter dampingLoFreq  { "DampingLoFreq",  "LDFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter dampingLo      { "DampingLo",      "LDamp",     [] (float v) { return v * 6.0f; } };
    // Zero lies at a quarter, not at the middle: 0 gives -50, 0.25 gives 0 and 1 gives 150.
    const SourceParameter lateDiffuse    { "LateDiffuse",    "LTDiff",    [] (float v) { return roundf ((v - 0.25f) * 200.0f); } };
    // The slope of earlySize, shifted down by 36, so results can be negative: 0 gives 60, 0.5
    // gives 12 and 1 gives -36.
    const SourceParameter lateSize       { "LateSize",       "LTSize",    [] (float v) { return roundf ((1.0f - v) * 96.0f - 36.0f); } };
    const SourceParameter lateLR         { "LateLR",         "LTSym",     [] (float v) { return roundf (v * 200.0f - 100.0f); } };
    const SourceParameter preDelay       { "PreDelay",       "PreDel",    [] (float v) { return roundf (v * 200.0f); } };
    const SourceParameter preDelayLR     { "PreDelayLR",     "PDSym",     [] (float v) { return roundf (v * 200.0f - 100.0f); } };
    // Each quarter of the way multiplies the result by about 10: 0.25 gives 0.1, 0.5 gives 1. Both
    // ends must stay above zero, since their logarithms are taken.
    const SourceParameter decay          { "Decay",          "RT60",      [] (float v) { return interpolateLogarithmic (0.01f, 100.0f, v); } };

    //==============================================================================
    DispatchLink flat (const SourceParameter& p)                                         { return { p.name, &p }; }
    DispatchLink group (const char* name, std::vector<const SourceParameter*> members)   { return { name, nullptr, std::move (members) }; }

    // The link is named after own, so one element name stands for both a value and a group.
    DispatchLink groupWithOwnValue (const SourceParameter& own, std::vector<const SourceParameter*> members)
    {
        return { own.name, nullptr, std::move (members), &own };
    }

    // Every parameter is a member of one group, and all but modulation also have a flat link, so
    // they can be matched inside their group or on their own; modulation's own value is covered by
    // its group link. The constants must stay defined above, because flat and groupWithOwnValue
    // read their names while the chain is being built.
    const std::vector<DispatchLink> chain
    {
        group ("EarlyReflections", { &earlyDiffuse, &earlySize, &earlyLR }),
        groupWithOwnValue (modulation, { &modulation, &modulationFreq }),
        flat (earlyDiffuse),
        flat (earlySize),
        flat (earlyLR),
        group ("Master", { &earlyLateMix }),
        flat (earlyLateMix),
        group ("Equalizer", { &eqTrebleFreq, &eqTreble, &eqBassFreq, &eqBass }),
        flat (eqTrebleFreq),
        flat (eqTreble),
        group ("FeedbackDamping", { &dampingHiFreq, &dampingHi, &dampingLoFreq, &dampingLo }),
        flat (dampingHiFreq),
        flat (dampingHi),
        flat (eqBassFreq),
        flat (eqBass),
        flat (dampingLoFreq),
        flat (dampingLo),
        group ("LateReflections", { &lateDiffuse, &lateSize, &lateLR }),
        flat (lateDiffuse),
        flat (lateSize),
        flat (lateLR),
        flat (modulationFreq),
        flat (preDelayLR),
        flat (preDelay),
        group ("Pre-Delay", { &preDelay, &preDelayLR }),
        flat (decay),
        group ("Reverb", { &decay }),
    };
}

bool dispatchParameters (const ProgramTree& program, const ProgramTree::Element& parameters, ConvertedPreset& preset)
{
    return ParameterDispatcher (chain, program, parameters, preset).run();
}

} // namespace zorta
