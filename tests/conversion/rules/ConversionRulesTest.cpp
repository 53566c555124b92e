#include "TestSupport.h"

#include "rules/InterpolateLogarithmic.h"
#include "rules/InterpolateQuarticRoot.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    struct Example
    {
        const char* parameter;
        const char* v;
        const char* expected;   // "id=text"
    };

    // Values the rules must yield, flat and nested alike.
    const Example workedExamples[] = {
        { "EarlyDiffuse",   "0.75",   "ERDiff=100.0" },
        { "EarlyDiffuse",   "0.0825", "ERDiff=-33.0" },     // -34 in double precision
        { "EarlyDiffuse",   "0.248",  "ERDiff=-0.0" },
        { "EarlyDiffuse",   "1",      "ERDiff=150.0" },
        { "EarlySize",      "0.5",    "ERSize=48.0" },
        { "EarlySize",      "0.1",    "ERSize=86.0" },
        { "EarlySize",      "1.5",    "ERSize=-48.0" },
        { "EarlyLR",        "0.75",   "ERSym=50.0" },
        { "EarlyLR",        "0.5025", "ERSym=1.0" },        // 0 in double precision
        { "EarlyLR",        "0.4975", "ERSym=-1.0" },       // exactly -0.5: away from zero
        { "EarlyLR",        "0.498",  "ERSym=-0.0" },
        { "EarlyLR",        "-1",     "ERSym=-300.0" },
        { "Modulation",     "0.125",  "Depth=13.0" },
        { "Modulation",     "-0.125", "Depth=-13.0" },
        { "Modulation",     "0.145",  "Depth=15.0" },       // 14 in double precision
        { "ModulationFreq", "0.3",    "Mod=0.6000000238418579" },
        { "ModulationFreq", "0.5",    "Mod=1.0" },
        { "EarlyLateMix",   "0.33",   "EarlyLate=33.0" },
        { "EarlyLateMix",   "0.145",  "EarlyLate=15.0" },
        { "EQTreble",       "0.75",   "HBoost=12.0" },
        { "EQTreble",       "0.3",    "HBoost=-9.59999942779541" },
        { "EQTreble",       "2",      "HBoost=72.0" },
        { "EQBass",         "0",      "LBoost=-24.0" },
        { "DampingHi",      "0.5",    "HDamp=3.0" },
        { "DampingLo",      "0.3",    "LDamp=1.800000071525574" },
        { "LateDiffuse",    "0.75",   "LTDiff=100.0" },
        { "LateDiffuse",    "0.2525", "LTDiff=0.0" },       // 1 on the unnarrowed double
        { "LateSize",       "0",      "LTSize=60.0" },
        { "LateSize",       "1",      "LTSize=-36.0" },
        { "LateSize",       "-1",     "LTSize=156.0" },
        { "LateLR",         "0.4975", "LTSym=-1.0" },
        { "LateLR",         "0.499",  "LTSym=-0.0" },
        { "PreDelay",       "0.0025", "PreDel=1.0" },       // the product is exactly 0.5
        { "PreDelay",       "0.123",  "PreDel=25.0" },
        { "PreDelay",       "-1",     "PreDel=-200.0" },
        { "PreDelayLR",     "0.75",   "PDSym=50.0" },
        { "PreDelayLR",     "0.499",  "PDSym=-0.0" },
        // No attribute: v = 0.
        { "EarlyDiffuse",   nullptr,  "ERDiff=-50.0" },
        { "EarlySize",      nullptr,  "ERSize=96.0" },
        { "EarlyLR",        nullptr,  "ERSym=-100.0" },
        { "EQTreble",       nullptr,  "HBoost=-24.0" },
        { "LateSize",       nullptr,  "LTSize=60.0" },
    };

    const std::map<juce::String, juce::String> groupOf {
        { "EarlyDiffuse", "EarlyReflections" }, { "EarlySize", "EarlyReflections" }, { "EarlyLR", "EarlyReflections" },
        { "Modulation", "Modulation" }, { "ModulationFreq", "Modulation" }, { "EarlyLateMix", "Master" },
        { "EQTrebleFreq", "Equalizer" }, { "EQTreble", "Equalizer" }, { "EQBassFreq", "Equalizer" }, { "EQBass", "Equalizer" },
        { "DampingHiFreq", "FeedbackDamping" }, { "DampingHi", "FeedbackDamping" },
        { "DampingLoFreq", "FeedbackDamping" }, { "DampingLo", "FeedbackDamping" },
        { "LateDiffuse", "LateReflections" }, { "LateSize", "LateReflections" }, { "LateLR", "LateReflections" },
        { "PreDelay", "Pre-Delay" }, { "PreDelayLR", "Pre-Delay" }, { "Decay", "Reverb" },
    };

    juce::String element (const juce::String& tag, const char* v)
    {
        return "<" + tag + (v != nullptr ? " value=\"" + juce::String (v) + "\"" : juce::String()) + "/>";
    }

    juce::String text (double value)    { return attributeNumberText (value); }
}

TEST (ConversionRules, WorkedExamplesFlatNestedAndPrefixed)
{
    for (auto& e : workedExamples)
    {
        SCOPED_TRACE (juce::String (e.parameter) + " " + (e.v != nullptr ? e.v : "(none)"));
        const juce::String name (e.parameter);
        const auto group = groupOf.at (name);

        // A nested Modulation child comes after the module's own Depth of 0.
        const juce::StringArray nestedExpected = group == "Modulation" ? juce::StringArray ({ "Depth=0.0", e.expected })
                                                                        : juce::StringArray ({ e.expected });

        EXPECT_EQ (convertParameters (element (name, e.v)), juce::StringArray ({ e.expected })) << "flat";
        EXPECT_EQ (convertParameters (element ("p:" + name, e.v)), juce::StringArray ({ e.expected })) << "prefixed";
        EXPECT_EQ (convertParameters ("<" + group + ">" + element (name, e.v) + "</" + group + ">"), nestedExpected) << "nested";
    }
}

TEST (ConversionRules, InterpolatedRulesUseTheSinglePrecisionFunctions)
{
    const struct { const char* parameter; const char* id; } frequencyRules[] = {
        { "EQTrebleFreq", "HBFreq" }, { "EQBassFreq", "LBFreq" }, { "DampingHiFreq", "HDFreq" }, { "DampingLoFreq", "LDFreq" },
    };

    for (auto& rule : frequencyRules)
        for (auto v : { 0.0f, 0.5f, 1.0f, 0.3f })
            EXPECT_EQ (convertParameters (element (rule.parameter, juce::String (v).toRawUTF8())),
                       juce::StringArray ({ juce::String (rule.id) + "=" + text (interpolateQuarticRoot (20.0f, 20000.0f, v)) }));

    for (auto v : { 0.0f, 0.25f, 0.5f, 1.0f })
        EXPECT_EQ (convertParameters (element ("Decay", juce::String (v).toRawUTF8())),
                   juce::StringArray ({ "RT60=" + text (interpolateLogarithmic (0.01f, 100.0f, v)) }));
}

TEST (Interpolation, QuarticRootMatchesItsDefinition)
{
    const struct { float position, expected, tolerance; } cases[] = {
        { 0.0f,  20.0f,    0.001f },
        { 0.25f, 432.02f,  0.01f },
        { 0.5f,  2405.68f, 0.01f },
        { 0.75f, 7967.31f, 0.01f },
        { 1.0f,  20000.0f, 0.01f },
    };

    for (auto& c : cases)
        EXPECT_NEAR (interpolateQuarticRoot (20.0f, 20000.0f, c.position), c.expected, c.tolerance) << c.position;

    // Below about -0.2163 the base turns negative and the fourth power positive again.
    EXPECT_LT (interpolateQuarticRoot (20.0f, 20000.0f, -0.2f), 0.01f);
    EXPECT_GT (interpolateQuarticRoot (20.0f, 20000.0f, -0.3f), interpolateQuarticRoot (20.0f, 20000.0f, -0.2f));
    EXPECT_GT (interpolateQuarticRoot (20.0f, 20000.0f, -1.0f), 20.0f);

    // Evaluated step by step in single precision.
    const float s = fourthRootRounded (20.0f);
    const float d = fourthRootRounded (20000.0f) - s;
    const float p = 0.3f;
    const float x = d * p + s;
    EXPECT_EQ (interpolateQuarticRoot (20.0f, 20000.0f, p), fourthPowerRounded (x));
}

TEST (Interpolation, LogarithmicMatchesItsDefinition)
{
    const struct { float position, expected; } cases[] = {
        { 0.0f, 0.01f }, { 0.25f, 0.1f }, { 0.5f, 1.0f }, { 0.75f, 10.0f }, { 1.0f, 100.0f },
    };

    for (auto& c : cases)
        EXPECT_NEAR (interpolateLogarithmic (0.01f, 100.0f, c.position), c.expected, c.expected * 1.0e-5f) << c.position;

    const float s = log2Rounded (0.01f);
    const float x = (log2Rounded (100.0f) - s) * 0.3f + s;
    EXPECT_EQ (interpolateLogarithmic (0.01f, 100.0f, 0.3f), exp2Rounded (x));
    EXPECT_NEAR (interpolateLogarithmic (0.01f, 100.0f, -0.5f), 0.0001f, 1.0e-8f);
}

TEST (ConversionRules, DispatchQuirks)
{
    struct Case { const char* what; const char* children; juce::StringArray expected; };

    const Case cases[] = {
        { "nested Modulation yields two Depths, own attribute first",
          "<Modulation><Modulation v=\"0.5\"/><ModulationFreq v=\"0.5\"/></Modulation>",
          { "Depth=0.0", "Depth=50.0", "Mod=1.0" } },
        { "the module's own attribute gives the first Depth",
          "<Modulation depth=\"0.25\"><Modulation v=\"0.5\"/></Modulation>",
          { "Depth=25.0", "Depth=50.0" } },
        { "flat Modulation yields one Depth",
          "<Modulation v=\"0.5\"/>", { "Depth=50.0" } },
        { "flat ModulationFreq anywhere yields one Mod",
          "<EQBass v=\"0\"/><ModulationFreq v=\"0.5\"/><EQBass v=\"1\"/>", { "LBoost=-24.0", "Mod=1.0", "LBoost=24.0" } },
        { "flat and nested of one parameter, in document order",
          "<EarlyDiffuse v=\"1\"/><EarlyReflections><EarlyDiffuse v=\"0.75\"/></EarlyReflections>",
          { "ERDiff=150.0", "ERDiff=100.0" } },
        { "a second module converts the first one's children again",
          "<Equalizer><EQTreble v=\"1\"/></Equalizer><Equalizer><EQTreble v=\"0\"/></Equalizer>",
          { "HBoost=24.0", "HBoost=24.0" } },
        { "an earlier child differing in case is the group element",
          "<master><EarlyLateMix v=\"0.1\"/></master><Master><EarlyLateMix v=\"0.9\"/></Master>",
          { "EarlyLate=10.0" } },
        { "a prefixed module finds no group",
          "<p:Master><EarlyLateMix v=\"0.9\"/></p:Master>", {} },
        { "a prefixed module finds a later plain one",
          "<p:Reverb/><Reverb><Decay v=\"0.5\"/></Reverb>", { "RT60=1.0", "RT60=1.0" } },
        { "a prefixed Modulation still converts its own attribute",
          "<p:Modulation v=\"0.5\"><Modulation v=\"1\"/></p:Modulation>", { "Depth=50.0" } },
        { "parameters in the wrong module are skipped",
          "<EarlyReflections><EarlyLateMix v=\"1\"/></EarlyReflections><Master><EarlyDiffuse v=\"1\"/></Master>"
          "<Equalizer><EarlySize v=\"1\"/></Equalizer>", {} },
        { "grandchildren are never visited",
          "<LateReflections><x><LateSize v=\"0\"/></x></LateReflections>", {} },
        { "prefixed children inside a module",
          "<Pre-Delay><a:b:PreDelay v=\"0.5\"/><PreDelayLR v=\"0.75\"/></Pre-Delay>", { "PreDel=100.0", "PDSym=50.0" } },
        { "letter case must match exactly",
          "<earlydiffuse v=\"1\"/><EQTREBLE v=\"1\"/><EarlyReflections><earlysize v=\"1\"/></EarlyReflections>", {} },
        { "unknown names and text are ignored",
          "text<Unknown v=\"1\"/><!-- c --><EQBass v=\"0.5\"/>", { "LBoost=0.0" } },
        { "a module with two of one child yields both",
          "<EarlyReflections><EarlySize v=\"0\"/><EarlySize v=\"1\"/></EarlyReflections>", { "ERSize=96.0", "ERSize=0.0" } },
        { "a group without children yields nothing",
          "<FeedbackDamping/><Reverb></Reverb>", {} },
    };

    for (auto& c : cases)
        EXPECT_EQ (convertParameters (c.children), c.expected) << c.what;
}

TEST (ConversionRules, EveryParameterNestedAndFlatGivesTheCompleteSet)
{
    const juce::String nested =
        "<EarlyReflections><EarlyDiffuse v=\"0.75\"/><EarlySize v=\"0.5\"/><EarlyLR v=\"0.75\"/></EarlyReflections>"
        "<Modulation v=\"0.125\"><Modulation v=\"0.145\"/><ModulationFreq v=\"0.3\"/></Modulation>"
        "<Master><EarlyLateMix v=\"0.33\"/></Master>"
        "<Equalizer><EQTrebleFreq v=\"0\"/><EQTreble v=\"0.75\"/><EQBassFreq v=\"1\"/><EQBass v=\"0\"/></Equalizer>"
        "<FeedbackDamping><DampingHiFreq v=\"0\"/><DampingHi v=\"0.5\"/><DampingLoFreq v=\"0\"/><DampingLo v=\"0.3\"/></FeedbackDamping>"
        "<LateReflections><LateDiffuse v=\"0.75\"/><LateSize v=\"0\"/><LateLR v=\"0.4975\"/></LateReflections>"
        "<Pre-Delay><PreDelay v=\"0.123\"/><PreDelayLR v=\"0.75\"/></Pre-Delay>"
        "<Reverb><Decay v=\"0.5\"/></Reverb>";

    const juce::String flat =
        "<EarlyDiffuse v=\"0.75\"/><EarlySize v=\"0.5\"/><EarlyLR v=\"0.75\"/><Modulation v=\"0.145\"/>"
        "<ModulationFreq v=\"0.3\"/><EarlyLateMix v=\"0.33\"/><EQTrebleFreq v=\"0\"/><EQTreble v=\"0.75\"/>"
        "<EQBassFreq v=\"1\"/><EQBass v=\"0\"/><DampingHiFreq v=\"0\"/><DampingHi v=\"0.5\"/><DampingLoFreq v=\"0\"/>"
        "<DampingLo v=\"0.3\"/><LateDiffuse v=\"0.75\"/><LateSize v=\"0\"/><LateLR v=\"0.4975\"/>"
        "<PreDelay v=\"0.123\"/><PreDelayLR v=\"0.75\"/><Decay v=\"0.5\"/>";

    const auto low = text (interpolateQuarticRoot (20.0f, 20000.0f, 0.0f));
    const auto high = text (interpolateQuarticRoot (20.0f, 20000.0f, 1.0f));
    const juce::StringArray complete {
        "ERDiff=100.0", "ERSize=48.0", "ERSym=50.0", "Depth=15.0", "Mod=0.6000000238418579", "EarlyLate=33.0",
        "HBFreq=" + low, "HBoost=12.0", "LBFreq=" + high, "LBoost=-24.0",
        "HDFreq=" + low, "HDamp=3.0", "LDFreq=" + low, "LDamp=1.800000071525574",
        "LTDiff=100.0", "LTSize=60.0", "LTSym=-1.0", "PreDel=25.0", "PDSym=50.0", "RT60=1.0",
    };

    EXPECT_EQ (convertParameters (flat), complete);

    auto nestedExpected = complete;
    nestedExpected.insert (3, "Depth=13.0");   // the Modulation module's own attribute
    EXPECT_EQ (convertParameters (nested), nestedExpected);
}

TEST (ConversionRules, HallPresetIsWrittenByteForByte)
{
    ScratchFolder scratch;
    auto source = scratch.write ("hall.xml", bank (program ("Hall",
        "<EarlyReflections><EarlyDiffuse value=\"0.75\"/><EarlySize value=\"0.5\"/></EarlyReflections>"
        "<EarlyLR value=\"0.75\"/>")));
    juce::String title, message;

    ASSERT_TRUE (convertFile (source, title, message, scratch.file ("out")));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (scratch.file ("out/Hall.xml").loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<VelmontReverbParams presetName=\"\">\r\n"
               "  <PARAM id=\"ERDiff\" value=\"100.0\"/>\r\n"
               "  <PARAM id=\"ERSize\" value=\"48.0\"/>\r\n"
               "  <PARAM id=\"ERSym\" value=\"50.0\"/>\r\n"
               "  <PARAM id=\"Gain\" value=\"0.0\"/>\r\n"
               "  <PARAM id=\"DryWet\" value=\"33.0\"/>\r\n"
               "</VelmontReverbParams>\r\n");
}
