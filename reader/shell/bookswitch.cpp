/*
 * Gives RunBookSwitch an empty body, so a call changes nothing.
 */
#include "reader/shell/bookswitch.h"

namespace palora::shell {

void RunBookSwitch(ReadingWindow *, bool) {}

} // namespace palora::shell
