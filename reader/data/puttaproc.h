// Unit PUTTAPROC: the Buddhadhamma book, read from the folder the caller last set.
#pragma once

#include "reader/data/singlebook.h"

namespace palora {
using puttaproc = singlebook::SingleBookUnit<singlebook::Book::Buddhadhamma>;
}
