// The guide's RTF reader: any bytes read without fault, runs are never empty nor split where the
// format does not change, and what the writer can hold reads back the same after writing it.
#include "core/data/cp874.h"
#include "core/rtf/rtfreader.h"
#include "writer/demo/rtfwriter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using namespace palora;

// Compares the format alone, not the text: neighbouring runs for which this holds should have been
// read as one.
bool SameFormat(const rtf::Run &a, const rtf::Run &b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.halfPoints == b.halfPoints && a.colour == b.colour;
}

// The writer's form of a paragraph, or nothing when its text or alignment has no place there.
std::optional<writer::demo::RtfParagraph> Writable(const rtf::Paragraph &paragraph) {
    // The writer's paragraph has only a centred flag, so another alignment would come back
    // changed.
    if (paragraph.alignment != rtf::Alignment::Left &&
        paragraph.alignment != rtf::Alignment::Centre)
        return std::nullopt;
    writer::demo::RtfParagraph out;
    out.centred = paragraph.alignment == rtf::Alignment::Centre;
    for (const rtf::Run &run : paragraph.runs) {
        writer::demo::RtfRun written;
        for (const char16_t c : run.text) {
            // A line separator travels as a newline in the writer's text and must read back as
            // 0x2028, since the runs are compared whole.
            if (c == 0x2028) {
                written.text += '\n';
                continue;
            }
            // Tab is the one control character let through. A newline in the run itself is
            // refused, so a newline in the written text always stands for 0x2028.
            if (c != u'\t' && (c < 0x20 || c == 0x7F))
                return std::nullopt;
            // The writer takes one CP874 byte for each character: U+0E01 becomes 0xA1, while a
            // character outside the code page makes the whole paragraph unwritable.
            const auto byte = cp874::FromUnicode(c);
            if (!byte)
                return std::nullopt;
            written.text += static_cast<char>(*byte);
        }
        written.bold = run.bold;
        written.italic = run.italic;
        written.underline = run.underline;
        written.halfPoints = run.halfPoints;
        if (run.colour)
            written.colour =
                writer::demo::RtfColour{run.colour->red, run.colour->green, run.colour->blue};
        out.runs.push_back(std::move(written));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // No guard stands around the reader, so an exception that leaves it counts as a failure too.
    const rtf::Document document = rtf::Read(bytes);

    std::vector<writer::demo::RtfParagraph> writable;
    bool canWrite = true;
    for (const rtf::Paragraph &paragraph : document.paragraphs) {
        for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
            if (paragraph.runs[i].text.empty())
                __builtin_trap();
            if (i > 0 && SameFormat(paragraph.runs[i - 1], paragraph.runs[i]))
                __builtin_trap();
        }
        const auto paragraphWritten = Writable(paragraph);
        // Stays false after the first unwritable paragraph, while the loop goes on checking the
        // runs of the later ones. When it is true, this paragraph has a written form to take.
        canWrite = canWrite && paragraphWritten;
        if (canWrite)
            writable.push_back(*paragraphWritten);
    }

    // The round trip is for whole documents only, as the paragraphs are compared by position. An
    // empty document takes it too and must come back empty.
    if (canWrite) {
        const rtf::Document again = rtf::Read(writer::demo::WriteRtf(writable));
        if (again.paragraphs.size() != document.paragraphs.size())
            __builtin_trap();
        for (std::size_t p = 0; p < again.paragraphs.size(); ++p) {
            if (again.paragraphs[p].runs != document.paragraphs[p].runs ||
                again.paragraphs[p].alignment != document.paragraphs[p].alignment)
                __builtin_trap();
        }
    }
    return 0;
}
