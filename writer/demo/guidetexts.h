// The user guide's texts and the printable manual made from them, all our own writing.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace palora::writer::demo {

inline constexpr const char *HotkeyFile = "hotkey.gid";

// Every text of the guide folder by file name: the page texts in RTF, and the function keys'
// descriptions ("hotkey.gid": twelve Windows-874 lines for F1 to F12, each ended by CR LF).
std::map<std::string, std::string> GuideTexts();

// The names of the RTF page texts, in the order the manual prints them.
std::vector<std::string> GuideTextNames();

// The manual ("Helptripitaka.doc"): one RTF document with a title, a heading per topic followed
// by that topic's texts, and the key list.
std::string ManualDocument();

} // namespace palora::writer::demo
