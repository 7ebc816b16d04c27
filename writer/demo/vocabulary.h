// The demo library's Thai vocabulary: real Thai words and Buddhist terms in groups, held as
// Windows-874 bytes. Sentences are built from these by the generator; no text is copied.
#pragma once

#include <string>
#include <vector>

namespace palora::writer::demo {

enum class Group {
    Buddha,     // ways of naming the Buddha
    Elder,      // named monks and nuns
    Layman,     // named kings, householders, deities
    Person,     // kinds of people
    Place,      // towns, monasteries, regions, spots
    Dhamma,     // terms of the teaching
    Thing,      // things of daily life
    Quality,    // qualifiers joined after a noun
    Transitive, // verbs taking an object
    Motion,     // verbs of going, sitting, staying
    Royal,      // the same in the royal words used of the Buddha
    Speech,     // verbs introducing speech, ending in "ว่า"
    Manner,     // adverbs
    Time,       // time phrases
    Connective, // sentence openers and links
    Vocative,   // forms of address
    Ending,     // final particles
    Count,      // number words
    Offence,    // classes of monastic offence
    Pali,       // Pali words in Thai script
    Stem,       // names of discourses, chapters and stories
    Topic,      // higher-teaching topics and conditions
    Treatise,   // chapters of the path treatise
    Question,   // names of questions for the dialogue book
    Count_      // number of groups
};

// The words of a group; the same object for the whole run.
const std::vector<std::string> &Words(Group group);

// Windows-874 bytes of a UTF-8 literal; throws std::logic_error when a character has no byte.
std::string Tis(const char *utf8);

} // namespace palora::writer::demo
