// Unit PUTTAPROC: the Buddhadhamma book, read from the folder the caller last set.
#pragma once

#include "core/data/singlebook.h"

namespace palora {
using puttaproc = singlebook::SingleBookUnit<singlebook::Book::Buddhadhamma>;
}
