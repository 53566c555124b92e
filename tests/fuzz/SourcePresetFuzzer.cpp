// libFuzzer target: any bytes through decoding, the pre-parse check, parsing, the rule
// dispatch and the text of every converted preset. Built with clang by the
// ZORTA_BUILD_FUZZER option (see the README); not part of the test run.
#include "ConvertedPresetWriter.h"
#include "ParameterDispatch.h"
#include "SourcePresetReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace zorta;

    auto root = parseSourceText (juce::String::createStringFromData (data, (int) size));

    if (root == nullptr)
        return 0;

    if (auto* programs = root->getChildByName ("programs"))
    {
        for (auto* program : programs->getChildIterator())
        {
            auto preset = startPreset();

            if (auto* parameters = findParameters (*program))
                dispatchParameters (*parameters, *preset);

            presetFileName (getProgramName (*program));
            juce::MemoryOutputStream text;
            preset->writeTo (text, presetTextFormat());
        }
    }

    return 0;
}
