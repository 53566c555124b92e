// What no preset of a run may replace: the files it listed or read, their links, and
// whatever lies at an input's name when a preset would be moved there.

#include "run/ProtectedInputs.h"

#include <algorithm>

namespace zorta
{

bool ProtectedInputs::add (const FileIdentity& identity)
{
    std::lock_guard<std::mutex> guard (lock);
    return files.insert (identity).second;
}

void ProtectedInputs::protect (const FileIdentity& identity)
{
    std::lock_guard<std::mutex> guard (lock);
    files.insert (identity);
}

void ProtectedInputs::protectName (const FileIdentity& folder, const juce::String& name)
{
    std::lock_guard<std::mutex> guard (lock);

    if (folder.known)
        names.emplace (folder, name.toStdString());
}

void ProtectedInputs::indexNames (const RunInputs& run)
{
    inputs = &run;
    auto& folders = run.getFolders();
    auto& listed = run.getInputs();
    inputsByFolder.assign (folders.size(), {});

    for (juce::uint32 i = 0; i < listed.size(); ++i)
        inputsByFolder[listed[i].folder].push_back (i);

    for (juce::uint32 f = 0; f < folders.size(); ++f)
    {
        auto& list = inputsByFolder[f];
        std::sort (list.begin(), list.end(), [&listed] (auto a, auto b) { return listed[a].name < listed[b].name; });

        if (! list.empty() && folders[f].identity.known)
            foldersByIdentity.emplace (folders[f].identity, f);
    }
}

/** Whatever is at the name of an input, read or still to be read, and whatever the run
    read (also a file saved over an input while the run went on), is never replaced.
*/
bool ProtectedInputs::isInput (const FileIdentity& folder, const juce::String& name, const FileIdentity& entry)
{
    {
        std::lock_guard<std::mutex> guard (lock);

        if (entry.known && files.count (entry) > 0)
            return true;
    }

    const auto bytes = name.toStdString();

    {
        std::lock_guard<std::mutex> guard (lock);

        if (names.count ({ folder, bytes }) > 0)
            return true;
    }

    if (inputs == nullptr)
        return false;

    auto& listed = inputs->getInputs();

    for (auto [it, end] = foldersByIdentity.equal_range (folder); it != end; ++it)
    {
        auto& list = inputsByFolder[it->second];
        auto found = std::lower_bound (list.begin(), list.end(), bytes, [&listed] (auto i, auto& n) { return listed[i].name < n; });

        if (found != list.end() && listed[*found].name == bytes)
            return true;
    }

    return false;
}

std::vector<juce::String> ProtectedInputs::namesIn (const FileIdentity& folder)
{
    std::vector<juce::String> found;

    auto add = [&found] (const std::string& bytes)
    {
        if (juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
            found.push_back (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));
    };

    if (! folder.known)
        return found;

    {
        std::lock_guard<std::mutex> guard (lock);

        for (auto it = names.lower_bound ({ folder, {} }); it != names.end() && it->first == folder; ++it)
            add (it->second);
    }

    if (inputs != nullptr)
        for (auto [it, end] = foldersByIdentity.equal_range (folder); it != end; ++it)
            for (auto i : inputsByFolder[it->second])
                add (inputs->getInputs()[i].name);

    return found;
}

} // namespace zorta
