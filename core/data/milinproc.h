// Unit MILINPROC: the Milindapanha book, read from the folder the caller last set.
#pragma once

#include "core/data/singlebook.h"

namespace palora {
using milinproc = singlebook::SingleBookUnit<singlebook::Book::Milindapanha>;
}
