#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zorta
{

/** Where and how convertFile delivers the presets of one file. */
struct ConversionOptions
{
    /** The folder the presets go into, created (with its parents) on the first write. */
    juce::File outputFolder;

    /** Read and convert everything, but write nothing and create no folder: the
        presets that would be written are still reported to onPresetWritten.
    */
    bool dryRun = false;

    /** When given and returning a non-empty reason for a target file, that preset is not
        written and counts as a failure with that reason.
    */
    std::function<juce::String (const juce::File& target)> refuseTarget;

    /** Called for every preset file once it is written (durably), in program order. */
    std::function<void (const juce::File& preset)> onPresetWritten;
};

/** Converts every program of an old preset file into one preset file of the successor,
    named after the program.

    Returns false when the file is rejected (nothing is written then) or when some
    preset could not be written (every program is still attempted); title and message
    then hold what to tell the user. On success they are left untouched.
*/
bool convertFile (const juce::File& sourceFile,
                  juce::String& title,
                  juce::String& message,
                  const ConversionOptions& options);

/** The same, into outputFolder; writtenPresets, when given, receives every preset file
    written, in program order.
*/
bool convertFile (const juce::File& sourceFile,
                  juce::String& title,
                  juce::String& message,
                  const juce::File& outputFolder,
                  juce::Array<juce::File>* writtenPresets = nullptr);

} // namespace zorta
