#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "reading/MarkupCheck.h"
#include "reading/ProgramTree.h"
#include "reading/SourceNumber.h"
#include "reading/SourceText.h"

/*  Loading an old preset file and finding its parts.

    Guarantees: only the chosen file is ever read, the framework's parser sees only
    text that the markup check accepted, and a file that is not a preset of the old
    plug-in is rejected with the message and heading shown to the user.
*/

namespace zorta
{

/** An old preset file, read, checked and validated as a whole, whose programs are
    parsed one at a time, on any thread, when they are converted: the presets of a large
    bank can be written while the rest of it is still being parsed, and its whole tree
    is never held at once.

    What is parsed reads exactly as in the whole document: the document is checked as
    a whole first, its structure is parsed with each program left empty, and each
    program is then read from its own text (ProgramTree::read, or the framework's
    parser for what that leaves), which reads the same alone.
*/
class SourcePreset
{
public:
    /** A file loaded, or why it was rejected: the result and the heading it is shown under. */
    struct Loaded
    {
        std::unique_ptr<SourcePreset> preset;       // nullptr on a rejection
        juce::Result result = juce::Result::ok();
        FailureHeading heading = FailureHeading::none;
        FileIdentity identity;      // of the file read, rejected or not
    };

    /** Reads an old preset file and checks that it was written by the old plug-in. */
    static Loaded load (const juce::File& file);

    /** Checks what was read of an old preset file, as load does once it has read it. */
    static Loaded fromText (SourceText read);

    /** The programs: every element child of the root's programs element, in order. */
    size_t getNumPrograms() const noexcept      { return programs.size(); }

    /** The length of a program's text in bytes: what parsing it costs in time and memory. */
    size_t getProgramSize (size_t index) const noexcept    { return programs[index].end - programs[index].start; }

    /** Reads one program (ProgramTree::read, or the framework's parser where that leaves
        it); safe to call from several threads at once.
    */
    std::unique_ptr<ProgramTree> parseProgram (size_t index) const;

private:
    SourcePreset() = default;

    juce::String text;
    std::vector<MarkupOutline::Element> programs;

    JUCE_DECLARE_NON_COPYABLE (SourcePreset)
};

/** Parses a document's text without ever reading another file, or returns nullptr.
    Text that checkMarkup refuses never reaches the parser.
*/
std::unique_ptr<juce::XmlElement> parseSourceText (const juce::String& text);

/** The program's parameters element (programs/.../modules/module/parameters), or nullptr. */
const ProgramTree::Element* findParameters (const ProgramTree& program);

/** The program name: the first attribute of the program's name element. */
juce::String getProgramName (const ProgramTree& program);

} // namespace zorta
