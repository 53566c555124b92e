/*
 * Parses a command line against a table of options, and builds the usage line and the help text
 * from that same table. The parser walks the arguments once, from left to right: it finds the
 * option, settles its value and applies it before looking at the next argument. The first exit
 * status that comes back ends the walk, so later arguments are then neither applied nor collected.
 */
#include "CommandLineOptions.h"

#include <algorithm>

namespace zorta
{

namespace
{
    const CommandLineOption* shortOption (const CommandLineOptions& options, char name)
    {
        for (auto& option : options)
            if (option.shortName != '\0' && option.shortName == name)
                return &option;

        return nullptr;
    }

    const CommandLineOption* longOption (const CommandLineOptions& options, const std::string& name)
    {
        for (auto& option : options)
            if (option.longName == name)
                return &option;

        return nullptr;
    }

    /** "-rn": switches only, every one declared. */
    bool isGroupOfSwitches (const std::string& arg, const CommandLineOptions& options)
    {
        for (size_t i = 1; i < arg.size(); ++i)
        {
            // One letter that is unknown or takes a value refuses the whole group, so "-ro" with
            // an o that needs a value, or "-oDIR", ends up at unknownOption.
            auto* option = shortOption (options, arg[i]);

            if (option == nullptr || ! option->valueName.empty())
                return false;
        }

        return true;
    }
}

std::optional<int> parseCommandLine (const std::vector<std::string>& args, const CommandLineOptions& options,
                                     std::vector<std::string>& arguments,
                                     const std::function<int (const std::string& unknown)>& unknownOption)
{
    bool optionsEnded = false;

    for (size_t i = 0; i < args.size(); ++i)
    {
        auto& arg = args[i];
        const CommandLineOption* option = nullptr;
        std::optional<std::string> value;

        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            arguments.push_back (arg);
            continue;
        }

        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        if (arg[1] == '-')
        {
            auto equals = arg.find ('=');
            // For "--output-dir=DIR" the equals sign is at index 12, so the name is the 10
            // characters from index 2.
            auto name = arg.substr (2, equals == std::string::npos ? std::string::npos : equals - 2);
            option = longOption (options, name);

            if (equals != std::string::npos)
                value = arg.substr (equals + 1);
        }
        else if (arg.size() == 2)
        {
            option = shortOption (options, arg[1]);
        }
        else if (isGroupOfSwitches (arg, options))
        {
            // Every letter was checked before the first is applied, so a bad group changes
            // nothing.
            for (size_t c = 1; c < arg.size(); ++c)
                if (auto ended = shortOption (options, arg[c])->apply ({}))
                    return ended;

            continue;
        }

        // A switch given a value, even an empty one as in "--help=", is refused like an undeclared
        // option.
        if (option == nullptr || (value.has_value() && option->valueName.empty()))
            return unknownOption (arg);

        // The next argument is taken whatever it looks like: "-o -n" makes "-n" the value.
        // "--output-dir=" already has a value, the empty one, and takes nothing more.
        if (! option->valueName.empty() && ! value.has_value())
            value = i + 1 < args.size() ? args[++i] : std::string();

        if (auto ended = option->apply (value.value_or (std::string())))
            return ended;
    }

    return {};
}

std::string usageOf (const CommandLineOptions& options)
{
    std::string switches, withValues;

    for (auto& option : options)
        if (option.shortName != '\0')
            (option.valueName.empty() ? switches : withValues)
                += std::string (" [-") + option.shortName + (option.valueName.empty() ? "" : " " + option.valueName) + "]";

    // Drops the leading space. At least one option must have a short name, since substr (1) throws
    // on an empty string.
    return (switches + withValues).substr (1);
}

std::string describe (const std::vector<std::pair<std::string, std::string>>& arguments, const CommandLineOptions& options)
{
    auto rows = arguments;

    for (auto& option : options)
        rows.push_back ({ (option.shortName != '\0' ? std::string ("-") + option.shortName + ", " : std::string())
                            + "--" + option.longName + (option.valueName.empty() ? "" : " " + option.valueName),
                          option.help });

    // The names in a column of their own; each line of help starts at column 24.
    const std::string indent (24, ' ');
    std::string text;

    for (auto& [names, help] : rows)
    {
        auto line = "  " + names;
        // "  -r, --recursive" is 17 characters and gets 7 spaces. Names of 24 characters or more
        // get a single space, and their help starts further right.
        line += std::string (line.size() < indent.size() ? indent.size() - line.size() : 1, ' ');

        for (size_t start = 0; start < help.size();)
        {
            // On the last line find gives npos, which min turns into the size; start then passes
            // the end and the loop stops. A row with empty help prints nothing, not even its
            // names.
            auto end = std::min (help.find ('\n', start), help.size());
            text += (start == 0 ? line : indent) + help.substr (start, end - start) + "\n";
            start = end + 1;
        }
    }

    return text;
}

} // namespace zorta
