// libFuzzer target: any bytes through the whole conversion, exactly as a dropped file
// takes it (reading, decoding, the pre-parse check, parsing, validation, the rule
// dispatch, file names and the text of every preset), with everything but the final
// write to disk, and a comparison of the programs as the converter parses them, one by
// one, with the whole document parsed at once. Built with clang by the
// ZORTA_BUILD_FUZZER option.
#include "TestSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // One scratch folder per process (a unique name: fuzzing jobs run side by side),
    // removed when the fuzzer exits.
    static const struct Scratch
    {
        Scratch()   { folder.createDirectory(); }
        ~Scratch()  { folder.deleteRecursively(); }

        // In memory where the system offers it: one file is written per input.
        const juce::File folder = (juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                                         : juce::File::getSpecialLocation (juce::File::tempDirectory))
                                    .getChildFile ("zorta-fuzz-" + juce::Uuid().toString());
    } scratch;

    auto& folder = scratch.folder;

    auto source = folder.getChildFile ("input.xml");
    source.replaceWithData (data, size);

    zorta::ConversionRun::Options options;
    options.outputFolder = folder.getChildFile ("out");
    options.dryRun = true;

    zorta::ConversionRun run (options);
    run.onPresetWritten = [&] (const juce::File& preset)
    {
        // Every preset lands directly in the output folder, whatever its program is called.
        if (preset.getParentDirectory() != options.outputFolder)
            __builtin_trap();
    };

    run.addFile (source);
    run.convertAll();

    // Programs parsed one by one read exactly as in the whole document.
    if (zorta::test::programsReadAlone (source) != zorta::test::programsReadWhole (source))
        __builtin_trap();

    // Where the own reading takes a text, it reads what the framework reads.
    auto text = zorta::decodeSourceText (data, size);

    if (auto element = zorta::parseSourceText (text))
    {
        auto own = zorta::ProgramTree::read (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()));

        if (own != nullptr && *own != *zorta::ProgramTree::of (*element))
            __builtin_trap();
    }

    return 0;
}
