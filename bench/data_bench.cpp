// The data store's hot paths: unpacking a volume-sized member, and the lookups a view makes on
// every scroll, with and without the lookup cache.
#include "bench/ratioreporter.h"
#include "core/data/canonvolume.h"
#include "core/data/lookupcache.h"
#include "core/data/tlinkaproc.h"
#include "core/data/uunpak.h"
#include "writer/archivewriter.h"
#include "writer/librarywriter.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <lzo1x.h>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace palora;

// Text shaped like a volume: Thai syllables in words, words in lines of 60 to 120 bytes.
std::string VolumeLikeText(std::size_t bytes) {
    // The words are spelled as raw byte escapes, one byte per character, so the sizes counted
    // below are bytes of the text as it is packed.
    static const std::vector<std::string> words = {
        "\xB8\xC3\xC3\xC1",
        "\xBE\xC3\xD0\xCA\xA7\xE0\xA4\xC3\xD2\xD0\xCB\xEC",
        "\xC0\xD4\xA1\xA2\xD8",
        "\xCD\xC3\xC3\xB6",
        "\xA1\xC3\xC3\xC1",
        "\xC7\xD4\xB9\xD1\xC2",
        "\xB7\xD1\xE9\xA7\xCB\xC5\xD2\xC2",
        "\xE4\xB4\xE9",
        "\xE1\xC5\xE9\xC7",
        "\xBE\xC3\xD0",
        "\xCA\xD2\xC7\xD1\xB5\xB6\xD5",
        "\xA8\xD4\xB5",
        "\xBB\xD1\xAD\xAD\xD2"};
    // The fixed seed gives the same text on every run, so timings stay comparable between runs.
    std::mt19937 random(7);
    std::string text;
    std::size_t line = 0;
    while (text.size() < bytes) {
        const std::string &word = words[random() % words.size()];
        text += word;
        line += word.size();
        // line counts word bytes without the spaces, and the limit of 60 to 119 is drawn anew
        // after each word: at 61 bytes only a draw of 0 breaks the line, at 120 any draw does.
        if (line > 60 + random() % 60) {
            text += "\r\n";
            line = 0;
        } else {
            text += ' ';
        }
    }
    // The loop stops up to a word and its separator past the goal; the cut gives the exact size
    // and may split the last word.
    text.resize(bytes);
    return text;
}

// The same text packed twice at the same level: as a bare LZO block for BM_LzoDirect and inside an
// archive for BM_UnpakMember, so that the two can be compared.
struct MemberFixture {
    fs::path folder;
    std::string archive;
    std::string packed;
    std::size_t unpacked = 0;

    MemberFixture() {
        folder = fs::temp_directory_path() / "palora-data-bench";
        fs::create_directories(folder);
        const std::string text = VolumeLikeText(2 << 20);
        unpacked = text.size();
        packed = writer::LzoCompress(text, writer::CompressionLevel::Best);
        archive = (folder / "TPDAT.PAK").string();
        const std::string bytes =
            writer::PackArchive({{"TDAT01.DAT", text}}, writer::CompressionLevel::Best);
        FILE *out = std::fopen(archive.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
};

// Built on the first call, which each benchmark makes before its timed loop, so packing is not
// timed; later calls reuse it.
MemberFixture &Member() {
    static MemberFixture fixture;
    return fixture;
}

void BM_LzoDirect(benchmark::State &state) {
    const MemberFixture &fixture = Member();
    std::string out(fixture.unpacked, '\0');
    for (auto _ : state) {
        // The decompressor reads the buffer's capacity from produced and leaves the output size
        // there, so it is set again on each pass.
        lzo_uint produced = out.size();
        lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(fixture.packed.data()),
                              fixture.packed.size(), reinterpret_cast<unsigned char *>(out.data()),
                              &produced, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fixture.unpacked));
}
BENCHMARK(BM_LzoDirect)->Unit(benchmark::kMillisecond);

void BM_UnpakMember(benchmark::State &state) {
    const MemberFixture &fixture = Member();
    for (auto _ : state) {
        // A new string per pass makes growing the output part of the cost, unlike BM_LzoDirect,
        // which keeps one buffer.
        std::string out;
        uunpak::UnpakMember(fixture.archive, "TDAT01.DAT", out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fixture.unpacked));
}
BENCHMARK(BM_UnpakMember)->Unit(benchmark::kMillisecond);

// A library of full-size tables: 53 Tipitaka volumes of 2600 items and 1300 pages.
struct LookupFixture {
    fs::path root = fs::temp_directory_path() / "palora-lookup-bench";
    LookupFixture() {
        writer::Library library;
        for (int v = 0; v < 53; ++v) {
            writer::CanonVolume volume;
            volume.name = "volume";
            for (int page = 0; page < 1300; ++page)
                volume.pages.push_back({page * 30, page * 30 + 29});
            for (int item = 0; item < 2600; ++item)
                volume.items.push_back({std::uint16_t(item * 15), std::uint16_t(item * 15 + 14)});
            library.tipitaka.push_back(volume);
        }
        for (int item = 1; item <= 2600; ++item)
            library.tipitakaLinks[{1, item}] = {1, 1};
        writer::WriteLibrary(root, library, {writer::CompressionLevel::Fast});
        // Files changed in the last two seconds are never served from the cache.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
};

void Lookups(benchmark::State &state, bool cached) {
    // Shared by the cached and uncached runs; the first call writes the library and waits, all
    // before the timed loop.
    static LookupFixture fixture;
    lookupcache::SetEnabled(cached);
    const std::string bible = (fixture.root / "bible").string();
    const std::string link = (fixture.root / "link").string();
    int line = 0;
    for (auto _ : state) {
        // 7919 has no factor in common with 39000, so the steps reach every line before repeating:
        // 7919, 15838, 23757, 31676, then 595. Successive lookups land over 260 pages apart.
        line = (line + 7919) % 39000;
        benchmark::DoNotOptimize(canon::LineToPage(bible, canon::Collection::Tipitaka, 1, line));
        const int item = canon::LineToItem(bible, 1, line);
        benchmark::DoNotOptimize(tlinkaproc::TALinkIn(link, 1, item));
    }
    // The switch outlives this function, so it is put back on for whatever runs next.
    lookupcache::SetEnabled(true);
}

void BM_ScrollLookups_Cached(benchmark::State &state) { Lookups(state, true); }
void BM_ScrollLookups_Uncached(benchmark::State &state) { Lookups(state, false); }
BENCHMARK(BM_ScrollLookups_Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollLookups_Uncached)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // Times are divided, so the direct time goes on top to yield relative throughput: 9 ms direct
    // against 10 ms through UnpakMember gives 0.9.
    return palora::bench::RunWithRatios(
        argc, argv,
        {{"UnpakMember throughput vs liblzo2 alone", "BM_LzoDirect", "BM_UnpakMember", ">= 0.9"},
         {"scroll lookups, cache speed-up", "BM_ScrollLookups_Uncached", "BM_ScrollLookups_Cached",
          "> 1"}});
}
