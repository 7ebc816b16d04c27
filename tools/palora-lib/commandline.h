// The palora-lib commands, callable in-process: arguments in, exit code out.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace palora::tool {

int RunCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);

} // namespace palora::tool
