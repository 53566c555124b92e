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

    /** The option named exactly, else the only one whose name begins so (as getopt_long
        takes "--out" for "--output-dir"); nullptr when none or several do.
    */
    const CommandLineOption* longOption (const CommandLineOptions& options, const std::string& name)
    {
        const CommandLineOption* begun = nullptr;
        int begunCount = 0;

        for (auto& option : options)
        {
            if (option.longName == name)
                return &option;

            if (! name.empty() && option.longName.compare (0, name.size(), name) == 0)
            {
                begun = &option;
                ++begunCount;
            }
        }

        return begunCount == 1 ? begun : nullptr;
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

        // The value of an option that takes one: after "=", or else the next argument,
        // whatever it begins with; "" when there is none.
        auto nextArgument = [&] { return i + 1 < args.size() ? args[++i] : std::string(); };

        if (arg[1] == '-')
        {
            auto equals = arg.find ('=');
            auto* option = longOption (options, arg.substr (2, equals == std::string::npos ? std::string::npos : equals - 2));

            if (option == nullptr || (equals != std::string::npos && option->valueName.empty()))
                return unknownOption (arg);

            auto value = option->valueName.empty() ? std::string()
                                                   : equals != std::string::npos ? arg.substr (equals + 1) : nextArgument();

            if (auto ended = option->apply (value))
                return ended;

            continue;
        }

        // "-rn", "-oDIR", "-rnoDIR", "-rno DIR": switches, and at most one option with a
        // value, which takes the rest of the argument or else the next one.
        for (size_t c = 1; c < arg.size(); ++c)
        {
            auto* option = shortOption (options, arg[c]);

            if (option == nullptr)
                return unknownOption (arg.size() == 2 ? arg : std::string ("-") + arg[c]);

            if (option->valueName.empty())
            {
                if (auto ended = option->apply ({}))
                    return ended;

                continue;
            }

            auto value = c + 1 < arg.size() ? arg.substr (c + 1) : nextArgument();

            if (auto ended = option->apply (value))
                return ended;

            break;
        }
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
