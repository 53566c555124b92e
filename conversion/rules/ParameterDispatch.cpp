#include "rules/ParameterDispatch.h"

#include "presets/ConvertedPreset.h"
#include "rules/InterpolateLogarithmic.h"
#include "rules/InterpolateQuarticRoot.h"
#include "reading/SourcePreset.h"

#include <math.h>
#include <string_view>

namespace zorta
{

namespace
{
    /** One parameter of the old plug-in and how it becomes one of the successor's.
        Formulas take the source value v in single precision and compute one operation
        at a time, in the written order.
    */
    struct SourceParameter
    {
        const char* name;   // local name of the source parameter
        const char* id;     // PARAM id written
        float (*formula) (float v);
    };

    //==============================================================================
    // Early reflections, modulation and mix
    const SourceParameter earlyDiffuse   { "EarlyDiffuse",   "ERDiff",    [] (float v) { return roundf ((v - 0.25f) * 200.0f); } };
    const SourceParameter earlySize      { "EarlySize",      "ERSize",    [] (float v) { return roundf ((1.0f - v) * 96.0f); } };
    const SourceParameter earlyLR        { "EarlyLR",        "ERSym",     [] (float v) { return roundf (v * 200.0f - 100.0f); } };
    const SourceParameter modulation     { "Modulation",     "Depth",     [] (float v) { return roundf (v * 100.0f); } };
    const SourceParameter modulationFreq { "ModulationFreq", "Mod",       [] (float v) { return v + v; } };
    const SourceParameter earlyLateMix   { "EarlyLateMix",   "EarlyLate", [] (float v) { return roundf (v * 100.0f); } };

    // Equalizer, damping, late reflections, pre-delay and decay
    const SourceParameter eqTrebleFreq   { "EQTrebleFreq",   "HBFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter eqTreble       { "EQTreble",       "HBoost",    [] (float v) { return v * 48.0f - 24.0f; } };
    const SourceParameter eqBassFreq     { "EQBassFreq",     "LBFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter eqBass         { "EQBass",         "LBoost",    [] (float v) { return v * 48.0f - 24.0f; } };
    const SourceParameter dampingHiFreq  { "DampingHiFreq",  "HDFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter dampingHi      { "DampingHi",      "HDamp",     [] (float v) { return v * 6.0f; } };
    const SourceParameter dampingLoFreq  { "DampingLoFreq",  "LDFreq",    [] (float v) { return interpolateQuarticRoot (20.0f, 20000.0f, v); } };
    const SourceParameter dampingLo      { "DampingLo",      "LDamp",     [] (float v) { return v * 6.0f; } };
    const SourceParameter lateDiffuse    { "LateDiffuse",    "LTDiff",    [] (float v) { return roundf ((v - 0.25f) * 200.0f); } };
    const SourceParameter lateSize       { "LateSize",       "LTSize",    [] (float v) { return roundf ((1.0f - v) * 96.0f - 36.0f); } };
    const SourceParameter lateLR         { "LateLR",         "LTSym",     [] (float v) { return roundf (v * 200.0f - 100.0f); } };
    const SourceParameter preDelay       { "PreDelay",       "PreDel",    [] (float v) { return roundf (v * 200.0f); } };
    const SourceParameter preDelayLR     { "PreDelayLR",     "PDSym",     [] (float v) { return roundf (v * 200.0f - 100.0f); } };
    const SourceParameter decay          { "Decay",          "RT60",      [] (float v) { return interpolateLogarithmic (0.01f, 100.0f, v); } };

    //==============================================================================
    /** One link of the dispatch chain, tested by the visited element's local name.

        A flat link converts the visited element itself. A group link converts the
        children of the group element (the first child of parameters whose whole tag
        name equals the link's name, ignoring case), each by the first member whose
        name equals the child's local name. A group link may also convert the visited
        element's own first attribute first.
    */
    struct Link
    {
        const char* name;
        const SourceParameter* flat = nullptr;
        std::vector<const SourceParameter*> members {};
        const SourceParameter* ownValue = nullptr;
    };

    Link flat (const SourceParameter& p)                                         { return { p.name, &p }; }
    Link group (const char* name, std::vector<const SourceParameter*> members)   { return { name, nullptr, std::move (members) }; }

    Link groupWithOwnValue (const SourceParameter& own, std::vector<const SourceParameter*> members)
    {
        return { own.name, nullptr, std::move (members), &own };
    }

    const std::vector<Link> chain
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

    /** The part of the element's tag name after its last ':', the whole name when it has
        none: what XmlElement::getTagNameWithoutNamespace gives, without making a string
        for every parameter of every program.
    */
    std::string_view localNameOf (const juce::XmlElement& element)
    {
        std::string_view name (element.getTagName().toRawUTF8());
        auto colon = name.rfind (':');
        return colon == std::string_view::npos ? name : name.substr (colon + 1);
    }

    //==============================================================================
    class Dispatcher
    {
    public:
        Dispatcher (const juce::XmlElement& p, ConvertedPreset& target)
            : parameters (p), preset (target), groupMatches (chain.size())
        {
        }

        bool run()
        {
            for (auto* element : parameters.getChildIterator())
            {
                auto localName = localNameOf (*element);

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

    private:
        void visit (size_t linkIndex, const juce::XmlElement& element)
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

        struct Match
        {
            const SourceParameter* parameter;
            const juce::XmlElement* element;
        };

        const std::vector<Match>& matchesOf (size_t linkIndex)
        {
            auto& cached = groupMatches[linkIndex];

            if (cached.has_value())
                return *cached;

            cached.emplace();
            auto& link = chain[linkIndex];

            if (auto* groupElement = parameters.getChildByName (link.name))
            {
                for (auto* child : groupElement->getChildIterator())
                {
                    auto localName = localNameOf (*child);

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

        void convert (const SourceParameter& parameter, const juce::XmlElement& element)
        {
            if (++paramCount > maxParamsPerPreset)
                return;

            preset.appendParam (parameter.id, (double) parameter.formula (readSourceValue (element)));
        }

        const juce::XmlElement& parameters;
        ConvertedPreset& preset;
        std::vector<std::optional<std::vector<Match>>> groupMatches;
        int paramCount = 0;
    };
}

bool dispatchParameters (const juce::XmlElement& parameters, ConvertedPreset& preset)
{
    return Dispatcher (parameters, preset).run();
}

} // namespace zorta
