// Importing the CST XML (Vipassana Research Institute) into the library source format: the root
// books fill the Tipitaka in the Thai edition's layout, paged by the Thai edition; the
// commentaries fill the Atthakatha, paged by the Myanmar edition; links run both ways; the
// Visuddhimagga and the Milindapañha fill their single-book places. All text in Thai script.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace palora::writer {

struct CstImportOptions {
    std::filesystem::path input;  // the folder of CST XML files (or one holding "cscd/")
    std::filesystem::path output; // the library source folder
    bool keepNotes = true;        // variant readings in brackets after their word
};

struct CstImportSummary {
    std::size_t books = 0;
    std::size_t files = 0;
    int tipitakaVolumes = 0; // written with text
    int absentVolumes = 0;   // places of the layout no book fills
    int atthakathaVolumes = 0;
    std::size_t lines = 0;
    std::size_t pages = 0;
    std::size_t items = 0;
    std::size_t headings = 0;
    std::size_t tipitakaLinks = 0;
    std::size_t atthakathaLinks = 0;
    std::size_t notes = 0;              // variant readings kept (or left out)
    std::size_t pageErrors = 0;         // page breaks that repeat or go back, kept in text order
    std::size_t strayVolumeNumbers = 0; // a page break's volume number that breaks its run
    std::size_t numberErrors = 0;       // paragraph numbers that repeat or go back
    std::size_t itemsPastSlots = 0;     // paragraphs past item 2600, kept in the item before
    std::size_t malformedRanges = 0;    // "75-6", "504-407": read as the obvious range
    std::map<std::string, std::size_t> unknownRends; // read as body text
    std::map<char32_t, std::size_t> escaped;         // written as {U+XXXX}
    std::vector<std::string> notesText;              // what was found and how it was taken
    std::vector<std::filesystem::path> written;
};

// Throws ImportError (libraryimport.h) with every problem; nothing is written then.
CstImportSummary ImportCst(const CstImportOptions &options);

// The XML files of text the import reads from `input`, in reading order (for benchmarks that
// measure the XML parser alone on the same files).
std::vector<std::filesystem::path> CstTextFiles(const std::filesystem::path &input);

} // namespace palora::writer
