// The text view's hot paths on a 2 MB Thai volume: loading it, unwrapped and wrapped (against a
// plain QPlainTextEdit given the same decoded text), marking 20,000 hits, a position notice,
// turning a page with the marks on, and paging through the wrapped volume by key.
#include "bench/ratioreporter.h"
#include "controls/textlinemap.h"
#include "controls/tmyrichedit.h"
#include "writer/demo/prose.h"
#include "writer/demo/random.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using palora::controls::TMyRichEdit;
namespace demo = palora::writer::demo;

constexpr std::size_t VolumeBytes = 2 << 20;
constexpr int MarkCount = 20000;

// Scripture-like prose in lines of 72 to 110 bytes with CR LF, headings between paragraphs.
std::string VolumeText() {
    demo::Random random(7);
    demo::Prose prose(random);
    demo::Document document;
    for (int number = 1; document.bytes() < VolumeBytes; ++number) {
        document.heading(prose.minorHeading(demo::Genre::Sutta, number));
        document.wrap(prose.paragraph(demo::Genre::Sutta, 1500), random);
        document.blank();
    }
    return std::move(document.text());
}

// Words spread evenly over the text, the way the hits of a common word fall.
std::vector<TMyRichEdit::ByteSpan> Hits(const std::string &text) {
    std::vector<TMyRichEdit::ByteSpan> spans;
    const std::size_t step = text.size() / MarkCount;
    for (int i = 0; i < MarkCount; ++i) {
        std::size_t start = text.find(' ', static_cast<std::size_t>(i) * step);
        if (start == std::string::npos)
            break;
        ++start;
        const std::size_t end = text.find_first_of(" \r", start);
        spans.push_back({start, std::min<std::size_t>(end - start, 24)});
    }
    return spans;
}

struct Volume {
    std::string bytes = VolumeText();
    QString decoded = palora::controls::DecodeVolumeText(bytes).text;
    std::vector<TMyRichEdit::ByteSpan> hits = Hits(bytes);
};

const Volume &TheVolume() {
    static const Volume volume;
    return volume;
}

// The reading windows' setting: a Thai font 27 pixels high, both scroll bars, no wrap.
template <typename Edit> void SetUp(Edit &edit) {
    QFont font("Kinnari");
    font.setPixelSize(27);
    edit.setFont(font);
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.resize(1000, 700);
    edit.show();
    QCoreApplication::processEvents();
}

// Each load ends with the first paint, as a window shows the volume.
void BM_LoadTextView(benchmark::State &state) {
    const Volume &volume = TheVolume();
    TMyRichEdit edit;
    edit.setShowGutter(false);
    SetUp(edit);
    for (auto _ : state) {
        edit.loadWindows874Text(volume.bytes);
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * volume.bytes.size()));
}
BENCHMARK(BM_LoadTextView)->Unit(benchmark::kMillisecond);

// The reading windows wrap their lines: narrower than a line, as at 1024 pixels with the text
// enlarged, so that every line takes two rows or more.
constexpr int WrappedWidth = 560;

// As the reading windows show it with wrapping on, at the narrow width.
void SetUpWrapped(TMyRichEdit &edit) {
    edit.setShowGutter(false);
    SetUp(edit);
    edit.setWrapLines(true);
    edit.resize(WrappedWidth, 700);
}

void BM_LoadTextViewWrapped(benchmark::State &state) {
    const Volume &volume = TheVolume();
    TMyRichEdit edit;
    SetUpWrapped(edit);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        edit.loadWindows874Text(volume.bytes);
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * volume.bytes.size()));
}
BENCHMARK(BM_LoadTextViewWrapped)->Unit(benchmark::kMillisecond);

void BM_LoadPlainTextEdit(benchmark::State &state) {
    const Volume &volume = TheVolume();
    QPlainTextEdit edit;
    SetUp(edit);
    for (auto _ : state) {
        edit.setPlainText(volume.decoded);
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * volume.bytes.size()));
}
BENCHMARK(BM_LoadPlainTextEdit)->Unit(benchmark::kMillisecond);

// Decoding alone: the part of the load that is ours.
void BM_DecodeVolumeText(benchmark::State &state) {
    const Volume &volume = TheVolume();
    for (auto _ : state)
        benchmark::DoNotOptimize(palora::controls::DecodeVolumeText(volume.bytes));
}
BENCHMARK(BM_DecodeVolumeText)->Unit(benchmark::kMillisecond);

// Marking replaces the previous marks each time, and ends with the paint that shows them.
void BM_Mark20000Hits(benchmark::State &state) {
    const Volume &volume = TheVolume();
    TMyRichEdit edit;
    edit.setShowGutter(false);
    SetUp(edit);
    edit.loadWindows874Text(volume.bytes);
    edit.ScrollToLine(edit.blockCount() / 2);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        edit.markByteSpans(volume.hits);
        QCoreApplication::processEvents();
    }
    state.counters["spans"] = static_cast<double>(volume.hits.size());
}
BENCHMARK(BM_Mark20000Hits)->Unit(benchmark::kMillisecond);

void BM_NotifyPosition(benchmark::State &state) {
    const Volume &volume = TheVolume();
    TMyRichEdit edit;
    edit.setShowGutter(false);
    SetUp(edit);
    edit.loadWindows874Text(volume.bytes);
    edit.ScrollToLine(edit.blockCount() / 2);
    QCoreApplication::processEvents();
    for (auto _ : state)
        edit.NotifyPosition();
}
BENCHMARK(BM_NotifyPosition)->Unit(benchmark::kMicrosecond);

// A page down and its paint, with and without 20,000 marks in the volume.
void PageDown(benchmark::State &state, bool marked) {
    const Volume &volume = TheVolume();
    TMyRichEdit edit;
    edit.setShowGutter(false);
    SetUp(edit);
    edit.loadWindows874Text(volume.bytes);
    if (marked)
        edit.markByteSpans(volume.hits);
    QCoreApplication::processEvents();
    const int page = edit.verticalScrollBar()->pageStep();
    int line = 0;
    for (auto _ : state) {
        line = line + page < edit.blockCount() - page ? line + page : 0;
        edit.ScrollToLine(line);
        edit.viewport()->repaint();
    }
}
void BM_PageDownPlain(benchmark::State &state) { PageDown(state, false); }
void BM_PageDownMarked(benchmark::State &state) { PageDown(state, true); }
BENCHMARK(BM_PageDownPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDownMarked)->Unit(benchmark::kMillisecond);

// Page Down pressed in the wrapped volume and the frame it paints, the way a held key repeats;
// "max_frame_ms" is the slowest frame, which must stay under the 16 ms of a 60 Hz screen.
void BM_PageDownKeyWrapped(benchmark::State &state) {
    const Volume &volume = TheVolume();
    TMyRichEdit edit;
    SetUpWrapped(edit);
    edit.loadWindows874Text(volume.bytes);
    edit.setFocus();
    QCoreApplication::processEvents();
    QScrollBar *bar = edit.verticalScrollBar();
    double slowest = 0;
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            edit.setTextCursor(QTextCursor(edit.document()));
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&edit, &release);
        edit.viewport()->repaint();
        const std::chrono::duration<double, std::milli> frame =
            std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, frame.count());
    }
    state.counters["max_frame_ms"] = slowest;
    state.counters["rows"] = static_cast<double>(edit.document()->lineCount());
}
BENCHMARK(BM_PageDownKeyWrapped)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return palora::bench::RunWithRatios(
        argc, argv,
        {{"load a 2 MB volume", "BM_LoadTextView", "BM_LoadPlainTextEdit", "<= 1.3"},
         {"load it wrapped", "BM_LoadTextViewWrapped", "BM_LoadPlainTextEdit", "<= 1.5"},
         {"page down with 20,000 marks", "BM_PageDownMarked", "BM_PageDownPlain", "<= 1.5"}});
}
