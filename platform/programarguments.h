// The command line of the Qt programs, read before Qt starts: --help and --version answer
// without a display, and an unknown option is refused with status 2 instead of being ignored.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palora::platform {

struct ProgramUsage {
    std::string program;                   // "palora"
    std::string synopsis;                  // the usage line(s) after "usage: "
    std::string options;                   // what --help prints under the usage line
    std::vector<std::string> valueOptions; // --NAME VALUE or --NAME=VALUE
    std::vector<std::string> flagOptions;  // --NAME
    std::size_t minPositional = 0;
    std::size_t maxPositional = 0;
};

struct ProgramArguments {
    std::map<std::string, std::string> options; // by name without dashes; a flag holds ""
    std::vector<std::string> positional;

    bool has(const std::string &name) const { return options.contains(name); }
    std::string value(const std::string &name) const;
};

// What the command line asks for: the arguments to run with, or an exit status after --help
// or --version (0, printed on `out`) or a refused line (2, told on `err` with the usage).
// Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed over for Qt to read.
struct ProgramCommand {
    std::optional<ProgramArguments> run;
    int exitStatus = 0;
};
ProgramCommand ReadProgramArguments(const std::vector<std::string> &arguments,
                                    const ProgramUsage &usage, std::string &out, std::string &err);

// The same over main's argc and argv, printing to stdout and stderr.
ProgramCommand ReadProgramArguments(int argc, char **argv, const ProgramUsage &usage);

} // namespace palora::platform
