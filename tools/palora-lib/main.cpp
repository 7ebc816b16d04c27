// palora-lib: builds, checks and inspects libraries of the reader.
#include "tools/palora-lib/bulkheap.h"
#include "tools/palora-lib/commandline.h"

#include <iostream>

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The whole canon in memory at once: about 160 MB.
    if (!arguments.empty() && arguments[0] == "import-cst")
        palora::tool::PrepareBulkHeap(std::size_t(192) << 20);
    return palora::tool::RunCommandLine(arguments, std::cout, std::cerr);
}
