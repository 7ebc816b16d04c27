// Unit WISUTPROC: the Visuddhimagga book, read from the folder the caller last set.
#pragma once

#include "core/data/singlebook.h"

namespace palora {
using wisutproc = singlebook::SingleBookUnit<singlebook::Book::Visuddhimagga>;
}
