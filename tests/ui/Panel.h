/*
 * Lets a test drive a real Converter: drop() hands it files, waitForTheEnd() pumps its progress
 * until the runs end or time out, and the recorded texts and the files under converted() can then
 * be checked. HOME is changed for the whole process until the destructor puts it back.
 */
#pragma once

#include "Converter.h"
#include "RunToTheEnd.h"
#include "TestSupport.h"
#include "native/TestSystem.h"

#include <cstdlib>
#include <memory>

namespace zorta::test
{

/** The panel with its boxes recorded and HOME in a scratch folder (as in ConverterTest). */
struct Panel
{
    Panel()
    {
        // Copied into a String, since changing HOME may invalidate the pointer getenv returned.
        if (auto* home = std::getenv ("HOME"))
            previousHome = home;

        setEnvironment ("HOME", scratch.folder.getFullPathName().toRawUTF8());
        converter = std::make_unique<Converter>();
        converter->requestInfoBox = [this] (const juce::String& t, const juce::String& m) { boxes.add (t + " | " + m); };
        // Only the short form joins boxes, so an index there need not match one in wholeSummaries.
        converter->requestSummaryBox = [this] (const juce::String& t, const juce::String& m, const juce::String& all)
        {
            boxes.add (t + " | " + m);
            wholeSummaries.add (all);
        };
        converter->setBounds (0, 0, 510, 340);
    }

    ~Panel()
    {
        // Members are destroyed after this body, so without the reset the converter would outlive
        // the scratch HOME.
        converter.reset();
        setEnvironment ("HOME", previousHome.toRawUTF8());
    }

    /** Where the panel writes its presets, in the scratch home. */
    juce::File converted() const    { return scratch.file ("Documents/Kavrel/Velmont Reverb 2/User Presets/Converted"); }

    void drop (std::initializer_list<juce::File> files)
    {
        juce::StringArray paths;

        for (auto& f : files)
            paths.add (f.getFullPathName());

        converter->filesDropped (paths, 10, 10);
    }

    bool waitForTheEnd()      { return runToTheEnd (*converter); }

    ScratchFolder scratch;
    juce::String previousHome;
    std::unique_ptr<Converter> converter;
    juce::StringArray boxes, wholeSummaries;
};

} // namespace zorta::test
