#include "writing/WriterFolder.h"

#include <map>
#include <string>

namespace zorta
{

namespace
{
    /** The writer's own part of a temporary or lock name, or empty for other names.
        Temporaries are PREFIX TOKEN "-" NUMBER ".tmp", locks PREFIX TOKEN ".lock", and
        a token is two groups of hexadecimal digits joined by "-".
    */
    std::string tokenOf (const std::string& name, bool& isLock)
    {
        const std::string prefix (WriterFolder::filePrefix);

        if (name.compare (0, prefix.size(), prefix) != 0)
            return {};

        auto rest = name.substr (prefix.size());
        std::string token;

        if (rest.size() > 5 && rest.compare (rest.size() - 5, 5, ".lock") == 0)
        {
            isLock = true;
            token = rest.substr (0, rest.size() - 5);
        }
        else if (rest.size() > 4 && rest.compare (rest.size() - 4, 4, ".tmp") == 0)
        {
            isLock = false;
            rest = rest.substr (0, rest.size() - 4);
            auto dash = rest.rfind ('-');

            if (dash == std::string::npos || dash + 1 == rest.size()
                 || rest.find_first_not_of ("0123456789", dash + 1) != std::string::npos)
                return {};

            token = rest.substr (0, dash);
        }
        else
        {
            return {};
        }

        auto dash = token.find ('-');

        if (dash == std::string::npos || dash == 0 || dash + 1 == token.size()
             || token.find_first_not_of ("0123456789abcdef-") != std::string::npos
             || token.find ('-', dash + 1) != std::string::npos)
            return {};

        return token;
    }

    juce::String newToken()
    {
        juce::Random random;
        random.setSeedRandomly();

        return juce::String::toHexString (PresetFolder::processId()) + "-" + juce::String::toHexString (random.nextInt());
    }

    juce::String lockNameOf (const juce::String& token)
    {
        return WriterFolder::filePrefix + token + ".lock";
    }
}

//==============================================================================
WriterFolder::WriterFolder (const juce::File& f) : folder (f) {}

juce::Result WriterFolder::open (const Protection& isProtected, bool clearLeftovers,
                                 const std::function<void (const juce::Result&)>& kept)
{
    auto result = folder.open();

    if (result.wasOk())
        identity = FileIdentity::of (folder.getFolder());

    // Another writer may take a new lock for a dead writer's before it is locked
    // (and remove it): then another name is tried.
    if (result.wasOk())
        result = folder.lock ([this] { token = newToken(); return lockNameOf (token); });

    if (result.wasOk() && folder.holdsLock() && clearLeftovers)
        removeLeftovers (isProtected, kept);

    return result;
}

void WriterFolder::removeLeftovers (const Protection& isProtected, const std::function<void (const juce::Result&)>& kept)
{
    // Every other writer's token seen, with the temporaries named after it. An input
    // of the run is never taken for one, whatever it is called.
    std::map<std::string, std::vector<std::string>> temporaries;
    std::set<std::string> protectedTokens;
    std::vector<std::string> names;
    const auto own = token.toStdString();

    if (auto listed = folder.listNames (filePrefix, names); listed.failed())
        kept (juce::Result::fail ("cannot list the folder's leftovers: " + listed.getErrorMessage()));

    for (auto& name : names)
    {
        bool isLock = false;
        auto t = tokenOf (name, isLock);

        if (t.empty() || t == own)
            continue;

        auto text = juce::String::fromUTF8 (name.data(), (int) name.size());

        // Looked at, then removed by name below: a file moved under a leftover's name
        // between the two (only a writer's own names start so) goes with the leftovers.
        if (isProtected != nullptr && isProtected (identity, text, folder.identityOf (text)))
        {
            if (isLock)
                protectedTokens.insert (t);

            continue;
        }

        auto& list = temporaries[t];

        if (! isLock)
            list.push_back (name);
    }

    for (auto& [t, list] : temporaries)
        if (protectedTokens.count (t) == 0)
            if (auto removed = folder.removeIfWriterGone (lockNameOf (juce::String (t)), list); removed.failed())
                kept (removed);
}

} // namespace zorta
