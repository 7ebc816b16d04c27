// TfrmBookSwitch: the open-books switcher. It lists every open book, brings one to the front
// at full size or shows two together, one above the other, each in half the book area.
#pragma once

#include "reader/shell/skinneddialog.h"

namespace palora::shell {

class ReadingWindow;

// What a reading window's open-books button does: lists OpenBooks (sorted first when
// `sortFirst`, as the plain and encyclopedia views ask), highlights CurrentBook, runs the
// switcher modally, then brings the window of CurrentBook to the front.
void RunBookSwitch(ReadingWindow *owner, bool sortFirst);

} // namespace palora::shell
