/*
 * Turns a palora-lib command line into one call of the library writer, an importer, the checker,
 * the dump, the search or the medium maker. RunCommandLine picks the command by its first word and
 * parses the rest into Arguments, with the options that command accepts. The command's function
 * then checks the values, does the work and returns the exit code. Failures it expects it reports
 * itself; wrong usage and other exceptions travel up to the handlers at the end of RunCommandLine.
 * Nothing is shared between the commands: arguments and output streams are passed in.
 */
#include "tools/palora-lib/commandline.h"

#include "core/data/cp874.h"
#include "core/data/dataerror.h"
#include "core/data/utf8.h"
#include "tools/palora-lib/librarycheck.h"
#include "tools/palora-lib/medium.h"
#include "tools/palora-lib/searchcommand.h"
#include "tools/palora-lib/volumedump.h"
#include "writer/cstimport.h"
#include "writer/demo/demolibrary.h"
#include "writer/libraryimport.h"
#include "writer/librarysource.h"
#include "writer/librarywriter.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <optional>
#include <ostream>

namespace palora::tool {

namespace {

// 1 means the command ran and turned its material down: a SourceError in build, an ImportError in
// the imports, problems found by check. 2 means the command line was wrong or some other exception
// ended the work. Scripts can tell the two apart.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitError = 2;

const char *const Usage =
    "usage:\n"
    "  palora-lib build SOURCE OUT_DIR [--level 1|9]\n"
    "  palora-lib demo OUT_DIR [--scale small|full] [--seed N] [--level 1|9]\n"
    "  palora-lib import JSONL_DIR OUT_SOURCE [--collection tipitaka|atthakatha] [--field NAME]\n"
    "                    [--replace]\n"
    "  palora-lib import-cst CST_DIR OUT_SOURCE [--notes keep|drop]\n"
    "  palora-lib check LIBRARY [--search]\n"
    "  palora-lib dump LIBRARY --collection tipitaka|atthakatha --volume V\n"
    "  palora-lib search LIBRARY --collection tipitaka|atthakatha [--volume N] [--same-place]\n"
    "                    [--has-results-view] [--tables DIR] [--json] QUERY\n"
    "  palora-lib medium PROGRAM_DIR LIBRARY OUT_DIR\n"
    "  palora-lib --help | --version\n"
    "An argument after \"--\" is never an option (for a query that begins with \"-\").\n";

// A type of its own, so that RunCommandLine can print the usage text after the message. Other
// errors get the message alone.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Positional arguments and --options; an option takes a value unless it is a known flag.
struct Arguments {
    // In the order given, without the command word, since parsing starts after it.
    std::vector<std::string> positional;
    // Keyed by the name without its dashes. A flag is stored with an empty value, so its presence
    // is what counts, not its text.
    std::map<std::string, std::string> options;

    // `flags` stand alone; `values` take the next argument; any other option is refused.
    Arguments(const std::vector<std::string> &all, std::size_t from,
              const std::vector<std::string> &flags, const std::vector<std::string> &values) {
        // Set once by the first "--" and never cleared; a second "--" is therefore an ordinary
        // positional argument.
        bool optionsEnded = false;
        for (std::size_t i = from; i < all.size(); ++i) {
            const std::string &argument = all[i];
            // After "--" every argument is positional: a query may begin with dashes.
            if (!optionsEnded && argument == "--") {
                optionsEnded = true;
                continue;
            }
            // Only two dashes begin an option here; a word such as "-x" is taken as positional.
            if (optionsEnded || !argument.starts_with("--")) {
                positional.push_back(argument);
                continue;
            }
            // The whole rest of the word is the name: "--level=9" gives "level=9", which no
            // command lists, so it is refused. Values have to be a separate argument.
            const std::string name = argument.substr(2);
            if (options.contains(name))
                throw UsageError("--" + name + " is given twice");
            if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
                options[name] = "";
            } else if (std::find(values.begin(), values.end(), name) == values.end()) {
                throw UsageError("unknown option " + argument);
            } else if (i + 1 < all.size()) {
                // The next argument is taken whatever it looks like, even "--" or another option's
                // name, and the increment keeps the loop from reading it again. In "--level 1 SRC
                // OUT", "1" becomes the level and the loop goes on at "SRC".
                options[name] = all[++i];
            } else {
                throw UsageError("--" + name + " needs a value");
            }
        }
    }

    // Empty when the option was not given. Callers add their default with value_or, and ask
    // has_value for flags.
    std::optional<std::string> option(const std::string &name) const {
        const auto found = options.find(name);
        if (found == options.end())
            return std::nullopt;
        return found->second;
    }

    // Too many arguments are refused as well as too few, so an unquoted query of two words stops
    // the search with an error.
    void expectPositional(std::size_t count) const {
        if (positional.size() != count)
            throw UsageError("wrong number of arguments");
    }
};

// An absent option equals neither name and so ends in the error. That makes --collection required
// for dump and search, while Import passes a default.
canon::Collection ParseCollection(const std::optional<std::string> &name) {
    if (name == "tipitaka")
        return canon::Collection::Tipitaka;
    if (name == "atthakatha")
        return canon::Collection::Atthakatha;
    throw UsageError("--collection must be tipitaka or atthakatha");
}

int ParseVolume(const std::optional<std::string> &text) {
    if (!text)
        throw UsageError("--volume is required");
    try {
        std::size_t used = 0;
        // stoi stops at the first character that is no digit, so the used count must cover the
        // whole text: "12abc" gives 12 with 2 of 5 characters used and is refused. Text without a
        // number, or one too large for an int, throws and ends in the same message below. No upper
        // limit is checked here.
        const int volume = std::stoi(*text, &used);
        if (used == text->size() && volume >= 1)
            return volume;
    } catch (const std::exception &) {
    }
    throw UsageError("--volume must be a volume number of 1 or more");
}

int Build(const Arguments &arguments, std::ostream &out, std::ostream &err) {
    arguments.expectPositional(2);
    writer::WriteOptions options;
    // For "9", given or by default, options.level stays as WriteOptions sets it. Build reads its
    // level itself instead of through ParseLevel, so a new level has to be added in both places.
    const std::string level = arguments.option("level").value_or("9");
    if (level == "1")
        options.level = writer::CompressionLevel::Fast;
    else if (level != "9")
        throw UsageError("--level must be 1 or 9");
    const auto started = std::chrono::steady_clock::now();
    try {
        const writer::Library library = writer::ReadLibrarySource(arguments.positional[0]);
        writer::WriteLibrary(arguments.positional[1], library, options);
    } catch (const writer::SourceError &error) {
        err << error.what() << '\n';
        return ExitFailed;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    out << "built " << arguments.positional[1] << " in " << took.count() << " s\n";
    return ExitOk;
}

writer::CompressionLevel ParseLevel(const std::string &level) {
    if (level == "1")
        return writer::CompressionLevel::Fast;
    if (level == "9")
        return writer::CompressionLevel::Best;
    throw UsageError("--level must be 1 or 9");
}

int Demo(const Arguments &arguments, std::ostream &out) {
    arguments.expectPositional(1);
    writer::demo::DemoOptions options;
    const std::string scale = arguments.option("scale").value_or("small");
    if (scale == "full")
        options.scale = writer::demo::Scale::Full;
    else if (scale != "small")
        throw UsageError("--scale must be small or full");
    if (const auto seed = arguments.option("seed")) {
        std::uint64_t value = 0;
        // from_chars takes no sign and no leading space for an unsigned value and stops at the
        // first other character, so "-1" and "42x" are both refused, as is a number past 64 bits.
        // Without --seed the default of DemoOptions stays, and the closing message prints
        // whichever was used.
        const auto [end, error] = std::from_chars(seed->data(), seed->data() + seed->size(), value);
        if (seed->empty() || error != std::errc() || end != seed->data() + seed->size())
            throw UsageError("--seed must be a whole number of 0 or more");
        options.seed = value;
    }
    // Small libraries are for trying things out, full ones for measuring the real formats.
    writer::WriteOptions write;
    // The default depends on the scale, which must be settled first. A level that is given wins:
    // "--scale full --level 1" writes the full library with fast compression.
    write.level = ParseLevel(
        arguments.option("level").value_or(options.scale == writer::demo::Scale::Full ? "9" : "1"));
    const auto started = std::chrono::steady_clock::now();
    const writer::Library library = writer::demo::MakeDemoLibrary(options);
    writer::WriteLibrary(arguments.positional[0], library, write);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    out << "wrote the " << scale << " demo library (seed " << options.seed << ") to "
        << arguments.positional[0] << " in " << took.count() << " s\n";
    return ExitOk;
}

void PrintProblems(const writer::ImportError &error, std::ostream &err) {
    // Caps the list so that a badly broken input doesn't flood the terminal. With 120 problems, 50
    // are printed, then "... and 70 more", then the total of 120; with exactly 50 the middle line
    // is left out.
    constexpr std::size_t Shown = 50;
    const auto &problems = error.problems();
    for (std::size_t i = 0; i < problems.size() && i < Shown; ++i)
        err << problems[i] << '\n';
    if (problems.size() > Shown)
        err << "... and " << problems.size() - Shown << " more\n";
    err << problems.size() << " problem(s); nothing was written\n";
}

int Import(const Arguments &arguments, std::ostream &out, std::ostream &err) {
    arguments.expectPositional(2);
    writer::ImportOptions options;
    options.input = arguments.positional[0];
    options.output = arguments.positional[1];
    options.collection = ParseCollection(arguments.option("collection").value_or("tipitaka"));
    // The default covers only a missing option; an empty name given on the command line is caught
    // by the next check.
    options.field = arguments.option("field").value_or("text");
    if (options.field.empty())
        throw UsageError("--field needs a key name");
    options.replace = arguments.option("replace").has_value();
    // Declared outside the try block because the report below still needs it.
    writer::ImportSummary summary;
    try {
        summary = writer::ImportJsonLines(options);
    } catch (const writer::ImportError &error) {
        PrintProblems(error, err);
        return ExitFailed;
    }
    for (const std::string &note : summary.notes)
        out << "note: " << note << '\n';
    out << "imported " << summary.records << " records into " << summary.volumes
        << " volume file(s) under " << options.output.string() << ": " << summary.lines
        << " lines, " << summary.pages << " pages, " << summary.items << " items, "
        << summary.headings << " headings; " << summary.mapped << " legacy font character(s) "
        << "mapped, " << summary.dropped << " invisible character(s) dropped, " << summary.replaced
        << " replaced by \"?\"\n";
    return ExitOk;
}

int ImportCst(const Arguments &arguments, std::ostream &out, std::ostream &err) {
    arguments.expectPositional(2);
    writer::CstImportOptions options;
    options.input = arguments.positional[0];
    options.output = arguments.positional[1];
    const std::string notes = arguments.option("notes").value_or("keep");
    if (notes != "keep" && notes != "drop")
        throw UsageError("--notes must be keep or drop");
    options.keepNotes = notes == "keep";
    const auto started = std::chrono::steady_clock::now();
    writer::CstImportSummary summary;
    try {
        summary = writer::ImportCst(options);
    } catch (const writer::ImportError &error) {
        PrintProblems(error, err);
        return ExitFailed;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // Here notesText holds messages for the user, while the notes field printed below is a count
    // of variant readings.
    for (const std::string &note : summary.notesText)
        out << "note: " << note << '\n';
    // One line for each distinct value with its count, not one for each paragraph, so a value met
    // a thousand times still takes one line.
    for (const auto &[rend, count] : summary.unknownRends)
        out << "note: " << count << " paragraph(s) with rend \"" << rend
            << "\", unknown here, read as body text\n";
    for (const auto &[codePoint, count] : summary.escaped)
        out << "note: " << count << " x " << utf8::CodePointName(codePoint)
            << ", which Windows-874 cannot hold, written as {" << utf8::CodePointName(codePoint)
            << "}\n";
    out << "imported " << summary.books << " books (" << summary.files << " files) into "
        << options.output.string() << " in " << took.count() << " s: " << summary.tipitakaVolumes
        << " Tipitaka volumes (" << summary.absentVolumes << " places without a book), "
        << summary.atthakathaVolumes << " Atthakatha volumes; " << summary.lines << " lines, "
        << summary.pages << " pages, " << summary.items << " items, " << summary.headings
        << " headings, " << summary.tipitakaLinks << " item links, " << summary.atthakathaLinks
        << " page links; " << summary.notes << " variant-reading notes "
        << (options.keepNotes ? "kept" : "left out") << "; " << summary.pageErrors
        << " page breaks that repeat or go back, " << summary.strayVolumeNumbers
        << " with a stray volume number, " << summary.numberErrors
        << " paragraph numbers that repeat or go back, " << summary.itemsPastSlots
        << " past item 2600, " << summary.malformedRanges << " malformed ranges\n";
    return ExitOk;
}

// Problems are this command's result, so they go to the normal output and not to the error stream.
// Notes are printed too but leave the exit code at 0.
int Check(const Arguments &arguments, std::ostream &out) {
    arguments.expectPositional(1);
    CheckOptions options;
    options.search = arguments.option("search").has_value();
    const CheckReport report = CheckLibrary(arguments.positional[0], options);
    for (const Problem &problem : report.problems)
        out << problem.file << ": " << problem.message << '\n';
    for (const std::string &note : report.notes)
        out << "note: " << note << '\n';
    if (!report.problems.empty()) {
        out << report.problems.size() << " problem(s)\n";
        return ExitFailed;
    }
    out << "the library is complete and consistent\n";
    return ExitOk;
}

int Dump(const Arguments &arguments, std::ostream &out) {
    arguments.expectPositional(1);
    // Both options are required. The collection is parsed first, so when both are missing the
    // message names --collection.
    const canon::Collection collection = ParseCollection(arguments.option("collection"));
    const int volume = ParseVolume(arguments.option("volume"));
    out << DumpVolume(arguments.positional[0], collection, volume) << '\n';
    return ExitOk;
}

int Search(const Arguments &arguments, std::ostream &out) {
    arguments.expectPositional(2);
    SearchCommand command;
    command.library = arguments.positional[0];
    command.request.collection = ParseCollection(arguments.option("collection"));
    // The volume is optional here, unlike in dump. ParseVolume throws on a missing option, so it
    // is called only when there is one; otherwise volumeChoice keeps its default.
    if (arguments.option("volume"))
        command.request.volumeChoice = ParseVolume(arguments.option("volume"));
    command.request.searchTogether = arguments.option("same-place").has_value();
    command.request.resultsViewOpen = arguments.option("has-results-view").has_value();
    command.tablesFolder = arguments.option("tables").value_or("");
    command.json = arguments.option("json").has_value();
    // The query is converted from UTF-8 to Windows-874 bytes for the search request. A character
    // without a place there is refused, since a replaced one would search for something the user
    // did not type.
    const cp874::Utf8Decoded query = cp874::FromUtf8(arguments.positional[1]);
    if (!query.ok())
        throw UsageError("the query holds a character that Windows-874 cannot hold");
    command.request.query = query.bytes;
    // The exit code is the one RunSearchCommand returns, so its meaning is set there.
    return RunSearchCommand(command, out);
}

int Medium(const Arguments &arguments, std::ostream &out) {
    arguments.expectPositional(3);
    const std::vector<std::string> lines =
        MakeMedium(arguments.positional[0], arguments.positional[1], arguments.positional[2]);
    out << "wrote the medium to " << arguments.positional[2] << ": " << lines.size()
        << " files in filelist.txt\n";
    return ExitOk;
}

} // namespace

int RunCommandLine(const std::vector<std::string> &arguments, std::ostream &out,
                   std::ostream &err) {
    if (arguments.empty()) {
        // No arguments at all is a mistake: the usage goes to the error stream with exit code 2.
        // Help that was asked for goes to the normal output with 0.
        err << Usage;
        return ExitError;
    }
    // Asked for anywhere before "--": the usage, whatever else the line holds.
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    // Looked for before any parsing, so "build --help" is not refused as an unknown option. After
    // "--" it is plain text: "search LIB -- --help" does not print the usage. The bare word "help"
    // counts only in first place, so it can still be a query.
    if (arguments[0] == "help" || std::find(arguments.begin(), end, "--help") != end ||
        std::find(arguments.begin(), end, "-h") != end) {
        out << Usage;
        return ExitOk;
    }
    if (arguments[0] == "--version") {
        out << "palora-lib " << PALORA_VERSION << '\n';
        return ExitOk;
    }
    const std::string &command = arguments[0];
    try {
        // Each call lists the command's flags first, then its options with a value. An option
        // missing from these lists is refused by the Arguments constructor before the command's
        // function sees it.
        if (command == "build")
            return Build(Arguments(arguments, 1, {}, {"level"}), out, err);
        if (command == "demo")
            return Demo(Arguments(arguments, 1, {}, {"scale", "seed", "level"}), out);
        if (command == "import")
            return Import(Arguments(arguments, 1, {"replace"}, {"collection", "field"}), out, err);
        if (command == "import-cst")
            return ImportCst(Arguments(arguments, 1, {}, {"notes"}), out, err);
        if (command == "check")
            return Check(Arguments(arguments, 1, {"search"}, {}), out);
        if (command == "dump")
            return Dump(Arguments(arguments, 1, {}, {"collection", "volume"}), out);
        if (command == "search")
            return Search(Arguments(arguments, 1, {"same-place", "has-results-view", "json"},
                                    {"collection", "volume", "tables"}),
                          out);
        if (command == "medium")
            return Medium(Arguments(arguments, 1, {}, {}), out);
        if (command.starts_with("-"))
            throw UsageError("unknown option " + command);
        throw UsageError("unknown command \"" + command + "\"");
    } catch (const UsageError &error) {
        // This handler must stay ahead of the one for std::exception, from which UsageError
        // descends; otherwise the usage text would never follow the message.
        err << "palora-lib: " << error.what() << '\n' << Usage;
    } catch (const DataError &error) {
        err << "palora-lib: " << error.what() << '\n';
    } catch (const std::exception &error) {
        err << "palora-lib: " << error.what() << '\n';
    }
    // Reached only after one of the handlers above, since every branch of the try block returns or
    // throws.
    return ExitError;
}

} // namespace palora::tool
