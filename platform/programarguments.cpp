/*
 * Sorts a command line into options and positional arguments in a single left-to-right pass. The
 * vector overload does the work without touching a stream: it leaves its text in two strings and
 * returns either the arguments to run with or an exit status. The argc/argv overload wraps it and
 * prints those strings. A refusal at any point of the pass is thrown and turned into status 2 in
 * one place, so a half-read line never reaches the caller.
 */
#include "platform/programarguments.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace palora::platform {

namespace {

// The options QGuiApplication and QApplication take from the command line themselves, with a
// single or a double dash; the first group is followed by a value.
const char *const QtValueOptions[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
const char *const QtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                     "dograb",  "sync",        "qmljsdebugger"};

bool Contains(const auto &names, const std::string &name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Private to this file, so the catch below turns only the parser's own refusals into status 2;
// other exceptions, such as std::bad_alloc, pass through.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// Empty both for an absent option and for a flag that was given; has() tells the two apart.
std::string ProgramArguments::value(const std::string &name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
}

ProgramCommand ReadProgramArguments(const std::vector<std::string> &arguments,
                                    const ProgramUsage &usage, std::string &out, std::string &err) {
    const std::string usageText = "usage: " + usage.synopsis + "\n";
    ProgramArguments read;
    try {
        bool optionsEnded = false;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string &argument = arguments[i];
            // A lone "-" and an empty argument are shorter than two characters and so count as
            // positional.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
                read.positional.push_back(argument);
                continue;
            }
            if (argument == "--") {
                optionsEnded = true;
                continue;
            }
            // Answers at once, so order matters: "--help --bogus" prints the help, while "--bogus
            // --help" is refused before the help is reached.
            if (argument == "--help" || argument == "-h") {
                out = usageText + usage.options;
                return {std::nullopt, 0};
            }
            if (argument == "--version") {
                out = usage.program + " " + PALORA_VERSION + "\n";
                return {std::nullopt, 0};
            }
            const bool doubleDash = argument.starts_with("--");
            std::string name = argument.substr(doubleDash ? 2 : 1);
            std::optional<std::string> inlineValue;
            // Splits at the first '=': "--name=a=b" gives the name "name" and the value "a=b". The
            // value is copied out before resize cuts it off.
            if (const auto equals = name.find('='); equals != std::string::npos) {
                inlineValue = name.substr(equals + 1);
                name.resize(equals);
            }
            if (Contains(QtFlagOptions, name))
                continue;
            if (Contains(QtValueOptions, name)) {
                // Steps over the separate value, which would otherwise be taken as positional.
                // When the option comes last, the index passes the end and the loop stops.
                if (!inlineValue)
                    ++i; // Qt reads it (and says so when it is missing)
                continue;
            }
            if (!doubleDash)
                throw Refused("unknown option " + argument);
            if (Contains(usage.flagOptions, name)) {
                if (inlineValue)
                    throw Refused("--" + name + " takes no value");
                read.options[name] = "";
            } else if (Contains(usage.valueOptions, name)) {
                if (inlineValue) {
                    read.options[name] = *inlineValue;
                } else if (i + 1 < arguments.size()) {
                    // The next argument is taken as it stands, even with a leading dash: "--name
                    // --help" stores "--help". A repeated option keeps its last value.
                    read.options[name] = arguments[++i];
                } else {
                    throw Refused("--" + name + " needs a value");
                }
                // Catches "--name=" and an empty next argument alike, so an option that takes a
                // value never ends up stored as "".
                if (read.options[name].empty())
                    throw Refused("--" + name + " needs a value");
            } else {
                throw Refused("unknown option " + argument);
            }
        }
        // The argument named in the message is the first one too many: with a maximum of 1 and
        // three given, it is index 1, the second.
        if (read.positional.size() < usage.minPositional ||
            read.positional.size() > usage.maxPositional)
            throw Refused(read.positional.size() < usage.minPositional
                              ? "too few arguments"
                              : "unexpected argument \"" + read.positional[usage.maxPositional] +
                                    "\"");
    } catch (const Refused &refused) {
        err = usage.program + ": " + refused.what() + "\n" + usageText + "Try \"" + usage.program +
              " --help\".\n";
        return {std::nullopt, 2};
    }
    return {std::move(read), 0};
}

ProgramCommand ReadProgramArguments(int argc, char **argv, const ProgramUsage &usage) {
    std::string out;
    std::string err;
    // Skips the program's name; with argc 0 the range is empty instead of starting past its end.
    ProgramCommand command = ReadProgramArguments(
        std::vector<std::string>(argv + std::min(argc, 1), argv + argc), usage, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return command;
}

} // namespace palora::platform
