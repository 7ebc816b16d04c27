// palora-lib: builds, checks and inspects libraries of the reader.
#include "tools/palora-lib/commandline.h"

#include <iostream>

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return palora::tool::RunCommandLine(arguments, std::cout, std::cerr);
}
