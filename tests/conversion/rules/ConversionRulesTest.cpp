/*
 * Pins down how parameter elements of a source become id and value entries of the converted
 * preset. The same worked values are run flat, prefixed and nested in their group through
 * convertParameters, and the two interpolation curves are also checked directly. Further tests fix
 * which elements are found, in what order and how often, and the last one compares a complete
 * output file. Numbers are compared exactly, so a change from single to double precision or in the
 * order of the arithmetic shows up here.
 */
#include "TestSupport.h"

#include "rules/InterpolateLogarithmic.h"
#include "rules/InterpolateQuarticRoot.h"

#include <gtest/gtest.h>

using namespace zorta;
using namespace zorta::test;

namespace
{
    // One parameter with one input. v is the attribute text as it stands in the source, and null
    // means that the element has no attribute, which must read as 0.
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
        // The frequency and decay rules, each step rounded to single precision by MPFR
        // (correctly rounded fourth roots, fourth powers, logarithms and powers of two).
        { "EQTrebleFreq",   "0",      "HBFreq=20.0" },
        { "EQTrebleFreq",   "0.25",   "HBFreq=432.0228576660156" },
        { "EQBassFreq",     "0.5",    "LBFreq=2405.67724609375" },
        { "EQBassFreq",     "0.75",   "LBFreq=7967.3056640625" },
        { "DampingHiFreq",  "1",      "HDFreq=19999.998046875" },    // not 20000: the roots are rounded
        { "DampingHiFreq",  "0.3",    "HDFreq=649.3175659179688" },
        { "DampingLoFreq",  "-0.2",   "LDFreq=0.0006435918621718884" },
        { "DampingLoFreq",  "-0.3",   "LDFreq=0.4487265050411224" }, // the base is negative, its fourth power not
        { "EQTrebleFreq",   "-1",     "HBFreq=3447.47802734375" },
        { "Decay",          "0",      "RT60=0.01000000070780516" },
        { "Decay",          "0.25",   "RT60=0.1000000014901161" },
        { "Decay",          "0.5",    "RT60=1.0" },
        { "Decay",          "0.75",   "RT60=9.999999046325684" },
        { "Decay",          "1",      "RT60=99.99999237060547" },
        { "Decay",          "0.3",    "RT60=0.1584893465042114" },
        { "Decay",          "-0.5",   "RT60=0.0001000000193016604" },
        // Halfway between the floats 0.3 and its successor, and a little above: read as
        // a double the text is the halfway point exactly, which narrows to 0.3 (the even
        // one); read straight into a float it would be the successor (RT60 0.1584894061088562).
        { "Decay",          "0.300000026822090148925781250000000001", "RT60=0.1584893465042114" },
        // No attribute: v = 0.
        { "EarlyDiffuse",   nullptr,  "ERDiff=-50.0" },
        { "EarlySize",      nullptr,  "ERSize=96.0" },
        { "EarlyLR",        nullptr,  "ERSym=-100.0" },
        { "EQTreble",       nullptr,  "HBoost=-24.0" },
        { "LateSize",       nullptr,  "LTSize=60.0" },
        { "EQBassFreq",     nullptr,  "LBFreq=20.0" },
        { "Decay",          nullptr,  "RT60=0.01000000070780516" },
    };

    // The module element in which each parameter is nested. Modulation is the name of a group and
    // of a parameter inside it, and Pre-Delay has a hyphen that its parameter lacks. A parameter
    // added to the examples needs an entry here, because the lookup with at throws for an unknown
    // key.
    const std::map<juce::String, juce::String> groupOf {
        { "EarlyDiffuse", "EarlyReflections" }, { "EarlySize", "EarlyReflections" }, { "EarlyLR", "EarlyReflections" },
        { "Modulation", "Modulation" }, { "ModulationFreq", "Modulation" }, { "EarlyLateMix", "Master" },
        { "EQTrebleFreq", "Equalizer" }, { "EQTreble", "Equalizer" }, { "EQBassFreq", "Equalizer" }, { "EQBass", "Equalizer" },
        { "DampingHiFreq", "FeedbackDamping" }, { "DampingHi", "FeedbackDamping" },
        { "DampingLoFreq", "FeedbackDamping" }, { "DampingLo", "FeedbackDamping" },
        { "LateDiffuse", "LateReflections" }, { "LateSize", "LateReflections" }, { "LateLR", "LateReflections" },
        { "PreDelay", "Pre-Delay" }, { "PreDelayLR", "Pre-Delay" }, { "Decay", "Reverb" },
    };

    // The attribute is called value here, but v, n or depth elsewhere in these tests, with no
    // effect on the results expected.
    juce::String element (const juce::String& tag, const char* v)
    {
        return "<" + tag + (v != nullptr ? " value=\"" + juce::String (v) + "\"" : juce::String()) + "/>";
    }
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
        // The prefix does not keep a parameter from being recognised. For a module it does matter,
        // as DispatchQuirks shows.
        EXPECT_EQ (convertParameters (element ("p:" + name, e.v)), juce::StringArray ({ e.expected })) << "prefixed";
        // Wrapping the element in its group must not change the value. Just the Modulation group
        // adds an entry, since the module element is itself converted; it has no attribute here,
        // so it gives 100 * 0 = 0.
        EXPECT_EQ (convertParameters ("<" + group + ">" + element (name, e.v) + "</" + group + ">"), nestedExpected) << "nested";
    }
}

// The interpolations themselves, against the same steps computed with MPFR: each
// operation rounded to single precision, the roots, powers, logarithms and powers of two
// correctly rounded.
TEST (Interpolation, QuarticRootGivesTheReferenceValues)
{
    // The curve is linear between the fourth roots of the two ends, and the result is raised to
    // the fourth power. The roots of 20 and 20000 are about 2.115 and 11.892, so position 0.5
    // gives 7.003, and to the fourth power about 2405.7. At -0.3 the base is about -0.818, whose
    // fourth power is about 0.449. The hexadecimal literals state each float exactly, with no
    // decimal rounding.
    const struct { float position, expected; } cases[] = {
        { 0.0f,   20.0f },
        { 0.25f,  0x1.b005dap+8f },     // about 432.02
        { 0.5f,   0x1.2cb5acp+11f },    // about 2405.68
        { 0.75f,  0x1.f1f4e4p+12f },    // about 7967.31
        { 1.0f,   0x1.387ffep+14f },    // 19999.998
        { 0.3f,   0x1.44a8a6p+9f },
        // Below about -0.2163 the base turns negative and the fourth power positive again.
        { -0.2f,  0x1.516d7p-11f },
        { -0.3f,  0x1.cb7ef6p-2f },
        { -1.0f,  0x1.aeef4cp+11f },
    };

    // Plain equality is intended: a tolerance would hide a last-bit difference, and the converted
    // files print enough digits to show one.
    for (auto& c : cases)
        EXPECT_EQ (interpolateQuarticRoot (20.0f, 20000.0f, c.position), c.expected) << c.position;
}

TEST (Interpolation, LogarithmicGivesTheReferenceValues)
{
    // Equal steps multiply by equal factors: from 0.01 to 100 the result is 10 to the power 4 *
    // position - 2, so 0.25 gives 0.1 and -0.5 gives 0.0001. The steps are rounded to single
    // precision, which is why position 1 ends just below 100 and not on it.
    const struct { float position, expected; } cases[] = {
        { 0.0f,   0x1.47ae16p-7f },     // about 0.01
        { 0.25f,  0x1.99999ap-4f },     // about 0.1
        { 0.5f,   1.0f },
        { 0.75f,  0x1.3ffffep+3f },     // about 10
        { 1.0f,   0x1.8ffffep+6f },     // about 100
        { 0.3f,   0x1.44961p-3f },
        { -0.5f,  0x1.a36e34p-14f },    // about 0.0001
    };

    for (auto& c : cases)
        EXPECT_EQ (interpolateLogarithmic (0.01f, 100.0f, c.position), c.expected) << c.position;
}

// Two matches are at work for a module. An element is first recognised by its exact name without
// the prefix; then its group is looked up by name from the start of the parameters, now with the
// prefix counting and letter case ignored. The group found need not be the element that started
// the lookup, and that explains most of the odd rows.
TEST (ConversionRules, DispatchQuirks)
{
    struct Case { const char* what; const char* children; juce::StringArray expected; };

    // With two Equalizer modules, both lookups find the first one, so EQTreble 1 is converted
    // twice (48 - 24 = 24.0) and the 0 in the second is not read. In the master row, the
    // lower-case element starts nothing, but the lookup for Master finds it first and takes its
    // 0.1, giving 10.0. With p:Reverb before Reverb, both start a lookup that ends at the plain
    // one, so RT60 appears twice.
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

    // The whole list is compared, so an entry that is missing, repeated or out of order fails the
    // row.
    for (auto& c : cases)
        EXPECT_EQ (convertParameters (c.children), c.expected) << c.what;
}

// The same parameters are given once inside their groups and once directly, and must yield the
// same values in the same order.
TEST (ConversionRules, EveryParameterNestedAndFlatGivesTheCompleteSet)
{
    // The Modulation module has an attribute of its own: 0.125 gives 12.5, rounded to 13, ahead of
    // the 15 from its child's 0.145. The flat list has no such module and so one entry fewer.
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

    // The entries follow the order of the elements in the source, with one for each of the twenty
    // parameters.
    const juce::StringArray complete {
        "ERDiff=100.0", "ERSize=48.0", "ERSym=50.0", "Depth=15.0", "Mod=0.6000000238418579", "EarlyLate=33.0",
        "HBFreq=20.0", "HBoost=12.0", "LBFreq=19999.998046875", "LBoost=-24.0",
        "HDFreq=20.0", "HDamp=3.0", "LDFreq=20.0", "LDamp=1.800000071525574",
        "LTDiff=100.0", "LTSize=60.0", "LTSym=-1.0", "PreDel=25.0", "PDSym=50.0", "RT60=1.0",
    };

    EXPECT_EQ (convertParameters (flat), complete);

    auto nestedExpected = complete;
    // Index 3 lies after the three early reflection entries and before Depth=15.0, since a
    // module's own attribute is converted ahead of its children.
    nestedExpected.insert (3, "Depth=13.0");   // the Modulation module's own attribute
    EXPECT_EQ (convertParameters (nested), nestedExpected);
}

// Fixes the layout of the file as well as its values: CR LF line ends, an empty line after the
// header, two spaces of indentation, and Gain and DryWet after the converted parameters.
// presetName stays empty even though the program is called Hall; the name appears in the file
// name.
TEST (ConversionRules, HallPresetIsWrittenByteForByte)
{
    ScratchFolder scratch;
    // Two parameters are nested and EarlyLR stands beside the group, so one file shows both forms
    // ending up in a single flat list, in source order.
    auto source = scratch.write ("hall.xml", bank (program ("Hall",
        "<EarlyReflections><EarlyDiffuse value=\"0.75\"/><EarlySize value=\"0.5\"/></EarlyReflections>"
        "<EarlyLR value=\"0.75\"/>")));
    juce::String title, message;

    ASSERT_TRUE (convertFile (source, title, message, scratch.file ("out")));

    // Loaded as raw bytes so that the line ends and the start of the file are compared as they lie
    // on disk.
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
