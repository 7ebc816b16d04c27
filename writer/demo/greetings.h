// The files of the three greeting windows: the preface with its picture and chime, the
// introduction, and the donor list picture, all under the data root's "others" folder.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace palora::writer::demo {

// Screen widths the preface picture comes in; its file is "somdej" + width + ".bmp".
inline constexpr std::array<int, 10> PortraitScreenWidths = {800,  1024, 1152, 1280, 1366,
                                                             1440, 1600, 1680, 1920, 2560};
inline constexpr int DonorBoardWidth = 800;
inline constexpr int DonorBoardHeight = 1600;

// Windows-874, one display line a text line, lines ended by CR LF. The windows centre every line
// on the second, so the second line is the widest.
std::string PrefaceText();
std::string IntroText();

std::string PortraitFileName(int screenWidth);

// Every greeting file's name under "others", so that a check can tell which are missing.
std::vector<std::string> GreetingFileNames();

// Name under "others" → bytes; the same bytes every run.
std::map<std::string, std::string> GreetingFiles();

} // namespace palora::writer::demo
