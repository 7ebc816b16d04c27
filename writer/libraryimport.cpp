/*
 * Turns a folder of .jsonl files into one UTF-8 text file per volume, with @name, @page, @item and
 * @heading lines between the lines of text. The files are read in parallel into records, which are
 * then grouped by volume in file order and written out as source text. In between, text is held as
 * Windows-874 bytes, which proves that each character has a place in that code page. Faults in the
 * records are collected rather than thrown one by one, and volume files are written only when
 * there are none.
 */
#include "writer/libraryimport.h"

#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "core/data/dataerror.h"
#include "core/data/json.h"
#include "core/data/parallel.h"
#include "core/data/thaidigits.h"
#include "core/data/utf8.h"
#include "writer/filewriter.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace palora::writer {

namespace fs = std::filesystem;

namespace {

// ---- characters ------------------------------------------------------------------------------

// Old Thai fonts put shifted and tailless forms at U+F700 to U+F71A; each stands for one letter.
constexpr char32_t LegacyForms[] = {
    0x0E10,                                 // F700 tho than without its lower part
    0x0E34, 0x0E35, 0x0E36, 0x0E37,         // F701-F704 sara i, ii, ue, uee shifted left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F705-F709 tone marks, thanthakhat: low, left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F70A-F70E the same, low
    0x0E0D,                                 // F70F yo ying without its lower part
    0x0E31,                                 // F710 mai han-akat shifted left
    0x0E4D,                                 // F711 nikhahit shifted left
    0x0E47,                                 // F712 maitaikhu shifted left
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F713-F717 tone marks, thanthakhat: left
    0x0E38, 0x0E39, 0x0E3A,                 // F718-F71A sara u, uu, phinthu lowered
};

// Zero-width spaces and joiners, the soft hyphen and the byte order mark. They have no visible
// form, so they are dropped and counted instead of being reported as unmappable.
bool Invisible(char32_t cp) {
    return cp == 0x200B || cp == 0x00AD || cp == 0xFEFF || cp == 0x200C || cp == 0x200D ||
           cp == 0x2060;
}

// ---- records ---------------------------------------------------------------------------------

struct Record {
    int line = 0; // in its file
    int volume = 0;
    std::optional<int> page;
    std::optional<int> item;
    bool heading = false;
    std::vector<std::string> lines; // Windows-874
};

// What one input file yields. The later steps keep pointers to it and to its records, so it must
// stay in place until the volume sources are built.
struct FileResult {
    std::string name;
    std::vector<Record> records;
    std::vector<std::string> problems;
    std::size_t mapped = 0;
    std::size_t dropped = 0;
    std::size_t replaced = 0;
};

constexpr int MaxPage = 0xFFFF; // the search place tables hold 16-bit numbers

// The value as an error message shows it. Strings keep their quotes, so that "abc" given as text
// can be told from a bare number or null.
std::string Describe(const JsonScalar &value) {
    switch (value.type) {
    case JsonScalar::Type::String: return "\"" + value.text + "\"";
    case JsonScalar::Type::Number: return value.text;
    case JsonScalar::Type::Boolean: return value.boolean ? "true" : "false";
    case JsonScalar::Type::Null: return "null";
    case JsonScalar::Type::Other: return "an array or object";
    }
    return {};
}

// A whole number of 1 or more from a number or a string of digits (ASCII or Thai).
std::optional<long long> WholeNumber(const JsonScalar &value) {
    // Zero, negative and too large numbers are not sorted out here; the caller checks the range.
    if (value.type == JsonScalar::Type::Number)
        return value.integer;
    // The limit counts UTF-8 bytes, and a Thai digit takes three of them, so 13 Thai digits (39
    // bytes) still pass.
    if (value.type != JsonScalar::Type::String || value.text.empty() || value.text.size() > 40)
        return std::nullopt;
    const cp874::Utf8Decoded bytes = cp874::FromUtf8(value.text);
    if (!bytes.ok())
        return std::nullopt;
    const std::string digits = ArabicDigits(bytes.bytes);
    // 18 digits always fit a long long, so std::stoll below cannot overflow.
    if (digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(digits);
}

// Reads one file into records and problems. A bad line costs only its own record and reading goes
// on, so that one run reports the faults of the whole file. It changes nothing but its own result,
// which lets several files be read at the same time.
FileResult ReadJsonLinesFile(const fs::path &path, const ImportOptions &options) {
    FileResult result;
    result.name = path.filename().string();
    std::string content;
    try {
        content = ReadWholeFile(path.string());
    } catch (const DataError &error) {
        result.problems.push_back(path.string() + ": " + error.fault());
        return result;
    }
    std::string_view rest = content;
    // A UTF-8 byte order mark would stand before the first brace and spoil the first line as JSON.
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    const bool tipitaka = options.collection == canon::Collection::Tipitaka;
    int lineNumber = 0;
    while (!rest.empty()) {
        // Without a final line feed the search gives npos; substr then takes all that is left, and
        // the next step empties the rest.
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // Counted before blank lines are skipped, so that the numbers in messages match those of a
        // text editor.
        ++lineNumber;
        const std::string where = result.name + ":" + std::to_string(lineNumber) + ": ";
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        std::vector<JsonField> fields;
        try {
            fields = ParseJsonObject(line);
        } catch (const std::invalid_argument &error) {
            result.problems.push_back(where + "not a JSON object: " + error.what());
            continue;
        }
        auto find = [&](std::string_view key) -> const JsonScalar * {
            const JsonScalar *found = nullptr;
            for (const JsonField &field : fields) {
                if (field.key == key)
                    found = &field.value; // the last of repeated keys counts
            }
            return found;
        };
        Record record;
        record.line = lineNumber;
        bool usable = true;
        // Reads one numeric field. An absent or null field is a problem only when it is required;
        // otherwise it leaves the target empty. A bad value clears usable but does not leave the
        // line, so its other fields are still checked. With page 70000, for example, the limit of
        // 65535 is reported and the text is examined all the same.
        auto number = [&](const char *key, bool required, long long largest,
                          std::optional<int> &into) {
            const JsonScalar *value = find(key);
            if (value == nullptr || value->type == JsonScalar::Type::Null) {
                if (required) {
                    result.problems.push_back(where + "the record has no \"" + key + "\"");
                    usable = false;
                }
                return;
            }
            const std::optional<long long> whole = WholeNumber(*value);
            if (!whole || *whole < 1 || *whole > largest) {
                result.problems.push_back(where + "\"" + key +
                                          "\" must be a whole number from 1 to " +
                                          std::to_string(largest) + ", not " + Describe(*value));
                usable = false;
                return;
            }
            into = static_cast<int>(*whole);
        };
        std::optional<int> volume;
        number("volume", true, 9999, volume);
        number("page", false, MaxPage, record.page);
        // The Atthakatha keeps no items, so there the limit only has to make the cast to int fit.
        number("item", false, tipitaka ? canon::ItemSlots : 0x7FFFFFFF, record.item);
        const JsonScalar *heading = find("heading");
        // Only the JSON value true marks a heading. A number or the string "true" counts as no
        // heading, and no problem is reported.
        record.heading =
            heading != nullptr && heading->type == JsonScalar::Type::Boolean && heading->boolean;
        // A missing field is a problem, but null is accepted as empty text and gives a record with
        // one empty line.
        const JsonScalar *text = find(options.field);
        if (text == nullptr ||
            (text->type != JsonScalar::Type::String && text->type != JsonScalar::Type::Null)) {
            result.problems.push_back(where + (text == nullptr
                                                   ? "the record has no \"" + options.field + "\""
                                                   : "\"" + options.field + "\" is not a string"));
            continue;
        }
        MappedText mapped =
            MapToWindows874(text->type == JsonScalar::Type::String ? text->text : std::string());
        if (mapped.malformed) {
            result.problems.push_back(where + "\"" + options.field + "\" is not valid UTF-8");
            continue;
        }
        result.mapped += mapped.mapped;
        result.dropped += mapped.dropped;
        // The mapped lines already hold a "?" for each of these characters, so replacing means no
        // more than accepting the lines and counting. Otherwise each occurrence is a problem of
        // its own and the record is left out.
        if (!mapped.unmappable.empty()) {
            if (options.replace) {
                result.replaced += mapped.unmappable.size();
            } else {
                for (char32_t cp : mapped.unmappable)
                    result.problems.push_back(where + "the character " + utf8::CodePointName(cp) +
                                              " has no place in the Windows-874 code page "
                                              "(--replace writes \"?\" for it)");
                continue;
            }
        }
        // Tested only now, so that faults in the text are reported along with those in the
        // numbers. Past this point the volume is known to be set.
        if (!usable)
            continue;
        record.volume = *volume;
        record.lines = std::move(mapped.lines);
        result.records.push_back(std::move(record));
    }
    return result;
}

// ---- source files ----------------------------------------------------------------------------

std::string Utf8(std::string_view bytes) { return cp874::ToUtf8(bytes); }

// The first line that is not blank, without spaces and tabs at its ends, or an empty string if
// there is none. The lines "" and "  abc " give "abc": it starts at 2, ends at 4 and so has length
// 3.
std::string TrimmedLine(const std::vector<std::string> &lines) {
    for (const std::string &line : lines) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos)
            return line.substr(first, line.find_last_not_of(" \t") - first + 1);
    }
    return {};
}

// One finished volume file and its tallies for the summary. lines counts text lines, including a
// title put in before the first item, but not the lines that begin with a directive.
struct VolumeSource {
    std::string text; // UTF-8 source file
    std::size_t lines = 0, pages = 0, items = 0, headings = 0;
};

// Looks ahead twice, for the name and for the first page number, and then writes the records in
// the order given. Order faults go to problems and writing goes on; the caller throws the text
// away if there are any.
VolumeSource WriteVolumeSource(
    int volume, const std::vector<std::pair<const FileResult *, const Record *>> &records,
    bool tipitaka, std::vector<std::string> &problems, std::vector<std::string> &notes) {
    VolumeSource source;
    std::string name;
    for (const auto &[file, record] : records) {
        // The first heading with visible text names the volume; headings that are blank are passed
        // over.
        if (record->heading) {
            name = TrimmedLine(record->lines);
            if (!name.empty())
                break;
        }
    }
    if (name.empty())
        name = "\xE0\xC5\xE8\xC1 " + ThaiDigits(volume); // "เล่ม N"
    // Only the name is changed. A heading "a|b" gives the name "a/b", while its @heading line and
    // its text keep the "|".
    if (name.find('|') != std::string::npos) {
        std::replace(name.begin(), name.end(), '|', '/');
        notes.push_back("volume " + std::to_string(volume) +
                        ": \"|\" in the name was written as \"/\"");
    }
    source.text = "@name " + Utf8(name) + "\n";

    // Records before the first page number are put on that page.
    std::size_t unpaged = 0;
    std::optional<int> firstPage;
    for (const auto &[file, record] : records) {
        if (record->page) {
            firstPage = record->page;
            break;
        }
        ++unpaged;
    }
    // If no record has a page, there is nothing to put them on: no note is made and the volume
    // gets no @page line.
    if (firstPage && unpaged > 0)
        notes.push_back("volume " + std::to_string(volume) + ": the first " +
                        std::to_string(unpaged) + " record(s) carry no page; they begin page " +
                        std::to_string(*firstPage));

    // 0 means that no page or item has begun yet, which is unambiguous because the numbers read
    // start at 1.
    int page = 0;
    int item = 0;
    std::size_t ignoredItems = 0;
    for (const auto &[file, record] : records) {
        const std::string where = file->name + ":" + std::to_string(record->line) + ": ";
        // A record without a page stays on the current one; only before the first @page does it
        // take firstPage. Records with pages none, 5, none, 6 give @page 5 before the first record
        // and @page 6 before the last.
        const std::optional<int> recordPage =
            record->page ? record->page : (page == 0 ? firstPage : std::nullopt);
        if (recordPage && *recordPage != page) {
            // Gaps are allowed, so 5 may be followed by 9. After a step back the current page
            // stays as it was, and the records that follow are compared with the higher number.
            if (*recordPage < page) {
                problems.push_back(where + "page " + std::to_string(*recordPage) +
                                   " comes after page " + std::to_string(page) + " of volume " +
                                   std::to_string(volume) + "; pages must increase");
            } else {
                source.text += "@page " + std::to_string(*recordPage) + "\n";
                ++source.pages;
                page = *recordPage;
            }
        }
        if (record->item && !tipitaka) {
            ++ignoredItems;
        } else if (record->item && *record->item != item) {
            if (*record->item < item) {
                problems.push_back(where + "item " + std::to_string(*record->item) +
                                   " comes after item " + std::to_string(item) + " of volume " +
                                   std::to_string(volume) + "; items must increase");
            } else {
                // An item on the first text line alone would be stored as an empty slot: the
                // volume's name stands before it as its title.
                if (source.lines == 0) {
                    // Written after @page and before @item, so that the title lies on the page but
                    // outside the item. A name that begins with "@" gets a second one, like any
                    // text line.
                    source.text += (name.starts_with("@") ? "@" : "") + Utf8(name) + "\n";
                    ++source.lines;
                }
                source.text += "@item " + std::to_string(*record->item) + "\n";
                ++source.items;
                item = *record->item;
            }
        }
        // The directive takes just the first visible line of the record. The loop below still
        // writes all its lines as text, so the heading also appears in the running text.
        if (record->heading) {
            const std::string heading = TrimmedLine(record->lines);
            if (!heading.empty()) {
                source.text += "@heading " + Utf8(heading) + "\n";
                ++source.headings;
            }
        }
        for (const std::string &line : record->lines) {
            // Doubling the "@" sets a text line apart from a directive: "@page" in the text is
            // written as "@@page".
            if (line.starts_with("@"))
                source.text += '@';
            source.text += Utf8(line);
            source.text += '\n';
            ++source.lines;
        }
    }
    if (ignoredItems > 0)
        notes.push_back("volume " + std::to_string(volume) + ": " + std::to_string(ignoredItems) +
                        " record(s) carry an item, which the Atthakatha does not keep");
    return source;
}

} // namespace

// what() gives the first problem alone, while m_problems takes the whole list. The base class is
// initialised before the members, so front() is read before the vector is moved from.
ImportError::ImportError(std::vector<std::string> problems)
    : std::runtime_error(problems.empty() ? std::string("the import failed") : problems.front()),
      m_problems(std::move(problems)) {}

// Flattens the parsed object to scalars. Arrays and objects become Other without their contents,
// which is enough to name them in a message. Repeated keys stay in their order, on which the
// lookup of the last one relies. Errors of the parser pass through to the caller.
std::vector<JsonField> ParseJsonObject(std::string_view line) {
    const json::Value object = json::ParseObject(line, "line");
    std::vector<JsonField> fields;
    for (const json::Field &field : object.fields) {
        JsonScalar scalar;
        const json::Value &value = field.value;
        switch (value.type) {
        case json::Value::Type::Null: scalar.type = JsonScalar::Type::Null; break;
        case json::Value::Type::Boolean: scalar.type = JsonScalar::Type::Boolean; break;
        case json::Value::Type::Number: scalar.type = JsonScalar::Type::Number; break;
        case json::Value::Type::String: scalar.type = JsonScalar::Type::String; break;
        case json::Value::Type::Array:
        case json::Value::Type::Object: scalar.type = JsonScalar::Type::Other; break;
        }
        // Copied whatever the type is; the type tells which of the three to read.
        scalar.boolean = value.boolean;
        scalar.text = value.text;
        scalar.integer = value.integer;
        fields.push_back({field.key, std::move(scalar)});
    }
    return fields;
}

// Splits UTF-8 text into lines of Windows-874 bytes. There is always one line more than there are
// line breaks: "" gives one empty line, and "a" with a line feed gives "a" and an empty line.
// Malformed input ends the work at once, and the lines gathered so far are then not to be used.
MappedText MapToWindows874(std::string_view utf8) {
    MappedText result;
    std::string line;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = utf8::Decode(utf8, at, cp);
        if (length == 0) {
            result.malformed = true;
            return result;
        }
        at += length;
        if (cp == '\r' || cp == '\n') {
            // CR LF, lone CR and lone LF each end a line.
            if (cp == '\r' && at < utf8.size() && utf8[at] == '\n')
                ++at;
            result.lines.push_back(std::move(line));
            // A moved-from string has no guaranteed contents, so it is emptied before it is used
            // again.
            line.clear();
            continue;
        }
        // The offset from U+F700 is the table index: U+F70B gives entry 11, which is U+0E49. The
        // range must match the 27 entries of the table.
        if (cp >= 0xF700 && cp <= 0xF71A) {
            cp = LegacyForms[cp - 0xF700];
            ++result.mapped;
        } else if (Invisible(cp)) {
            ++result.dropped;
            continue;
        }
        const std::optional<unsigned char> byte = cp874::FromUnicode(cp);
        // The NUL character is refused even if the code page has a byte for it.
        if (byte && cp != 0) {
            line += static_cast<char>(*byte);
        } else {
            // The "?" holds the place in the line, and the list lets the caller decide whether
            // that is acceptable.
            result.unmappable.push_back(cp);
            line += '?';
        }
    }
    result.lines.push_back(std::move(line));
    return result;
}

// Checks the folders first, then reads, groups and builds everything in memory, and writes last.
// Faults in the folders throw at once; those in the records are thrown together as one
// ImportError.
ImportSummary ImportJsonLines(const ImportOptions &options) {
    if (!fs::is_directory(options.input))
        throw ImportError({options.input.string() + ": not a folder of .jsonl files"});
    std::vector<fs::path> paths;
    for (const fs::directory_entry &entry : fs::directory_iterator(options.input)) {
        if (entry.path().extension() == ".jsonl" && entry.is_regular_file())
            paths.push_back(entry.path());
    }
    // A folder is listed in no fixed order, and the records of a volume follow each other in file
    // order, so sorting decides whether its pages increase. Names compare as text: 10.jsonl comes
    // before 2.jsonl, so numbered files need leading zeros.
    std::sort(paths.begin(), paths.end());
    if (paths.empty())
        throw ImportError({options.input.string() + ": holds no .jsonl files"});

    const bool tipitaka = options.collection == canon::Collection::Tipitaka;
    const fs::path folder = options.output / (tipitaka ? "tipitaka" : "atthakatha");
    // Volume files left from an earlier import could mix with the new ones, for example when the
    // new set has fewer volumes.
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".txt")
                throw ImportError(
                    {folder.string() + ": already holds volume files; import into a new folder"});
        }
    }

    // Sized beforehand so that each task fills its own element without a lock. The results keep
    // the order of the sorted paths, whichever file is finished first.
    std::vector<FileResult> files(paths.size());
    ParallelFor(paths.size(),
                [&](std::size_t i) { files[i] = ReadJsonLinesFile(paths[i], options); });

    ImportSummary summary;
    std::vector<std::string> problems;
    // Holds pointers into files, which must not be resized from here on. A volume may draw on
    // several files and a file may hold several volumes; the map hands them out by rising number.
    std::map<int, std::vector<std::pair<const FileResult *, const Record *>>> volumes;
    for (const FileResult &file : files) {
        problems.insert(problems.end(), file.problems.begin(), file.problems.end());
        summary.mapped += file.mapped;
        summary.dropped += file.dropped;
        summary.replaced += file.replaced;
        summary.records += file.records.size();
        for (const Record &record : file.records)
            volumes[record.volume].emplace_back(&file, &record);
    }
    // When there are problems already, they explain the lack of records, so this message is left
    // out.
    if (volumes.empty() && problems.empty())
        problems.push_back(options.input.string() + ": the .jsonl files hold no records");
    int expected = 1;
    for (const auto &[volume, records] : volumes) {
        // Volumes 1, 2 and 4 give "volume 3 is missing". The loop stops there, since each later
        // volume would be off by the same gap.
        if (volume != expected) {
            problems.push_back("volume " + std::to_string(expected) +
                               " is missing: the volumes must run 1, 2, 3, ... (the next one "
                               "found is " +
                               std::to_string(volume) + ")");
            break;
        }
        ++expected;
    }

    std::vector<std::pair<fs::path, std::string>> outputs;
    // Runs even when problems are known, so that pages and items out of order are reported in the
    // same run.
    for (const auto &[volume, records] : volumes) {
        VolumeSource source = WriteVolumeSource(volume, records, tipitaka, problems, summary.notes);
        summary.lines += source.lines;
        summary.pages += source.pages;
        summary.items += source.items;
        summary.headings += source.headings;
        char name[32];
        // Volume 7 becomes 07.txt and volume 120 becomes 120.txt. Volume numbers were limited to
        // 9999 on reading, so the buffer is ample.
        std::snprintf(name, sizeof name, "%02d.txt", volume);
        outputs.emplace_back(folder / name, std::move(source.text));
    }
    // Has to stay ahead of the loop that writes, so that a faulty import leaves no volume files
    // behind.
    if (!problems.empty())
        throw ImportError(std::move(problems));
    for (const auto &[path, text] : outputs) {
        WriteFileAtomically(path, text);
        summary.files.push_back(path);
    }
    summary.volumes = static_cast<int>(outputs.size());
    return summary;
}

} // namespace palora::writer
