/*
 * Builds an RTF document as one string in two passes over the paragraphs. The first pass collects
 * the distinct colours, because the colour table has to stand in the header before the text that
 * refers to it. The second writes the runs and looks each colour up again for its number, and the
 * text of a run is escaped on the way.
 */
#include "writer/demo/rtfwriter.h"

#include <algorithm>

namespace palora::writer::demo {

namespace {

constexpr char Hex[] = "0123456789abcdef";

void AppendText(std::string &out, const std::string &text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            // The space ends the control word, so that a letter after the tab is not read as part
            // of its name.
            out += "\\tab ";
        } else if (c == '\n') {
            out += "\\line ";
        } else if (byte >= 0x80) {
            out += "\\'";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } // other control bytes have no place in a page text
    }
}

std::string ColourTable(const std::vector<RtfColour> &colours) {
    // The empty entry before the first colour is number 0, the automatic colour, so the runs'
    // colours count from 1.
    std::string table = "{\\colortbl;";
    for (const RtfColour &colour : colours)
        table += "\\red" + std::to_string(colour.red) + "\\green" + std::to_string(colour.green) +
                 "\\blue" + std::to_string(colour.blue) + ";";
    return table + "}";
}

} // namespace

std::string WriteRtf(const std::vector<RtfParagraph> &paragraphs) {
    std::vector<RtfColour> colours;
    for (const RtfParagraph &paragraph : paragraphs) {
        for (const RtfRun &run : paragraph.runs) {
            if (run.colour && std::ranges::find(colours, *run.colour) == colours.end())
                colours.push_back(*run.colour);
        }
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg874\\deff0\r\n"
                      "{\\fonttbl{\\f0\\fnil\\fcharset222 Angsana New;}}\r\n" +
                      ColourTable(colours) + "\r\n";
    for (const RtfParagraph &paragraph : paragraphs) {
        // \pard drops the centring of the paragraph before, which would otherwise carry over.
        out += paragraph.centred ? "\\pard\\qc\\plain\\f0" : "\\pard\\plain\\f0";
        for (const RtfRun &run : paragraph.runs) {
            std::string words;
            if (run.bold)
                words += "\\b";
            if (run.italic)
                words += "\\i";
            if (run.underline)
                words += "\\ul";
            if (run.halfPoints > 0)
                words += "\\fs" + std::to_string(run.halfPoints);
            if (run.colour) {
                const auto at = std::ranges::find(colours, *run.colour) - colours.begin();
                words += "\\cf" + std::to_string(at + 1);
            }
            // The braces end the formatting together with the run. Bold at 32 half-points in the
            // second colour opens with {\b\fs32\cf2 and a space; without the space a text that
            // starts with a digit would run into the number.
            out += "{" + words + (words.empty() ? "" : " ");
            AppendText(out, run.text);
            out += "}";
        }
        out += "\\par\r\n";
    }
    return out + "}\r\n";
}

} // namespace palora::writer::demo
